#include "olecolor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <array>
#include <cmath>

namespace platform {

namespace {

struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows system-colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30) and the
// palette entry that plays the same part in a Qt style.
constexpr std::array<SystemColor, 31> systemColors{{
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Button},          // 10 active border
    {QPalette::Inactive, QPalette::Button},        // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
    {QPalette::Active, QPalette::Button},          // 25 (unused)
    {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},     // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
}};

} // namespace

QColor toQColor(OleColor color)
{
    if (color & SystemColorFlag) {
        const OleColor index = color & 0x00ffffffu;
        if (index >= systemColors.size())
            return QColor(Qt::black);
        const SystemColor& entry = systemColors[index];
        const QPalette palette = QApplication::palette();
        const QColor resolved = palette.color(entry.group, entry.role);
        if ((index == 3 || index == 28) && resolved == palette.color(QPalette::Active, QPalette::Highlight)) {
            // Styles such as Fusion draw inactive and active selections alike; the inactive
            // caption must still differ from the active one, which is drawn on it as text.
            const QColor base = palette.color(QPalette::Active, QPalette::Base);
            return QColor((resolved.red() + 3 * base.red()) / 4, (resolved.green() + 3 * base.green()) / 4,
                          (resolved.blue() + 3 * base.blue()) / 4);
        }
        return resolved;
    }
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

namespace {

double relativeLuminance(const QColor& color)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

QColor mixed(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& background, double ratio)
{
    if (contrastRatio(text, background) >= ratio)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QColor target = relativeLuminance(text) <= relativeLuminance(background) ? black : white;
    if (contrastRatio(target, background) < ratio)
        target = target == black ? white : black;
    // The contrast grows steadily on the way to the target: the least step that reaches it.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 24; ++i) {
        const double t = (low + high) / 2;
        (contrastRatio(mixed(text, target, t), background) >= ratio ? high : low) = t;
    }
    return mixed(text, target, high);
}

void setBackground(QWidget* widget, OleColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace platform
