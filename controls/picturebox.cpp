/*
 * Keeps the border style and back colour as given and applies them to the Qt frame; the
 * constructor runs both setters so that the defaults take effect.
 */
#include "picturebox.h"

namespace platform {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    setBorderStyle(m_borderStyle);
    setBackColor(m_backColor);
}

void PictureBox::setBorderStyle(std::int16_t style)
{
    m_borderStyle = style;
    if (style == 0) {
        setFrameStyle(QFrame::NoFrame);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void PictureBox::setBackColor(OleColor color)
{
    m_backColor = color;
    setBackground(this, color);
}

} // namespace platform
