#pragma once

#include "platform/olecolor.h"
#include "platform/twipsgeometry.h"
#include "platform/types.h"

#include <QFrame>

#include <cstdint>

namespace platform {

// A container for other controls: put children in it as in any QWidget. BorderStyle
// 0 is none, 1 a fixed single line (the default). Positions and sizes are in twips.
class PictureBox : public QFrame, public TwipsGeometry<PictureBox> {
    Q_OBJECT
    Q_PROPERTY(std::int16_t BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The control's own flag, whatever its container shows.
    Boolean Visible() const { return toBoolean(!isHidden()); }
    void setVisible(Boolean visible) { QFrame::setVisible(visible != False); }
    using QFrame::setVisible;

    std::int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(std::int16_t style);
    // The button face unless set.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);

    // The inner area, inside the border.
    double ScaleWidth() const { return pixelsToTwips(contentsRect().width()); }
    double ScaleHeight() const { return pixelsToTwips(contentsRect().height()); }

private:
    std::int16_t m_borderStyle = 1;
    OleColor m_backColor = sysButtonFace;
};

} // namespace platform
