// Properties of the toolbar, its saved design, ShowError and test.
#include "toolbartesting.h"

#include "toolbar/bas_zevraerrorhandlera.h"

#include "controls/label.h"
#include "platform/desktop.h"
#include "platform/propertybag.h"

#include <QTemporaryDir>

#include <functional>

using korvane::ctlZEVRAToolbarA;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::Variant;

namespace {

// Every PropertyChanged of a control, in order.
struct Notifications {
    // The connection captures `this` and ends with the control. The recorder must therefore not be
    // copied or moved, and the control must not notify after the recorder is gone; tests declare
    // it after the control.
    explicit Notifications(ctlZEVRAToolbarA& control)
    {
        QObject::connect(&control, &ctlZEVRAToolbarA::PropertyChanged, [this](const QString& name) { names << name; });
    }
    QStringList names;
};

TEST(Properties, ANewInstanceHasItsDesignValues)
{
    ctlZEVRAToolbarA control;
    // The red byte is the lowest: 0x0080C0FF is red 0xFF, green 0xC0 and blue 0x80.
    EXPECT_EQ(control.BackColor(), 0x0080C0FFu);
    EXPECT_EQ(control.ParentForm(), nullptr);
    EXPECT_EQ(control.StatusBar(), platform::False);
    EXPECT_EQ(control.StatusCaption(), QString());
    EXPECT_EQ(control.Title(), QString());
    EXPECT_EQ(control.DBConnection(), nullptr);
    EXPECT_EQ(control.DBRecordset(), nullptr);
    EXPECT_EQ(control.RequeryRecordset(), nullptr);
    EXPECT_EQ(control.AssTableName(), QString());
    EXPECT_EQ(control.ToolbarIconSize(), ctlZEVRAToolbarA::ZEVRA16x16);
    EXPECT_EQ(control.ToolbarCaptions(), platform::False);
    // The two Variant properties give an empty String, never Empty.
    for (const Variant& v : {control.TE0ColumnPrimaryKey(), control.LV0ColumnPrimaryKey()}) {
        EXPECT_EQ(v.type(), Variant::Type::String);
        EXPECT_EQ(v.toText(), QString());
    }
    EXPECT_EQ(control.UserControlKeyPreview(), platform::True);
}

// One property under test. The name serves both as the expected notification and as the test's
// name, `assign` calls the setter and `stored` checks the getter afterwards.
struct Assignment {
    const char* name;
    std::function<void(ctlZEVRAToolbarA&)> assign;
    std::function<bool(const ctlZEVRAToolbarA&)> stored;
};

class PropertyAssignment : public ::testing::TestWithParam<Assignment> {};

TEST_P(PropertyAssignment, StoresThenNotifiesUnderItsNameEveryTime)
{
    ScriptedDesktop desktop;
    SqliteFixture db;
    ctlZEVRAToolbarA control;
    Notifications notes(control);
    GetParam().assign(control);
    EXPECT_TRUE(GetParam().stored(control));
    GetParam().assign(control);  // the same value again notifies again
    // Exactly two entries with this name, so a notification under another property's name fails
    // the test as well.
    EXPECT_EQ(notes.names, QStringList(2, QLatin1String(GetParam().name)));
}

// The assigning and the checking lambda must see the same recordset, because the comparison is by
// pointer. The static is created on the first call and shared from then on.
const auto someRecordset = [] {
    static std::shared_ptr<ado::Recordset> rs = ado::Recordset::create();
    return rs;
};

// The null connection and null requery recordset equal the starting values, so these rows show
// that even the first assignment notifies without a change. The two key rows show a conversion: an
// Empty value comes back as an empty String and the number 42 as the text "42".
INSTANTIATE_TEST_SUITE_P(
    All, PropertyAssignment,
    ::testing::Values(
        Assignment{"BackColor", [](auto& c) { c.setBackColor(platform::rgb(1, 2, 3)); },
                   [](const auto& c) { return c.BackColor() == 0x030201u; }},
        Assignment{"StatusBar", [](auto& c) { c.setStatusBar(platform::True); },
                   [](const auto& c) { return c.StatusBar() == platform::True; }},
        Assignment{"StatusCaption", [](auto& c) { c.setStatusCaption(QStringLiteral("Ready")); },
                   [](const auto& c) { return c.StatusCaption() == QStringLiteral("Ready"); }},
        Assignment{"Title", [](auto& c) { c.setTitle(QStringLiteral("Items")); },
                   [](const auto& c) { return c.Title() == QStringLiteral("Items"); }},
        Assignment{"DBConnection", [](auto& c) { c.setDBConnection(nullptr); },
                   [](const auto& c) { return c.DBConnection() == nullptr; }},
        Assignment{"DBRecordset", [](auto& c) { c.setDBRecordset(someRecordset()); },
                   [](const auto& c) { return c.DBRecordset() == someRecordset(); }},
        Assignment{"RequeryRecordset", [](auto& c) { c.setRequeryRecordset(nullptr); },
                   [](const auto& c) { return c.RequeryRecordset() == nullptr; }},
        Assignment{"AssTableName", [](auto& c) { c.setAssTableName(QStringLiteral("Items")); },
                   [](const auto& c) { return c.AssTableName() == QStringLiteral("Items"); }},
        Assignment{"TE0ColumnPrimaryKey", [](auto& c) { c.setTE0ColumnPrimaryKey(Variant()); },
                   [](const auto& c) { return c.TE0ColumnPrimaryKey() == Variant(QString()); }},
        Assignment{"LV0ColumnPrimaryKey", [](auto& c) { c.setLV0ColumnPrimaryKey(Variant(42)); },
                   [](const auto& c) { return c.LV0ColumnPrimaryKey() == Variant(QStringLiteral("42")); }},
        Assignment{"ToolbarIconSize", [](auto& c) { c.setToolbarIconSize(ctlZEVRAToolbarA::ZEVRA48x48); },
                   [](const auto& c) { return c.ToolbarIconSize() == 2; }},
        Assignment{"ToolbarCaptions", [](auto& c) { c.setToolbarCaptions(platform::True); },
                   [](const auto& c) { return c.ToolbarCaptions() == platform::True; }}),
    [](const ::testing::TestParamInfo<Assignment>& info) { return std::string(info.param.name); });

// Both keys go through one control row after row, so each value has to replace the one before. The
// last row, an Empty value, must clear the "True" left by the row above it.
TEST(Properties, VariantKeysKeepTheirTextForm)
{
    ctlZEVRAToolbarA control;
    const struct {
        Variant value;
        const char* text;
    } rows[] = {
        {Variant(42), "42"},
        {Variant(1.5), "1.5"},
        {Variant(QStringLiteral("ItemID")), "ItemID"},
        {Variant::boolean(platform::True), "True"},
        {Variant(), ""},
    };
    for (const auto& row : rows) {
        control.setTE0ColumnPrimaryKey(row.value);
        control.setLV0ColumnPrimaryKey(row.value);
        for (const Variant& back : {control.TE0ColumnPrimaryKey(), control.LV0ColumnPrimaryKey()}) {
            EXPECT_EQ(back.type(), Variant::Type::String) << row.text;
            EXPECT_EQ(back.toText(), QLatin1String(row.text));
        }
    }
}

// Null is treated differently from Empty: Empty becomes an empty text, whereas Null has no text
// form and raises error 13, type mismatch. The conversion fails before anything is stored, so the
// earlier texts survive.
TEST(Properties, NullIntoAVariantKeyFailsKeepsTheTextAndNotifiesNothing)
{
    ctlZEVRAToolbarA control;
    control.setTE0ColumnPrimaryKey(Variant(QStringLiteral("ItemID")));
    control.setLV0ColumnPrimaryKey(Variant(QStringLiteral("7")));
    // Attached after the two valid assignments, whose notifications would otherwise be recorded.
    Notifications notes(control);
    EXPECT_EQ(errorNumber([&] { control.setTE0ColumnPrimaryKey(Variant::null()); }), 13);
    EXPECT_EQ(errorNumber([&] { control.setLV0ColumnPrimaryKey(Variant::null()); }), 13);
    EXPECT_EQ(control.TE0ColumnPrimaryKey().toText(), QStringLiteral("ItemID"));
    EXPECT_EQ(control.LV0ColumnPrimaryKey().toText(), QStringLiteral("7"));
    EXPECT_TRUE(notes.names.isEmpty());
}

TEST(Properties, AnIconSizeOutOfRangeIsStoredAndItsFailingLayoutStopsTheNotification)
{
    ctlZEVRAToolbarA control;
    Notifications notes(control);
    // The values follow one another on the same control, so a failed layout must not keep the next
    // size from being stored.
    for (std::int32_t size : {7, -1, 4}) {
        EXPECT_NE(errorNumber([&] { control.setToolbarIconSize(size); }), 0) << size;
        EXPECT_EQ(control.ToolbarIconSize(), size);
    }
    EXPECT_TRUE(notes.names.isEmpty());
}

TEST(Properties, AStoredOneIsKeptAsItIs)
{
    ctlZEVRAToolbarA control;
    // 1 is neither True (-1) nor False (0). It must not be normalised to either, although the
    // layout treats it like False.
    control.setStatusBar(1);
    control.setToolbarCaptions(1);
    EXPECT_EQ(control.StatusBar(), 1);
    EXPECT_EQ(control.ToolbarCaptions(), 1);
}

TEST(Properties, TheStatusCaptionReachesTheLabelWhileTheStripIsHidden)
{
    ctlZEVRAToolbarA control;
    // The control has no host and is not shown; the label exists from construction.
    auto* label = control.findChild<platform::Label*>(QStringLiteral("lblStatusCaption"));
    ASSERT_NE(label, nullptr);
    control.setStatusCaption(QStringLiteral("Record 3 of 5"));
    EXPECT_EQ(label->Caption(), QStringLiteral("Record 3 of 5"));
}

TEST(Properties, AParentFormThatIsNoWindowIsATypeMismatchAndChangesNothing)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    ctlZEVRAToolbarA& control = *host.toolbar();
    // A valid parent comes first, so there is something for the failing assignment to leave in
    // place.
    control.setParentForm(&host);
    Notifications notes(control);
    // A plain QObject gets past the compiler, so the check for a window has to happen at run time.
    QObject notAWindow;
    EXPECT_EQ(errorNumber([&] { control.setParentForm(&notAWindow); }), 13);
    EXPECT_EQ(control.ParentForm(), &host);
    EXPECT_TRUE(notes.names.isEmpty());
}

