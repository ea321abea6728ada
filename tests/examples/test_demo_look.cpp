// What the demo window shows, read from its drawn pixels: the status strip's contrast and
// width, the captions of the 64-pixel toolbar, the read-only boxes.
#include "demowindowtest.h"

#include "controls/label.h"
#include "controls/picturebox.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* commandKeys[] = {"new", "save", "print", "first", "previous",
                                       "next", "last", "action", "query", "cancel"};

// WCAG 2 contrast, written out here so that the test does not lean on the code it checks.
double luminance(const QColor& c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool differs(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 40;
}

// The application palette for as long as it lives.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) : m_saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

QPalette lightPalette()
{
    return QApplication::style()->standardPalette();
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// A palette whose two caption colours are far apart already.
QPalette classicPalette()
{
    QPalette p = lightPalette();
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 36, 106));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(212, 208, 200));
    return p;
}

struct PaletteCase {
    const char* name;
    QPalette (*palette)();
    bool systemColourKept;
};

class DemoLookTest : public DemoWindowTest {
protected:
    platform::Label& stripLabel()
    {
        auto* label = window->findChild<platform::Label*>(QStringLiteral("lblStatusCaption"));
        EXPECT_NE(label, nullptr);
        return *label;
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QTest::qWait(20);
    }
};

// ---------------------------------------------------------------- the status strip's contrast

class StripContrast : public DemoLookTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(StripContrast, TheDrawnTextHasAtLeast4Point5To1)
{
    const PaletteScope palette(GetParam().palette());
    showActive();
    settle();
    platform::Label& label = stripLabel();
    const QImage drawn = label.grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    // The text is short and left-aligned: the strip's right end is its background.
    const QColor back = drawn.pixelColor(drawn.width() - 3, drawn.height() / 2);
    QColor text = back;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (contrast(c, back) > contrast(text, back))
                text = c;
        }
    }
    EXPECT_GE(contrast(text, back), 4.5) << "text " << text.name().toStdString() << " on "
                                         << back.name().toStdString();
    EXPECT_EQ(back, platform::toQColor(label.BackColor())) << "the background keeps its system colour";
    if (GetParam().systemColourKept) {
        EXPECT_EQ(text, platform::toQColor(label.ForeColor())) << "enough already: the system colour is drawn";
    }
    EXPECT_EQ(label.ForeColor(), platform::sysActiveCaption);
}

INSTANTIATE_TEST_SUITE_P(Palettes, StripContrast,
                         ::testing::Values(PaletteCase{"Light", lightPalette, false},
                                           PaletteCase{"Dark", darkPalette, false},
                                           PaletteCase{"Classic", classicPalette, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoLookTest, TheStripFollowsAChangeOfPaletteWhileShown)
{
    showActive();
    const PaletteScope palette(darkPalette());
    settle();
    const QImage drawn = stripLabel().grab().toImage();
    const QColor back = drawn.pixelColor(drawn.width() - 3, drawn.height() / 2);
    EXPECT_EQ(back, platform::toQColor(platform::sysInactiveCaption));
    double best = 1;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            best = std::max(best, contrast(drawn.pixelColor(x, y), back));
    }
    EXPECT_GE(best, 4.5);
}

// ---------------------------------------------------------------- the status strip's width

TEST_F(DemoLookTest, TheStatusStripSpansTheWindowAfterAResize)
{
    showActive();
    for (const int width : {1000, 760, 1200}) {
        window->resize(width, window->height());
        settle();
        auto* strip = window->findChild<platform::PictureBox*>(QStringLiteral("picStatusContainer"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->mapTo(window.get(), QPoint(strip->width(), 0)).x(), width);
        // And as drawn: the window's right end, at the strip's height, is the strip.
        const QImage drawn = window->grab().toImage();
        const int y = strip->mapTo(window.get(), QPoint(0, strip->height() / 2)).y();
        EXPECT_EQ(drawn.pixelColor(width - 3, y), platform::toQColor(platform::sysInactiveCaption)) << width;
        EXPECT_EQ(stripLabel().width(), strip->width());
    }
}

// ---------------------------------------------------------------- the 64-pixel toolbar's captions

// The top row of a caption: the highest row of the block of drawn rows at the button's
// foot. The block may hold gaps of a row or two (between a letter and the underline of its
// access key); the picture stands further off.
int captionTop(const QImage& button, const QColor& background)
{
    // Left of a drop-down button's arrow, which stands beside the caption.
    const int captionEnd = button.width() - 16;
    const auto rowDrawn = [&](int y) {
        for (int x = 0; x < captionEnd; ++x) {
            if (differs(button.pixelColor(x, y), background))
                return true;
        }
        return false;
    };
    int y = button.height() - 1;
    while (y >= 0 && !rowDrawn(y))
        --y;
    int top = y;
    for (int blank = 0; y >= 0 && blank <= 2; --y) {
        if (rowDrawn(y)) {
            top = y;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return top;
}

TEST_F(DemoLookTest, At64PixelsEveryCaptionSitsOnOneBaseline)
{
    toolbar().setToolbarIconSize(korvane::ctlZEVRAToolbarA::ZEVRA64x64);
    toolbar().setToolbarCaptions(platform::True);
    showActive();
    // Away from the buttons, which draw a raised panel under the mouse.
    QTest::mouseMove(window->windowHandle(), QPoint(window->width() - 5, window->height() - 5));
    settle();
    std::vector<int> tops;
    for (const char* key : commandKeys) {
        QToolButton* button = toolbarOf(toolbar()).Buttons(QLatin1String(key))->toolButton();
        const QImage drawn = button->grab().toImage();
        const QColor background = drawn.pixelColor(1, drawn.height() - 1);
        tops.push_back(captionTop(drawn, background));
        EXPECT_GT(tops.back(), 64) << key << ": the caption lies under the picture area";
    }
    // A round capital (S, Q, C) rises a pixel above a flat one (N, F).
    for (std::size_t i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i], tops[0], 1) << commandKeys[i] << " against " << commandKeys[0];
}

// ---------------------------------------------------------------- read-only boxes

TEST_F(DemoLookTest, BoxesThatTakeNoTypingLookReadOnly)
{
    showActive();
    settle();
    const auto inside = [](platform::TextBox& b) {
        const QImage drawn = b.grab().toImage();
        return drawn.pixelColor(drawn.width() - 6, drawn.height() / 2);  // right of any text
    };
    platform::TextBox& name = box("Name");
    const QColor readOnly = name.palette().color(QPalette::Window);
    const QColor editable = name.palette().color(QPalette::Base);
    ASSERT_NE(readOnly, editable) << "the style tells the two apart";
    for (const char* field : {"ItemID", "Name", "Price", "Qty", "Added"})
        EXPECT_EQ(inside(box(field)), readOnly) << field << " in the browse state";

    clickButton(toolbar(), QStringLiteral("new"));
    settle();
    EXPECT_EQ(inside(box("ItemID")), readOnly) << "the number is never typed";
    for (const char* field : {"Name", "Price", "Qty"})
        EXPECT_EQ(inside(box(field)), editable) << field << " in a new entry";
}

} // namespace
