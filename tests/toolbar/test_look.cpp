// The toolbar's look: image lists per icon size, grey pictures of disabled buttons,
// captions, the status strip and the control's height, at Show and through the
// property assignments.
#include "toolbartesting.h"

#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "platform/olecolor.h"
#include "platform/propertybag.h"
#include "platform/twips.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <array>

using korvane::ctlZEVRAToolbarA;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The order matters: entry i goes with picture key IMG(i + 1) and with caption i in the Captions
// test, and the disabled-button test relies on "save" at index 1 and "cancel" at index 9. Moving a
// key breaks those pairings.
const std::array<const char*, 10> commandKeys = {"new", "save", "print", "first", "previous",
                                                 "next", "last", "action", "query", "cancel"};

// A length in twips as a widget can hold it: whole pixels.
double onPixelGrid(double twips)
{
    // The rounding happens on the way to pixels, so expected lengths take the same round trip as
    // the widget's own and can be compared with == instead of a tolerance.
    return platform::pixelsToTwips(platform::twipsToPixels(twips));
}

QString imageKey(int n)
{
    // Picture numbers start at 1, so button index 0 expects IMG1 and index 9 expects IMG10.
    return QStringLiteral("IMG%1").arg(n);
}

// Grey means equal red, green and blue. Fully transparent pixels are passed over, since their
// colour cannot be seen. The scan runs row by row and stops at the first coloured pixel, whose
// position goes to `where` if the caller gave one. An image without visible pixels counts as grey.
bool allVisiblePixelsGrey(const QImage& picture, QString* where = nullptr)
{
    // One fixed format makes the channel test independent of how the picture was stored.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) != 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) {
                if (where)
                    *where = QStringLiteral("(%1, %2)").arg(x).arg(y);
                return false;
            }
        }
    }
    return true;
}