// --- the saved design ---

struct Design {
    // The four properties that go into the property bag, with the two Boolean ones held as 0 or
    // -1.
    platform::OleColor backColor;
    std::int32_t iconSize;
    platform::Boolean captions;
    platform::Boolean statusBar;
};

void apply(ctlZEVRAToolbarA& control, const Design& d)
{
    // The setters lay out, and an icon size outside 0..3 fails its layout: store it anyway.
    control.setBackColor(d.backColor);
    // The size is stored before its layout throws, so swallowing the error leaves, say, 7 in place
    // and lets the two assignments below run. Without the catch, the design with size 7 could not
    // be set up.
    try {
        control.setToolbarIconSize(d.iconSize);
    } catch (const platform::Error&) {
    }
    control.setToolbarCaptions(d.captions);
    control.setStatusBar(d.statusBar);
}

class DesignRoundTrip : public ::testing::TestWithParam<Design> {};

TEST_P(DesignRoundTrip, ASavedDesignLoadsTheSameValuesWithoutNotifying)
{
    ScriptedDesktop desktop;
    const Design& d = GetParam();
    ctlZEVRAToolbarA saved;
    apply(saved, d);
    platform::MemoryPropertyBag bag;
    saved.writeProperties(bag);

    // A second, new control receives the design, so nothing can carry over from the saved one
    // except through the bag.
    ctlZEVRAToolbarA loaded;
    // Listening starts before the read, since loading must not notify.
    Notifications notes(loaded);
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.BackColor(), d.backColor);
    EXPECT_EQ(loaded.ToolbarIconSize(), d.iconSize);
    EXPECT_EQ(loaded.ToolbarCaptions(), d.captions);
    EXPECT_EQ(loaded.StatusBar(), d.statusBar);
    EXPECT_TRUE(notes.names.isEmpty());
    // Holds for the design with size 7 too, because reading stores the number without laying out.
    EXPECT_TRUE(desktop.boxes().empty());
    // Every design holds the last three, even at 0 and False.
    EXPECT_TRUE(bag.contains(QStringLiteral("ToolbarIconSize")));
    EXPECT_TRUE(bag.contains(QStringLiteral("ToolbarCaptions")));
    EXPECT_TRUE(bag.contains(QStringLiteral("StatusBar")));
    // BackColor is left out of the bag when it is 0, the value an absent entry loads as. Black
    // therefore survives the round trip without being written.
    EXPECT_EQ(bag.contains(QStringLiteral("BackColor")), d.backColor != 0);
}

