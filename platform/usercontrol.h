#pragma once

#include "olecolor.h"
#include "types.h"

#include <QWidget>

#include <cstdint>

namespace platform {

class Form;
class PropertyBag;

// A control that a host places on its window. UserControl_Show runs each time the
// control is shown; PropertyChanged(name) is the property-change notification that
// tells the container a saved design must be written again.
class UserControl : public QWidget {
    Q_OBJECT

public:
    // The control takes the focus (click or Tab) while none of its own controls can.
    explicit UserControl(QWidget* parent = nullptr);

    // Size in twips.
    double Height() const;
    void setHeight(double twips);
    double Width() const;
    void setWidth(double twips);

    OleColor UserControlBackColor() const { return m_backColor; }
    void setUserControlBackColor(OleColor color);

    // The control's own key preview (True, -1; any other value is off). While the control
    // sits on a Form, UserControl_PreviewKeyDown runs once per key press whose receiver
    // is the control or a widget inside it: after the window's own KeyDown (with the
    // values its handlers left; none when they set KeyCode to 0) and before the receiver
    // gets the key, which is never consumed. Nested controls preview innermost first.
    Boolean UserControlKeyPreview() const { return m_keyPreview; }
    void setUserControlKeyPreview(Boolean on) { m_keyPreview = on; }

    // Repaints at once.
    void Refresh();

    // The window that contains the control, or nullptr while it is on none.
    Form* ContainerForm() const;

    // The host's saved design: read when the host loads one, written when it saves.
    void readProperties(PropertyBag& bag) { UserControl_ReadProperties(bag); }
    void writeProperties(PropertyBag& bag) { UserControl_WriteProperties(bag); }

signals:
    void PropertyChanged(const QString& name);

protected:
    virtual void UserControl_Show() {}
    // A user action: an error shows the error box titled with its number.
    virtual void UserControl_PreviewKeyDown(std::int16_t& /*KeyCode*/, std::int16_t& /*Shift*/) {}
    virtual void UserControl_ReadProperties(PropertyBag&) {}
    virtual void UserControl_WriteProperties(PropertyBag&) {}

    void showEvent(QShowEvent* event) override;

private:
    friend class KeyPreviewFilter;

    OleColor m_backColor = sysButtonFace;
    Boolean m_keyPreview = False;
};

} // namespace platform