// QImage's == reports a difference when the formats differ, even if the colours agree, so both
// sides are brought to one format first. Images of different sizes still compare unequal.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// `picture` as a button draws it: centred in a picture area of `area`.
QImage centred(const QImage& picture, const QSize& area)
{
    // A picture that already fills the area needs no canvas. The other case is Save and Print in
    // the 64 lists: in a 64 x 64 area their 48 x 48 picture lands at (64 - 48) / 2 = 8, leaving a
    // transparent border of 8 pixels on each side.
    if (picture.size() == area)
        return picture;
    QImage canvas(area, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the border would hold random pixels without this.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Source mode copies the picture's pixels with their alpha instead of blending them, so
    // half-transparent edges arrive unchanged for the exact comparison.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2), picture);
    return canvas;
}

// A control on its host, not shown unless the test shows it.
class LookTest : public ::testing::Test {
protected:
    ctlZEVRAToolbarA& control() { return *host.toolbar(); }
    platform::Toolbar& toolbar() { return toolbarOf(control()); }
    platform::PictureBox& strip()
    {
        // Found by object name, so renaming this child in the control breaks the tests here.
        auto* box = control().findChild<platform::PictureBox*>(QStringLiteral("picStatusContainer"));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    platform::Label& label()
    {
        auto* l = control().findChild<platform::Label*>(QStringLiteral("lblStatusCaption"));
        EXPECT_NE(l, nullptr);
        return *l;
    }
    platform::ImageList* list(const QString& name)
    {
        // The pointer itself is returned so that tests can check which list the toolbar uses, by
        // identity. A name that is not found is reported and gives null.
        auto* l = control().findChild<platform::ImageList*>(name);
        EXPECT_NE(l, nullptr) << name.toStdString();
        return l;
    }

    // Expected places all derive from the toolbar's present height, in twips. For a toolbar of 600
    // the strip starts at 610 and the control is 600 + 255 + 25 = 880 high, both before rounding
    // to pixels. The 10 above the strip is not added to the control's height; it comes out of the
    // 25.
    void expectStripLaidOut()
    {
        const double toolbarHeight = toolbar().Height();
        EXPECT_EQ(strip().Visible(), platform::True);
        EXPECT_EQ(strip().Left(), 0);
        EXPECT_EQ(strip().Top(), onPixelGrid(toolbarHeight + 10));
        EXPECT_EQ(strip().Width(), toolbar().Width());
        EXPECT_EQ(strip().Height(), 255);
        EXPECT_EQ(label().geometry(), strip().rect());
        EXPECT_EQ(control().Height(), onPixelGrid(toolbarHeight + 255 + 25));
    }

    // Without the strip its 255 drops out of the sum but the 25 stays: a toolbar of 600 gives 625
    // before rounding. The strip's own geometry is not checked, because a hidden strip may stay
    // where it was.
    void expectStripHidden()
    {
        EXPECT_EQ(strip().Visible(), platform::False);
        EXPECT_EQ(control().Height(), onPixelGrid(toolbar().Height() + 25));
    }

    // Members are built in this order and destroyed in reverse, so the scripted desktop is there
    // before the host form and outlives it. Message boxes raised in between are read from boxes().
    ScriptedDesktop desktop;
    TestHostForm host;
};

// One icon size: the property value, the object names of its colour and grey lists, and the side
// length of its pictures in pixels.
struct SizeCase {
    std::int32_t size;
    const char* colour;
    const char* grey;
    int pixels;
};

const SizeCase sizeCases[] = {
    {0, "ilTB16C", "ilTB16G", 16},
    {1, "ilTB32C", "ilTB32G", 32},
    {2, "ilTB48C", "ilTB48G", 48},
    {3, "ilTB64C", "ilTB64G", 64},
};

// Each TEST_P on this fixture runs once per row of sizeCases, with a new host and control each
// time.
class IconSize : public LookTest, public ::testing::WithParamInterface<SizeCase> {};

// The host is not shown here, so the assignment alone has to attach both lists and give the
// buttons their pictures.
TEST_P(IconSize, SetsThePairOfListsAndTheTenPicturesInKeyOrder)
{
    const SizeCase& c = GetParam();
    QSignalSpy changed(&control(), &ctlZEVRAToolbarA::PropertyChanged);

    control().setToolbarIconSize(c.size);

    EXPECT_EQ(toolbar().ImageList(), list(QLatin1String(c.colour)));
    EXPECT_EQ(toolbar().DisabledImageList(), list(QLatin1String(c.grey)));
    for (int i = 0; i < 10; ++i) {
        // Buttons are fetched by key because the toolbar holds more than these ten, so a key's
        // index here need not be its position there.
        platform::ToolbarButton* button = toolbar().Buttons(QLatin1String(commandKeys[i]));
        EXPECT_EQ(button->Image().toText(), imageKey(i + 1)) << commandKeys[i];
        EXPECT_FALSE(button->toolButton()->icon().isNull()) << commandKeys[i];
    }
    // Fatal on purpose: at(0) below needs a recorded signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("ToolbarIconSize"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_P(IconSize, ListsHoldTenKeyedPicturesAtTheirSizeTheGreyOnesGrey)
{
    const SizeCase& c = GetParam();
    platform::ImageList* colour = list(QLatin1String(c.colour));
    platform::ImageList* grey = list(QLatin1String(c.grey));
    // The loop below dereferences both pointers, so a missing list must end the test here.
    ASSERT_TRUE(colour && grey);
    for (platform::ImageList* l : {colour, grey}) {
        EXPECT_EQ(l->MaskColor(), platform::rgb(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(l->UseMaskColor(), platform::True);
        ASSERT_EQ(l->Count(), 10);
        for (int n = 1; n <= 10; ++n) {
            const platform::ListImage image = l->ListImages(n);
            EXPECT_EQ(image.Key, imageKey(n));
            // Save and Print keep their 48 x 48 drawing in the 64 lists.
            const int side = (c.pixels == 64 && (n == 2 || n == 3)) ? 48 : c.pixels;
            EXPECT_EQ(image.Picture.size(), QSize(side, side)) << l->objectName().toStdString() << " " << n;
        }
    }
    for (int n = 1; n <= 10; ++n) {
        QString where;
        EXPECT_TRUE(allVisiblePixelsGrey(grey->ListImages(n).Picture.toImage(), &where))
            << c.grey << " IMG" << n << " at " << where.toStdString();
        // The counterpart of the grey check: at least one visible coloured pixel in each picture.
        // It catches a grey picture placed in the colour list.
        EXPECT_FALSE(allVisiblePixelsGrey(colour->ListImages(n).Picture.toImage()))
            << c.colour << " IMG" << n << " shows no colour";
    }
}

TEST_P(IconSize, DisabledButtonsDrawTheGreyPicture)
{
    const SizeCase& c = GetParam();
    control().setToolbarIconSize(c.size);
    platform::ImageList* colour = list(QLatin1String(c.colour));
    platform::ImageList* grey = list(QLatin1String(c.grey));

    // The browse state: Save and Cancel are disabled, the others enabled.
    for (int i = 0; i < 10; ++i) {
        platform::ToolbarButton* button = toolbar().Buttons(QLatin1String(commandKeys[i]));
        QToolButton* tool = button->toolButton();
        const bool disabled = button->Enabled() == platform::False;
        EXPECT_EQ(disabled, i == 1 || i == 9) << commandKeys[i];
        EXPECT_EQ(tool->isEnabled(), !disabled);
        // QIcon makes up a disabled picture from the normal one if none was supplied, so a
        // non-null result would prove little. Comparing pixels with the grey list shows that its
        // picture was really put into the icon. Both modes are compared whatever the button's
        // present state, because enabling a button merely switches the mode that is drawn.
        const QImage drawn = tool->icon()
                                 .pixmap(tool->iconSize(), disabled ? QIcon::Disabled : QIcon::Normal)
                                 .toImage();
        const QImage expected = centred((disabled ? grey : colour)->ListImages(i + 1).Picture.toImage(), tool->iconSize());
        EXPECT_TRUE(samePixels(drawn, expected)) << commandKeys[i];
        // And the other way round once the state turns.
        const QImage other = tool->icon()
                                 .pixmap(tool->iconSize(), disabled ? QIcon::Normal : QIcon::Disabled)
                                 .toImage();
        EXPECT_TRUE(samePixels(other, centred((disabled ? colour : grey)->ListImages(i + 1).Picture.toImage(),
                                              tool->iconSize())))
            << commandKeys[i];
    }
}

// Skipping the first two characters turns "ilTB16C" into the test name TB16C. GoogleTest needs
// these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, IconSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.colour + 2); });

TEST_F(LookTest, ToolbarAndControlGrowWithTheIconSize)
{
    // The strip is switched on first so that the control's height includes it at each size.
    control().setStatusBar(platform::True);
    // Starting from 0 makes the first round ask just for a positive height; later rounds compare
    // with the size before.
    double lastToolbar = 0;
    double lastControl = 0;
    for (std::int32_t size = 0; size <= 3; ++size) {
        control().setToolbarIconSize(size);
        SCOPED_TRACE(size);
        EXPECT_GT(toolbar().Height(), lastToolbar);
        EXPECT_GT(control().Height(), lastControl);
        // The strip follows the toolbar's new height at once.
        expectStripLaidOut();
        lastToolbar = toolbar().Height();
        lastControl = control().Height();
    }
}

// The expected result is kept apart from the setting because a stored 1 is not zero and still
// shows no captions.
struct CaptionCase {
    std::int16_t setting;
    bool shown;
};

class Captions : public LookTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, OnlyMinusOneShowsThem)
{
    // Same order as commandKeys. The & marks the access key, and the ten marked letters N, S, P,
    // I, U, T, L, A, Q and E are all different; a new caption should keep it that way.
    const QStringList texts = {"&New", "&Save", "&Print", "F&irst", "Previo&us",
                               "Nex&t", "&Last", "&Action", "&Query", "Canc&el"};
    // From the opposite state, so that every caption is written.
    control().setToolbarCaptions(GetParam().shown ? platform::False : platform::True);
    // Created after the preparing assignment, so the count of 1 below belongs to the assignment
    // under test alone.
    QSignalSpy changed(&control(), &ctlZEVRAToolbarA::PropertyChanged);

    control().setToolbarCaptions(GetParam().setting);

    // The value is read back as it was given: 1 stays 1 although the captions are off.
    EXPECT_EQ(control().ToolbarCaptions(), GetParam().setting);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(toolbar().Buttons(QLatin1String(commandKeys[i]))->Caption(),
                  GetParam().shown ? texts[i] : QString())
            << commandKeys[i];
    }
    // The fourteenth button is never touched.
    EXPECT_EQ(toolbar().Buttons(14)->Caption(), QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("ToolbarCaptions"));
}

INSTANTIATE_TEST_SUITE_P(Settings, Captions,
                         ::testing::Values(CaptionCase{-1, true}, CaptionCase{0, false}, CaptionCase{1, false}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -1 is spelled out; 0
                             // and 1 become Stored0 and Stored1.
                             return info.param.setting < 0 ? std::string("MinusOne")
                                                           : "Stored" + std::to_string(info.param.setting);
                         });

TEST_F(LookTest, CaptionsMakeTheToolbarTaller)
{
    // With the size fixed beforehand, both heights are measured with the same pictures, so the
    // captions alone account for the difference.
    control().setToolbarIconSize(0);
    const double without = toolbar().Height();
    control().setToolbarCaptions(platform::True);
    EXPECT_GT(toolbar().Height(), without);
}

// Same rule as for the captions: a setting of -1 shows the strip, while 0 and 1 both leave it
// hidden.
struct StripCase {
    std::int16_t setting;
    bool shown;
};

// Four sizes combined with three settings give twelve cases.
class StatusStrip : public LookTest, public ::testing::WithParamInterface<std::tuple<std::int32_t, StripCase>> {};

TEST_P(StatusStrip, LaysOutFromTheToolbarsActualSize)
{
    const auto [size, c] = GetParam();
    control().setToolbarIconSize(size);
    // Captions make the toolbar taller than its pictures require, so a layout computed from the
    // icon size instead of the real height would miss the expected places.
    control().setToolbarCaptions(platform::True);
    const QRect labelBefore = label().geometry();
    QSignalSpy changed(&control(), &ctlZEVRAToolbarA::PropertyChanged);

    control().setStatusBar(c.setting);

    if (c.shown) {
        expectStripLaidOut();
    } else {
        expectStripHidden();
        // Hiding leaves the label as it was; it is resized when the strip is laid out.
        EXPECT_EQ(label().geometry(), labelBefore);
    }
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("StatusBar"));

    // Twice gives the same as once.
    const QRect stripOnce = strip().geometry();
    const double heightOnce = control().Height();
    // Called directly, without the property. The layout has to start from the toolbar's height
    // again: if it added to the control's current height, the control would grow with each call.
    control().SetStatusBar();
    EXPECT_EQ(strip().geometry(), stripOnce);
    EXPECT_EQ(control().Height(), heightOnce);
}

INSTANTIATE_TEST_SUITE_P(SizesAndSettings, StatusStrip,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(StripCase{-1, true}, StripCase{0, false},
                                                              StripCase{1, false})),
                         [](const auto& info) {
                             // Gives names such as Size2True and Size0Stored1.
                             const StripCase c = std::get<1>(info.param);
                             return "Size" + std::to_string(std::get<0>(info.param)) +
                                    (c.setting < 0 ? std::string("True") : "Stored" + std::to_string(c.setting));
                         });

TEST_F(LookTest, AssignmentsLayOutBeforeTheyNotify)
{
    control().setStatusBar(platform::True);
    // Stays 0 if no notification arrives, which then fails the comparison below.
    double heightAtNotice = 0;
    // The slot runs inside the setter, while PropertyChanged is being emitted, so it sees the
    // height a host would read in its own handler. If the notice came before the layout, it would
    // record the height of the old icon size.
    QObject::connect(&control(), &ctlZEVRAToolbarA::PropertyChanged, &control(),
                     [&](const QString&) { heightAtNotice = control().Height(); });

    control().setToolbarIconSize(3);
    EXPECT_EQ(heightAtNotice, onPixelGrid(toolbar().Height() + 255 + 25));
}

TEST_F(LookTest, StatusCaptionLivesInTheLabelAlsoWhileHidden)
{
    control().setStatusCaption(QStringLiteral("Record 3 of 5"));
    EXPECT_EQ(label().Caption(), QStringLiteral("Record 3 of 5"));
    // On and off again brings the strip to its hidden state through the property; the caption
    // assigned next must be there when the strip returns.
    control().setStatusBar(platform::True);
    control().setStatusBar(platform::False);
    control().setStatusCaption(QStringLiteral("Record 4 of 5"));
    control().setStatusBar(platform::True);
    EXPECT_EQ(label().Caption(), QStringLiteral("Record 4 of 5"));
    // The host is not shown, so isVisible() would be false in any case. isVisibleTo() asks whether
    // the label would appear once the control does.
    EXPECT_EQ(label().isVisibleTo(&control()), true);
}

// Takes values just outside the valid sizes 0 to 3.
class FailingSize : public LookTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(FailingSize, AssignmentFailsToTheHostWithTheValueStored)
{
    // Starting from a working size puts pictures on the buttons, so the null lists and icons
    // checked below show that the failed assignment removed them.
    control().setToolbarIconSize(1);
    control().setStatusBar(platform::True);
    const QRect stripBefore = strip().geometry();
    const double heightBefore = control().Height();
    QSignalSpy changed(&control(), &ctlZEVRAToolbarA::PropertyChanged);

    // The setter stores the value, then fails in the layout before it reaches PropertyChanged.
    // That is why the new size can be read back while no notification is counted.
    EXPECT_EQ(errorNumber([&] { control().setToolbarIconSize(GetParam()); }), 35613);

    EXPECT_EQ(control().ToolbarIconSize(), GetParam());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(toolbar().ImageList(), nullptr);
    EXPECT_EQ(toolbar().DisabledImageList(), nullptr);
    for (const char* key : commandKeys)
        EXPECT_TRUE(toolbar().Buttons(QLatin1String(key))->toolButton()->icon().isNull()) << key;
    // SetStatusBar did not run.
    EXPECT_EQ(strip().geometry(), stripBefore);
    EXPECT_EQ(control().Height(), heightBefore);
    EXPECT_TRUE(desktop.boxes().empty());
}

// During Show the error does not reach the caller. It becomes one message box, with the error
// number as title, and the remaining steps still run.
TEST_P(FailingSize, ShowGivesOneBoxThenTheRestOfTheSetUp)
{
    platform::MemoryPropertyBag design;
    design.set(QStringLiteral("ToolbarIconSize"), platform::Variant::longValue(GetParam()));
    design.set(QStringLiteral("ToolbarCaptions"), platform::Variant::boolean(platform::True));
    design.set(QStringLiteral("StatusBar"), platform::Variant::boolean(platform::True));
    // The bag brings in the bad size without an error, since the size is put to use at Show.
    control().readProperties(design);

    host.Show();

    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest box = desktop.boxes().front();
    EXPECT_EQ(box.text, QStringLiteral("ImageList must be initialized before it can be used"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.title, QStringLiteral("35613"));
    // Captions, docking, then the strip.
    EXPECT_EQ(toolbar().Buttons(QStringLiteral("new"))->Caption(), QStringLiteral("&New"));
    EXPECT_EQ(toolbar().Buttons(QStringLiteral("cancel"))->Caption(), QStringLiteral("Canc&el"));
    EXPECT_EQ(toolbar().Align(), 1);
    EXPECT_EQ(toolbar().geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(toolbar().width(), control().width());
    expectStripLaidOut();
}

// The sign is enough to name two values. A further value needs a name of its own, because
// duplicate names are rejected.
INSTANTIATE_TEST_SUITE_P(OutsideTheEnumeration, FailingSize, ::testing::Values(4, -1),
                         [](const auto& info) { return info.param < 0 ? std::string("MinusOne") : std::string("Four"); });

TEST_F(LookTest, DesignLookUntilTheFirstShow)
{
    EXPECT_EQ(toolbar().Left(), 120);
    EXPECT_EQ(toolbar().Top(), 0);
    EXPECT_EQ(toolbar().ImageList(), nullptr);
    // The strip counts as visible although the StatusBar property starts as False: the setting
    // takes effect at the first layout.
    EXPECT_EQ(strip().Visible(), platform::True);
    EXPECT_EQ(strip().Left(), 120);
    EXPECT_EQ(strip().Top(), 360);
    EXPECT_EQ(label().Height(), 975);
    EXPECT_EQ(control().Height(), 900);
    EXPECT_EQ(label().BackColor(), platform::sysInactiveCaption);
    EXPECT_EQ(label().ForeColor(), platform::sysActiveCaption);
    EXPECT_TRUE(label().font().bold());
    EXPECT_DOUBLE_EQ(label().font().pointSizeF(), 8.25);
}

TEST_F(LookTest, NewControlShowsSmallPicturesNoCaptionsNoStrip)
{
    host.Show();

    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(toolbar().ImageList(), list(QStringLiteral("ilTB16C")));
    EXPECT_EQ(toolbar().DisabledImageList(), list(QStringLiteral("ilTB16G")));
    EXPECT_EQ(toolbar().Buttons(QStringLiteral("new"))->Caption(), QString());
    EXPECT_EQ(toolbar().Align(), 1);
    EXPECT_EQ(toolbar().geometry().topLeft(), QPoint(0, 0));
    expectStripHidden();
    // The host is on screen now, so isVisible() reflects the strip's own state.
    EXPECT_FALSE(strip().isVisible());
}

TEST_F(LookTest, SavedSettingsTakeEffectAtTheNextShowAndEveryShowRepeatsIt)
{
    platform::MemoryPropertyBag design;
    design.set(QStringLiteral("ToolbarIconSize"), platform::Variant::longValue(2));
    design.set(QStringLiteral("StatusBar"), platform::Variant::boolean(platform::True));
    control().readProperties(design);
    // Reading lays out nothing.
    EXPECT_EQ(toolbar().ImageList(), nullptr);
    EXPECT_EQ(control().Height(), 900);

    host.Show();
    EXPECT_EQ(toolbar().ImageList(), list(QStringLiteral("ilTB48C")));
    expectStripLaidOut();
    const QRect stripFirst = strip().geometry();
    const double heightFirst = control().Height();

    // Hiding and showing the control alone runs its set-up again while the host stays open.
    // Heights or positions that built on the previous result would show up as differences here.
    control().hide();
    control().show();
    EXPECT_EQ(toolbar().ImageList(), list(QStringLiteral("ilTB48C")));
    EXPECT_EQ(strip().geometry(), stripFirst);
    EXPECT_EQ(control().Height(), heightFirst);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(LookTest, StatusTextReadsOnItsStrip)
{
    // Whatever the style's palette: the active caption is drawn on the inactive one.
    EXPECT_NE(platform::toQColor(label().ForeColor()), platform::toQColor(label().BackColor()));
}

TEST_F(LookTest, ANarrowControlCutsOffButtonsInsteadOfSqueezingThem)
{
    // Narrow on purpose, and combined with the largest pictures and captions, so that the buttons
    // cannot fit.
    control().setWidth(3000);
    control().setToolbarIconSize(3);
    control().setToolbarCaptions(platform::True);
    host.Show();

    EXPECT_EQ(toolbar().width(), control().width());
    int right = 0;
    int width = 0;
    for (int i = 1; i <= toolbar().ButtonCount(); ++i) {
        platform::ToolbarButton* button = toolbar().Buttons(i);
        QToolButton* tool = button->toolButton();
        // Entries without a tool button and those of dropdown style are left out, as the
        // equal-width rule is not checked for them.
        if (!tool || button->Style() == platform::tbrDropdown)
            continue;
        // The first button measured sets the width the others must match; 0 means none has been
        // measured yet.
        if (width == 0)
            width = tool->width();
        EXPECT_EQ(tool->width(), width) << i;
        // Mapped to the toolbar's coordinates so that positions compare even if a button sits
        // inside another widget.
        const QRect place(tool->mapTo(&toolbar(), QPoint(0, 0)), tool->size());
        EXPECT_GE(place.left(), right) << i;
        // QRect::right() is the last pixel inside. A button at 0 with width 60 gives 59, and the
        // next may start at 60.
        right = place.right() + 1;
    }
    // The last button ends beyond the toolbar's edge, so the row was cut off and not shrunk to
    // fit.
    EXPECT_GT(right, toolbar().width());
}

TEST_F(LookTest, DoubleClickOnTheCaptionShowsItsText)
{
    control().setStatusBar(platform::True);
    // The & has to come through as plain text, both in the box and in the label afterwards.
    control().setStatusCaption(QStringLiteral("Ready & waiting"));
    host.Show();

    QTest::mouseDClick(&label(), Qt::LeftButton);

    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest box = desktop.boxes().front();
    EXPECT_EQ(box.text, QStringLiteral("Ready & waiting"));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.title, QStringLiteral("Status Bar Caption .."));
    EXPECT_EQ(label().Caption(), QStringLiteral("Ready & waiting"));
}

TEST_F(LookTest, DoubleClickOnAnEmptyCaptionShowsAnEmptyBox)
{
    host.Show();
    // The strip is hidden by default, so the signal is emitted directly instead of sending a mouse
    // click.
    emit label().DblClick();
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes().front().text, QString());
}

} // namespace