// The rows cover both sides of the BackColor rule, system and plain colours, and an icon size
// outside 0 to 3 that must be kept as it is.
INSTANTIATE_TEST_SUITE_P(Designs, DesignRoundTrip,
                         ::testing::Values(Design{0x0080C0FFu, 0, 0, 0},  // a new instance
                                           Design{0, 0, 0, 0},            // black stays black
                                           Design{0x8000000Fu, 3, -1, -1}, // a system colour
                                           Design{0x00FFFFFFu, 2, 0, -1},
                                           Design{0x00123456u, 7, -1, 0}));

TEST(Design, AnAbsentBackColorLoadsBlackAndAbsentSettingsStay)
{
    ScriptedDesktop desktop;
    ctlZEVRAToolbarA control;
    // Set to values other than the initial ones, so that a read which reset absent settings would
    // be noticed.
    control.setToolbarIconSize(1);
    control.setToolbarCaptions(platform::True);
    platform::MemoryPropertyBag empty;
    control.readProperties(empty);
    // An absent BackColor does not fall back to the present colour, as the other settings do, nor
    // to the initial 0x0080C0FF.
    EXPECT_EQ(control.BackColor(), 0u);
    EXPECT_EQ(control.ToolbarIconSize(), 1);
    EXPECT_EQ(control.ToolbarCaptions(), platform::True);
    EXPECT_EQ(control.StatusBar(), platform::False);
}

