/*
 * Keeps a text label's two colours as OleColor values, converts them into the palette again when
 * either is set or the application palette changes, and turns left-button events into Click and
 * DblClick.
 */
#include "label.h"

#include <QEvent>
#include <QMouseEvent>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    // A child widget does not fill itself with the palette's Window colour unless this is on, so
    // the back colour would not show.
    setAutoFillBackground(true);
    applyColors();
}

void Label::setBackColor(OleColor color)
{
    m_backColor = color;
    applyColors();
}

void Label::setForeColor(OleColor color)
{
    m_foreColor = color;
    applyColors();
}

void Label::applyColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, toQColor(m_backColor));
    colors.setColor(QPalette::WindowText, toQColor(m_foreColor));
    setPalette(colors);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends press, release, double click, release, so a left double click inside the label
    // gives Click, DblClick, Click.
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void Label::changeEvent(QEvent* event)
{
    // System colours follow the application palette.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
    QLabel::changeEvent(event);
}

} // namespace platform
