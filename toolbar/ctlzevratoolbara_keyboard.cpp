#include "ctlzevratoolbara.h"

#include "platform/error.h"

namespace korvane {

void ctlZEVRAToolbarA::setParentForm(QObject* oNewValue)
{
    auto* form = qobject_cast<platform::Form*>(oNewValue);
    if (oNewValue && !form)
        throw platform::Error::typeMismatch();
    moParentForm = form;
    emit PropertyChanged(QStringLiteral("ParentForm"));
}

void ctlZEVRAToolbarA::UserControl_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    emit KeyDown(KeyCode, Shift);
}

platform::Variant ctlZEVRAToolbarA::SendFormKeys(std::int16_t& KeyCode, std::int16_t& Shift)
{
    UserControl_KeyDown(KeyCode, Shift);
    return platform::Variant();
}

void ctlZEVRAToolbarA::SetParentForm() {}

void ctlZEVRAToolbarA::SetParentToolbar() {}

void ctlZEVRAToolbarA::moParentForm_Activate() {}

void ctlZEVRAToolbarA::moParentForm_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift)
{
    Q_UNUSED(KeyCode);
    Q_UNUSED(Shift);
}

void ctlZEVRAToolbarA::moParentForm_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
}

void ctlZEVRAToolbarA::moParentCloseButton_Click() {}

} // namespace korvane