TEST(Design, AnEntryThatIsNoBooleanShowsOneBoxAndEndsTheRead)
{
    ScriptedDesktop desktop;
    platform::MemoryPropertyBag bag;
    // The entries are read in this order: colour, size, captions, status bar. The third cannot be
    // converted to a Boolean, so the first two are taken over and the fourth is not reached.
    bag.set(QStringLiteral("BackColor"), Variant(255));
    bag.set(QStringLiteral("ToolbarIconSize"), Variant(1));
    bag.set(QStringLiteral("ToolbarCaptions"), Variant(QStringLiteral("sometimes")));
    bag.set(QStringLiteral("StatusBar"), Variant::boolean(platform::True));
    ctlZEVRAToolbarA control;
    control.readProperties(bag);

    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest& box = desktop.boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("Type mismatch"));
    EXPECT_EQ(box.title, QStringLiteral("13"));
    // An error during the read is shown with the Information icon and its number as the title, and
    // does not reach the caller.
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(control.BackColor(), 255u);
    EXPECT_EQ(control.ToolbarIconSize(), 1);
    EXPECT_EQ(control.ToolbarCaptions(), platform::False);
    // The bag says True here, so False shows that the read stopped before this entry.
    EXPECT_EQ(control.StatusBar(), platform::False);
}

