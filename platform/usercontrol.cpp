#include "usercontrol.h"

#include "errorbox.h"
#include "form.h"
#include "twips.h"

#include <QShowEvent>

#include <algorithm>

namespace platform {

UserControl::UserControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

double UserControl::Height() const
{
    return heightTwips(this);
}

void UserControl::setHeight(double twips)
{
    setHeightTwips(this, twips);
}

double UserControl::Width() const
{
    return widthTwips(this);
}

void UserControl::setWidth(double twips)
{
    setWidthTwips(this, twips);
}

void UserControl::setUserControlBackColor(OleColor color)
{
    m_backColor = color;
    setBackground(this, color);
}

void UserControl::Refresh()
{
    repaint();
}

Form* UserControl::ContainerForm() const
{
    return qobject_cast<Form*>(window());
}

void UserControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A control takes the focus itself (a click, Tab) only while none of its own
    // controls can.
    const QList<QWidget*> children = findChildren<QWidget*>();
    const bool childTakesFocus = std::any_of(children.begin(), children.end(), [](const QWidget* child) {
        return (child->focusPolicy() & Qt::TabFocus) && child->isEnabled();
    });
    setFocusPolicy(childTakesFocus ? Qt::NoFocus : Qt::StrongFocus);
    // The window system's own show events (a window restored from an icon) are not a
    // new showing of the control.
    if (event->spontaneous())
        return;
    userAction([this] { UserControl_Show(); });
}

} // namespace platform
