/*
 * Places and measures widgets in twips while Qt keeps whole pixels, so a size that is no multiple
 * of 15 reads back rounded: 100 twips become 7 pixels and read as 105.
 */
#include "twips.h"

namespace platform {

namespace {

// NaN is tested first, since lround has no defined result for it.
int pixelsOr(double twips, int current) { return std::isnan(twips) ? current : twipsToPixels(twips); }

} // namespace

void moveTwips(QWidget* widget, double left, double top, double width, double height)
{
    widget->move(twipsToPixels(left), twipsToPixels(top));
    if (!std::isnan(width) || !std::isnan(height))
        widget->resize(pixelsOr(width, widget->width()), pixelsOr(height, widget->height()));
}

double leftTwips(const QWidget* widget) { return pixelsToTwips(widget->x()); }
double topTwips(const QWidget* widget) { return pixelsToTwips(widget->y()); }
double widthTwips(const QWidget* widget) { return pixelsToTwips(widget->width()); }
double heightTwips(const QWidget* widget) { return pixelsToTwips(widget->height()); }

void setHeightTwips(QWidget* widget, double height) { widget->resize(widget->width(), twipsToPixels(height)); }
void setWidthTwips(QWidget* widget, double width) { widget->resize(twipsToPixels(width), widget->height()); }

} // namespace platform