// A bag that refuses one entry.
class RefusingBag : public platform::MemoryPropertyBag {
public:
    // Stands in for storage that fails partway. The entry with this name raises error 75; the
    // others are stored as usual.
    explicit RefusingBag(QString refused) : m_refused(std::move(refused)) {}
    void WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue) override
    {
        // Thrown before the base class is called, so the refused entry leaves no trace in the bag.
        if (name == m_refused)
            throw platform::Error(75, QStringLiteral("Path/File access error"));
        MemoryPropertyBag::WriteProperty(name, value, defaultValue);
    }

private:
    QString m_refused;
};

TEST(Design, AFailingWriteShowsOneBoxAndWritesNothingAfterIt)
{
    ScriptedDesktop desktop;
    ctlZEVRAToolbarA control;
    RefusingBag bag(QStringLiteral("ToolbarCaptions"));
    control.writeProperties(bag);
    // Present because a new control's colour is not 0. The write follows the same order as the
    // read, so colour and size are in the bag when the captions fail, and the status bar is not
    // attempted.
    EXPECT_TRUE(bag.contains(QStringLiteral("BackColor")));
    EXPECT_TRUE(bag.contains(QStringLiteral("ToolbarIconSize")));
    EXPECT_FALSE(bag.contains(QStringLiteral("ToolbarCaptions")));
    EXPECT_FALSE(bag.contains(QStringLiteral("StatusBar")));
    // The error ends in one box inside writeProperties, so the caller sees no exception.
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("75"));
    EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::Information);
}

TEST(Design, ADesignFileKeepsTheFourProperties)
{
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    platform::DesignStore store(dir.filePath(QStringLiteral("host.design")));
    {
        // The inner scope destroys the first control and its bag before loading, so the second
        // control can get its values only through the store.
        ctlZEVRAToolbarA control;
        apply(control, Design{0x8000000Fu, 3, -1, -1});
        platform::MemoryPropertyBag bag;
        control.writeProperties(bag);
        store.save(QStringLiteral("ctlZEVRAToolbarA1"), bag);
    }
    ctlZEVRAToolbarA control;
    // The name given to save() is the key, so it must match exactly here.
    platform::MemoryPropertyBag bag = store.load(QStringLiteral("ctlZEVRAToolbarA1"));
    control.readProperties(bag);
    EXPECT_EQ(control.BackColor(), 0x8000000Fu);
    EXPECT_EQ(control.ToolbarIconSize(), 3);
    EXPECT_EQ(control.ToolbarCaptions(), platform::True);
    EXPECT_EQ(control.StatusBar(), platform::True);
    EXPECT_TRUE(desktop.boxes().empty());
}

// --- ShowError and test ---

TEST(ShowError, ShowsTheNumberAsTitleWithTheInformationIcon)
{
    ScriptedDesktop desktop;
    // Passed as a variable because ShowError takes it as an argument it might change; the last
    // check shows that it is unchanged.
    std::int32_t flag = platform::True;
    // A negative number with many digits, to show that the title keeps the sign and the full
    // decimal form.
    korvane::basZEVRAErrorHandlerA::ShowError(platform::Error(-2147467259, QStringLiteral("disk on fire")), flag);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("-2147467259"));
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("disk on fire"));
    EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::Information);
    EXPECT_EQ(flag, platform::True);
}

TEST(TestMethod, ShowsTheApplicationTitleInAPlainBox)
{
    ScriptedDesktop desktop;
    ctlZEVRAToolbarA control;
    // Needs no host and no layout. The box carries the application title twice, as text and as
    // caption, with a single OK button.
    control.test();
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text, platform::appTitle());
    EXPECT_EQ(desktop.boxes()[0].title, platform::appTitle());
    EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::None);
    EXPECT_EQ(desktop.boxes()[0].buttons, MsgButtons::OK);
}

} // namespace
