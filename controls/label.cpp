/*
 * Shows plain text in two colours, which may be system colours, and turns mouse events into Click
 * and DblClick. Each colour or contrast setter stores its value and calls applyColors, which
 * builds the palette afresh from the stored values. changeEvent calls it again when the palette
 * changes from outside.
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

void Label::setMinimumContrast(double ratio)
{
    m_minimumContrast = ratio;
    applyColors();
}

void Label::applyColors()
{
    const QColor back = toQColor(m_backColor);
    QColor fore = toQColor(m_foreColor);
    if (m_minimumContrast > 0)
        fore = readableOn(fore, back, m_minimumContrast);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, back);
    colors.setColor(QPalette::WindowText, fore);
    // setPalette delivers PaletteChange to changeEvent before it returns; without the flag,
    // applyColors would be called again from there.
    m_applyingColors = true;
    setPalette(colors);
    m_applyingColors = false;
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The widget that was pressed gets the release even when the pointer has left it; a press
    // dragged off the label gives no Click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void Label::changeEvent(QEvent* event)
{
    // System colours follow the application palette, which reaches a widget as a change
    // of its own palette; the one set below is not such a change.
    if (event->type() == QEvent::PaletteChange && !m_applyingColors)
        applyColors();
    QLabel::changeEvent(event);
}

} // namespace platform
