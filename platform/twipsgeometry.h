#pragma once

#include "twips.h"

#include <QWidget>

namespace platform {

// The extender's Move and position of a control, in twips, mixed into the control's
// class: class Label : public QLabel, public TwipsGeometry<Label>. Move takes Unchanged
// for a width or height that stays.
template <class Control>
class TwipsGeometry {
public:
    void Move(double left, double top, double width = Unchanged, double height = Unchanged)
    {
        moveTwips(widget(), left, top, width, height);
    }
    double Left() const { return leftTwips(widget()); }
    double Top() const { return topTwips(widget()); }
    double Width() const { return widthTwips(widget()); }
    double Height() const { return heightTwips(widget()); }

private:
    QWidget* widget() { return static_cast<Control*>(this); }
    const QWidget* widget() const { return static_cast<const Control*>(this); }
};

} // namespace platform
