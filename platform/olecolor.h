#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace platform {

// OLE_COLOR: &H00BBGGRR for a fixed colour; &H80000000 + index for a system colour.
using OleColor = std::uint32_t;

inline constexpr OleColor SystemColorFlag = 0x80000000u;
inline constexpr OleColor sysActiveCaption = SystemColorFlag | 2;
inline constexpr OleColor sysInactiveCaption = SystemColorFlag | 3;
inline constexpr OleColor sysButtonFace = SystemColorFlag | 15;

inline constexpr OleColor rgb(int r, int g, int b)
{
    return OleColor(r & 0xff) | (OleColor(g & 0xff) << 8) | (OleColor(b & 0xff) << 16);
}

// The colour to paint: a fixed colour as it is, a system colour through the
// application palette (Windows system-colour indexes).
QColor toQColor(OleColor color);

// The WCAG contrast ratio of two colours: 1 (alike) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `text`, or the nearest colour towards black or white (its own side of `background`
// first) that gives at least `ratio` against `background`; `ratio` at most 4.58, which
// black or white reach on any background.
QColor readableOn(const QColor& text, const QColor& background, double ratio);

// Fills `widget`'s background with `color`, as a BackColor property does.
void setBackground(QWidget* widget, OleColor color);

} // namespace platform
