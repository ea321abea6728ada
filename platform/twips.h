#pragma once

#include <QWidget>

#include <cmath>
#include <limits>

namespace platform {

// Window designs are in twips: 1440 per inch, 15 per pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;

inline constexpr int twipsToPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
inline constexpr double pixelsToTwips(int pixels) { return double(pixels) * TwipsPerPixel; }

inline constexpr double Unchanged = std::numeric_limits<double>::quiet_NaN();

// The extender's Move: left and top, and width and height when given (NaN keeps them).
void moveTwips(QWidget* widget, double left, double top, double width = Unchanged, double height = Unchanged);
double leftTwips(const QWidget* widget);
double topTwips(const QWidget* widget);
double widthTwips(const QWidget* widget);
double heightTwips(const QWidget* widget);
void setHeightTwips(QWidget* widget, double height);
void setWidthTwips(QWidget* widget, double width);

} // namespace platform
