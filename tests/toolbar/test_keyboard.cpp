// The wiring to the host window and the keyboard, through Qt's own key and mouse paths:
// the shortcut table, the window's Esc and Alt keys, the right-button popup, Activate,
// the close button, the host's KeyDown handler and the failures of the wiring.
#include "toolbartesting.h"

#include "controls/commandbutton.h"
#include "platform/desktop.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "platform/variant.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <tuple>
#include <vector>

using korvane::ctlZEVRAToolbarA;
using platform::MsgIcon;

namespace {

// The colour that wiring gives to the toolbar instance it holds. The wiring tests first paint the
// instance with SomeColor, so that a change to this value proves the step ran.
constexpr platform::OleColor InstanceColor = 0x0080C0FFu;
constexpr platform::OleColor SomeColor = 0x00123456u;

// One KeyDown as the handlers see it, a key code and a shift mask. The mask adds 1 for Shift, 2
// for Ctrl and 4 for Alt, so Ctrl+N is {78, 2} and Ctrl+Shift+N is {78, 3}.
struct Key {
    std::int16_t code;
    std::int16_t shift;
    bool operator==(const Key&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Key. A
// failing comparison then prints {78, 2} instead of raw bytes.
void PrintTo(const Key& key, std::ostream* os)
{
    *os << "{" << key.code << ", " << key.shift << "}";
}

// The control's KeyDown events, the modifier keys' own presses left out.
struct KeyDowns {
    explicit KeyDowns(ctlZEVRAToolbarA& control)
    {
        // The lambda holds this and the connection lasts as long as the control, so the recorder
        // must not be moved or copied away, and no key may be sent once it is gone.
        QObject::connect(&control, &ctlZEVRAToolbarA::KeyDown, [this](std::int16_t& code, std::int16_t& shift) {
            // QTest sends the modifier keys as presses of their own, so Ctrl+N arrives as code 17
            // and then 78. Dropping 16 to 18 leaves one entry for each key under test.
            if (code < 16 || code > 18)
                keys.push_back({code, shift});
        });
    }
    std::vector<Key> keys;
};

// Property names in the order they were notified, which lets a test check the order of the wiring
// steps as well as their presence. The lifetime rule of KeyDowns holds here too.
struct Notifications {
    explicit Notifications(ctlZEVRAToolbarA& control)
    {
        QObject::connect(&control, &ctlZEVRAToolbarA::PropertyChanged, [this](const QString& name) { names << name; });
    }
    QStringList names;
};

// The before events alone tell which commands were started. Other log entries, such as the after
// events, would tie the key tests to what each command does later.
QStringList befores(const QStringList& log)
{
    QStringList out;
    for (const QString& entry : log) {
        if (entry.startsWith(QLatin1String("OnBefore")))
            out << entry;
    }
    return out;
}

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QLatin1String(n);
    return out;
}

// Key presses reach the focus widget of the active window, so tests that send keys wait here
// first. The assertion needs a void function and leaves only this helper: on failure the calling
// test is marked failed but runs on.
void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A key press as the user makes it: to the window, which hands it to its focus widget.
void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // windowHandle() is null until the widget has a native window, so the window must have been
    // shown before the first press.
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// A place on the window's client area with no child control on it.
QPoint bareSpot(QWidget& window)
{
    const QPoint spot(window.width() - 20, window.height() - 20);
    // A child at this place would take the click itself and the window's mouse handler would not
    // be tested, so a layout change that covers the spot is reported here.
    EXPECT_EQ(window.childAt(spot), nullptr);
    return spot;
}

QWidget* insideControl(ctlZEVRAToolbarA& control)
{
    // Button 14 stays enabled in both states, so it can always hold the focus.
    return toolbarOf(control).Buttons(14)->toolButton();
}

// Errors are told from other message boxes by their icon, so a box with another icon does not
// disturb the counts in the tests.
std::vector<platform::MessageBoxRequest> criticalBoxes(const ScriptedDesktop& desktop)
{
    std::vector<platform::MessageBoxRequest> out;
    for (const auto& box : desktop.boxes()) {
        if (box.icon == MsgIcon::Critical)
            out.push_back(box);
    }
    return out;
}

// An error box carries its number in the title, with the routine's name behind it for the wiring
// steps, as in "438>SetParentToolbar". The titles are therefore enough to compare a series of
// errors.
QStringList titles(const std::vector<platform::MessageBoxRequest>& boxes)
{
    QStringList out;
    for (const auto& box : boxes)
        out << box.title;
    return out;
}

// A shown host window, wired, over the Items table standing on its second row.
class WiredHost : public ::testing::Test {
protected:
    WiredHost() : db(QLatin1String(itemsSql())) {}

    void SetUp() override
    {
        // The wiring comes before the recordset and the first show, and the logs are cleared last.
        // What a test finds in them was caused by its own actions and not by this set-up.
        control().setParentForm(&host);
        rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
        // Ends on row 1, counted from 0, so that both Previous and Next have a row to go to.
        rs->MoveFirst();
        rs->MoveNext();
        control().setDBRecordset(rs);
        showActive(host);
        // The focus starts outside the toolbar, so a key can reach the control only through the
        // window's wiring.
        host.closeButton()->setFocus();
        host.log.clear();
        desktop.clear();
    }

    ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    // Members are destroyed in reverse order: the recordset share and the window go before the
    // database they use, and the scripted desktop outlives them all. Keep this order when adding
    // members.
    ScriptedDesktop desktop;
    SqliteFixture db;
    TestHostForm host;
    std::shared_ptr<ado::Recordset> rs;
};

// --- the table of keys, through the window's real key path ---

enum class Focus { Window, Control };

// One row of the table. The last three fields have defaults, so a row names them only up to the
// one it needs: Ctrl+O writes false for popup in order to reach unloads.
struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool editing;           // the new/edit state instead of the browse state
    QStringList befores;    // the before events raised, in order
    bool popup = false;     // the popup menu shown
    bool unloads = false;   // the window unloaded
    bool asksKey = false;   // Delete and Find ask for a key value (left empty here)
};

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Empty braces mean that no command may start. The Ctrl letters want Ctrl alone, as the rows with
// Shift or Alt added show, while F5, the menu key and Esc also work with the modifiers tried here.
// The Alt keys still move the record while editing, where Ctrl+T does not, and Page Down goes to
// the previous record, Page Up to the next.
const KeyCase keyCases[] = {
    {"CtrlN", Qt::Key_N, Ctrl, false, list({"OnBeforeNew"})},
    {"CtrlNWhileEditing", Qt::Key_N, Ctrl, true, {}},
    {"CtrlShiftN", Qt::Key_N, Ctrl | Shift, false, {}},
    {"CtrlAltN", Qt::Key_N, Ctrl | Alt, false, {}},
    {"NAlone", Qt::Key_N, None, false, {}},
    {"CtrlSWhileBrowsing", Qt::Key_S, Ctrl, false, {}},
    {"CtrlSWhileEditing", Qt::Key_S, Ctrl, true, list({"OnBeforeSave"})},
    {"CtrlP", Qt::Key_P, Ctrl, false, list({"OnBeforePrint"})},
    {"CtrlI", Qt::Key_I, Ctrl, false, list({"OnBeforeFirst"})},
    {"CtrlU", Qt::Key_U, Ctrl, false, list({"OnBeforePrevious"})},
    {"CtrlT", Qt::Key_T, Ctrl, false, list({"OnBeforeNext"})},
    {"CtrlShiftT", Qt::Key_T, Ctrl | Shift, false, {}},
    {"CtrlTWhileEditing", Qt::Key_T, Ctrl, true, {}},
    {"CtrlL", Qt::Key_L, Ctrl, false, list({"OnBeforeLast"})},
    {"CtrlD", Qt::Key_D, Ctrl, false, list({"OnBeforeActionDelete"}), false, false, true},
    {"CtrlDWhileEditing", Qt::Key_D, Ctrl, true, {}},
    {"CtrlQ", Qt::Key_Q, Ctrl, false, list({"OnBeforeQueryQuery"})},
    {"CtrlQWhileEditing", Qt::Key_Q, Ctrl, true, {}},
    {"CtrlF", Qt::Key_F, Ctrl, false, list({"OnBeforeQueryFind"}), false, false, true},
    {"CtrlFWhileEditing", Qt::Key_F, Ctrl, true, {}},
    {"CtrlEWhileBrowsing", Qt::Key_E, Ctrl, false, {}},
    {"CtrlEWhileEditing", Qt::Key_E, Ctrl, true, list({"OnBeforeCancel"})},
    {"CtrlO", Qt::Key_O, Ctrl, false, {}, false, true},
    {"CtrlOWhileEditing", Qt::Key_O, Ctrl, true, {}, false, true},
    {"F5", Qt::Key_F5, None, false, list({"OnBeforeActionRefresh"})},
    {"ShiftF5", Qt::Key_F5, Shift, false, list({"OnBeforeActionRefresh"})},
    {"CtrlF5", Qt::Key_F5, Ctrl, false, list({"OnBeforeActionRefresh"})},
    {"F5WhileEditing", Qt::Key_F5, None, true, {}},
    {"MenuKey", Qt::Key_Menu, None, false, {}, true},
    {"MenuKeyWhileEditing", Qt::Key_Menu, None, true, {}, true},
    {"CtrlShiftMenuKey", Qt::Key_Menu, Ctrl | Shift, false, {}, true},
    {"Esc", Qt::Key_Escape, None, false, {}, false, true},
    {"ShiftEsc", Qt::Key_Escape, Shift, true, {}, false, true},
    {"AltPageDown", Qt::Key_PageDown, Alt, false, list({"OnBeforePrevious"})},
    {"AltPageDownWhileEditing", Qt::Key_PageDown, Alt, true, list({"OnBeforePrevious"})},
    {"AltPageUpWhileEditing", Qt::Key_PageUp, Alt, true, list({"OnBeforeNext"})},
    {"AltLeft", Qt::Key_Left, Alt, false, list({"OnBeforePrevious"})},
    {"AltRightWhileEditing", Qt::Key_Right, Alt, true, list({"OnBeforeNext"})},
    {"AltShiftPageDown", Qt::Key_PageDown, Alt | Shift, false, {}},
    {"CtrlPageDown", Qt::Key_PageDown, Ctrl, false, {}},
    {"PageUpAlone", Qt::Key_PageUp, None, false, {}},
};

class KeyPath : public WiredHost, public ::testing::WithParamInterface<std::tuple<KeyCase, Focus>> {};

// With the focus inside a wired control, a press could arrive twice, through the window and
// through the control itself. Running each row with both focus places shows that one of the two
// roads gives way, since a doubled press would give two KeyDowns.
TEST_P(KeyPath, OnePressRunsItsCommandOnce)
{
    const auto& [c, focus] = GetParam();
    if (c.editing)
        control().SetControls_New();
    QWidget* focused = focus == Focus::Window ? static_cast<QWidget*>(host.closeButton()) : insideControl(control());
    focused->setFocus();
    // If the focus were elsewhere the press would take the other road and the test could pass
    // without proving anything, so it stops here.
    ASSERT_EQ(QApplication::focusWidget(), focused);
    if (c.asksKey)
        desktop.queueInput(QString());
    KeyDowns keyDowns(control());
    // Cleared after the state change and the focus change, so that anything they logged is not
    // taken for the key's work.
    host.log.clear();

    press(host, c.key, c.modifiers);

    EXPECT_EQ(befores(host.log), c.befores);
    // KeyDown is expected even for rows that start no command: N alone must still give {78, 0}.
    // The handler sees the key before the table of keys is applied.
    const Key expected{platform::virtualKeyFromQt(c.key), platform::shiftFromQt(c.modifiers)};
    EXPECT_EQ(keyDowns.keys, std::vector<Key>{expected}) << "the control's KeyDown, once per press";
    EXPECT_EQ(desktop.popups().size(), c.popup ? 1u : 0u);
    EXPECT_EQ(host.isLoaded(), !c.unloads);
    EXPECT_TRUE(criticalBoxes(desktop).empty());
}

// Each row is combined with both focus places, giving names such as CtrlN_FocusOnWindow. A new row
// is therefore tested on both roads without further work.
INSTANTIATE_TEST_SUITE_P(Keys, KeyPath, ::testing::Combine(::testing::ValuesIn(keyCases),
                                                           ::testing::Values(Focus::Window, Focus::Control)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Focus::Window ? "_FocusOnWindow" : "_FocusInControl");
                         });

TEST_F(WiredHost, AltMovesTheRecordsetAndShowsTheRecord)
{
    press(host, Qt::Key_PageUp, Alt);
    press(host, Qt::Key_Right, Alt);
    press(host, Qt::Key_Left, Alt);
    // From row 1 the two Next keys lead to 2 and 3, and Alt+Left goes back to 2. Each of the three
    // moves hands one record to the host.
    EXPECT_EQ(rs->currentRow(), 2);
    EXPECT_EQ(host.received.size(), 3u);
}

// --- the host's KeyDown handler ---

TEST_F(WiredHost, AHandlerThatSetsKeyCodeToZeroStopsTheKeyAndTheWindowSeesZero)
{
    QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [](std::int16_t& code, std::int16_t&) {
        // The limit leaves codes 16 to 18 as they are, so the presses of Ctrl and Alt pass
        // unchanged and just the real keys are turned into 0.
        if (code >= 19)
            code = 0;
    });
    std::vector<Key> seenAfterwards;
    // Qt calls slots in the order they were connected. This one is connected after the wiring in
    // SetUp, so it runs after the control has handled the key and sees the shared arguments as
    // they were left.
    QObject::connect(&host, &platform::Form::KeyDown, [&](std::int16_t& code, std::int16_t& shift) {
        seenAfterwards.push_back({code, shift});
    });
    press(host, Qt::Key_N, Ctrl);
    press(host, Qt::Key_PageDown, Alt);
    press(host, Qt::Key_Menu);
    press(host, Qt::Key_Escape);
    EXPECT_TRUE(befores(host.log).isEmpty());
    EXPECT_TRUE(desktop.popups().empty());
    EXPECT_TRUE(host.isLoaded());
    EXPECT_EQ(rs->currentRow(), 1);
    // The window's later handlers get the values the control's handler left.
    std::vector<Key> zeros;
    for (const Key& key : seenAfterwards) {
        if (key.code != 17 && key.code != 18)
            zeros.push_back(key);
    }
    // Just the code was cleared. The masks of Ctrl+N and Alt+Page Down are still 2 and 4, and the
    // menu key and Esc came without modifiers.
    EXPECT_EQ(zeros, (std::vector<Key>{{0, 2}, {0, 4}, {0, 0}, {0, 0}}));
}

// The command is chosen from the code as it stands after the handlers ran: 78 (N) becomes 84 (T),
// so Next runs, New does not, and the row goes from 1 to 2.
TEST_F(WiredHost, AHandlerThatTurnsCtrlNIntoTRunsNext)
{
    QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [](std::int16_t& code, std::int16_t&) {
        if (code == 78)
            code = 84;
    });
    press(host, Qt::Key_N, Ctrl);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNext"}));
    EXPECT_EQ(rs->currentRow(), 2);
}

TEST_F(WiredHost, AHostsOwnCallSharesKeyCodeAndShiftWithTheHandler)
{
    QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [](std::int16_t& code, std::int16_t& shift) {
        if (code == 78) {
            code = 84;
            shift = 2;
        }
    });
    std::int16_t code = 78;
    std::int16_t shift = 3;  // Ctrl+Shift+N: nothing, until the handler makes it Ctrl+T
    // Both arguments go by reference through the control to its handlers, so the caller's
    // variables hold the handler's values afterwards. The mask 3 is Shift plus Ctrl, which would
    // match no command unless changed to 2.
    control().UserControl_KeyDown(code, shift);
    EXPECT_EQ(code, 84);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNext"}));

    code = 78;
    shift = 3;
    // SendFormKeys takes the same road and returns an empty Variant, so the changed code and mask
    // are the only answer a caller gets. The variables are set anew because the first call altered
    // them.
    const platform::Variant result = control().SendFormKeys(code, shift);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(code, 84);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNext", "OnBeforeNext"}));

    // The host's own calls are no window keys: Esc leaves the window alone.
    code = 27;
    shift = 0;
    control().SendFormKeys(code, shift);
    EXPECT_TRUE(host.isLoaded());
}

// --- errors ---

TEST_F(WiredHost, AnErrorEndsTheHandlingOfThatKeyInTheErrorBox)
{
    // Throws for Esc alone and stays connected, so the later Ctrl+T and Alt+Page Up pass it and
    // fail in their own commands.
    QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [](std::int16_t& code, std::int16_t&) {
        if (code == 27)
            throw platform::Error(5, QStringLiteral("Invalid procedure call or argument"));
    });
    press(host, Qt::Key_Escape);
    EXPECT_TRUE(host.isLoaded()) << "the Esc test after the failing step is not made";
    ASSERT_EQ(criticalBoxes(desktop).size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("5"));
    EXPECT_EQ(desktop.lastBox().text, QStringLiteral("Invalid procedure call or argument"));

    // Makes the host fail when it is handed the record, which happens after the before event and
    // before the after event. That is why no OnAfter entry may appear.
    host.getRecordError = platform::Error(3021, QStringLiteral("No current record."));
    press(host, Qt::Key_T, Ctrl);
    press(host, Qt::Key_PageUp, Alt);
    EXPECT_EQ(host.log.filter(QStringLiteral("OnAfter")), QStringList());
    // The boxes add up over the test: one from the handler for Esc, then one for each of the two
    // record moves.
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"5", "3021", "3021"}));
}

// The error box belongs to keys that come in as window events. When the host calls in directly,
// the error passes through to the caller, who can handle it, and no box is shown.
TEST_F(WiredHost, AHostsOwnCallGetsTheErrorInstead)
{
    host.getRecordError = platform::Error(3021, QStringLiteral("No current record."));
    std::int16_t code = 84;
    std::int16_t shift = 2;
    EXPECT_EQ(errorNumber([&] { control().UserControl_KeyDown(code, shift); }), 3021);
    EXPECT_EQ(errorNumber([&] { control().SendFormKeys(code, shift); }), 3021);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(WiredHost, AnErrorOfTheCommandChosenInTheRightButtonPopupEndsInTheErrorBox)
{
    host.getRecordError = platform::Error(3021, QStringLiteral("No current record."));
    // The choice is queued before the click because the popup takes its answer while the click is
    // being handled. The chosen command thus runs inside the mouse handler, and its error ends
    // there.
    desktop.queuePopupChoice({QStringLiteral("Nex&t")});
    QTest::mouseClick(&host, Qt::RightButton, Qt::NoModifier, bareSpot(host));
    ASSERT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"3021"}));
    EXPECT_EQ(host.log.filter(QStringLiteral("OnAfter")), QStringList());
}

// --- the window's mouse, activation and close button ---

TEST_F(WiredHost, OnlyTheRightButtonAloneOnTheWindowShowsThePopup)
{
    const QPoint spot = bareSpot(host);
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, spot);
    QTest::mouseClick(&host, Qt::MiddleButton, Qt::NoModifier, spot);
    // Checked before the right click, so that the single popup counted below is known to come from
    // the right button.
    EXPECT_TRUE(desktop.popups().empty());
    QTest::mouseClick(&host, Qt::RightButton, Qt::ShiftModifier, spot);  // the mask is not used
    ASSERT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(desktop.popups()[0].menuName, QStringLiteral("mnuPopUp"));
}

TEST_F(WiredHost, ActivatingTheWindowSetsTheArrowPointer)
{
    desktop.setMousePointer(11);
    TestHostForm other(0);
    // The host is active already after SetUp. Another window must take the activation first, or
    // showing the host again would raise no Activate.
    showActive(other);
    showActive(host);
    // The 11 is the test's own call, which the desktop records too. The single 1 after it is the
    // host's activation.
    EXPECT_EQ(desktop.mousePointerSets(), (std::vector<int>{11, 1}));
    EXPECT_EQ(desktop.mousePointer(), 1);
}

TEST_F(WiredHost, TheCloseButtonUnloadsTheWindow)
{
    QTest::mouseClick(host.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(host.isLoaded());
    // Closing runs no toolbar command, so the log holds no event and no question is asked.
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
}

// --- the control's own key road ---

class OwnRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        showActive(host);
        host.log.clear();
    }
    ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    ScriptedDesktop desktop;
    TestHostForm host;
};

TEST_F(OwnRoad, UnwiredOnlyPressesInsideTheControlReachIt)
{
    KeyDowns keyDowns(control());
    insideControl(control())->setFocus();
    press(host, Qt::Key_N, Ctrl);
    press(host, Qt::Key_Escape);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew"}));
    // Esc raises KeyDown like any other key, but unloading is a step of the wired window's handler
    // and does not follow here.
    EXPECT_EQ(keyDowns.keys, (std::vector<Key>{{78, 2}, {27, 0}}));
    EXPECT_TRUE(host.isLoaded()) << "Esc is the wired window's";

    host.closeButton()->setFocus();
    press(host, Qt::Key_E, Ctrl);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew"}));
    // The count has to stay at two. An unchanged list of before events alone could also mean that
    // the press arrived and ran no command.
    EXPECT_EQ(keyDowns.keys.size(), 2u);
}

TEST_F(OwnRoad, AnErrorEndsInTheErrorBox)
{
    // The log's own slot was connected earlier and so records OnBeforeNew before this one throws.
    // The error leaves New unfinished: no after event, and the state stays as it was.
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnBeforeNew, [](std::int16_t&) {
        throw platform::Error(7, QStringLiteral("Out of memory"));
    });
    insideControl(control())->setFocus();
    press(host, Qt::Key_N, Ctrl);
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"7"}));
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew"}));
    EXPECT_FALSE(host.log.contains(QStringLiteral("OnAfterNew")));
    EXPECT_EQ(itemOf(control(), "mnuPopUpItem", 1).Enabled(), platform::True) << "still browsing";
}

// The toolbar sits on one window and is wired to the other. Keys inside it come by its own road,
// keys on the other window by the wiring, and each press is still counted once.
TEST_F(OwnRoad, WiredToAnotherWindowEachWindowBringsItsOwnPresses)
{
    TestHostForm other(TestHostForm::WithCloseButton);
    control().setParentForm(&other);
    KeyDowns keyDowns(control());

    insideControl(control())->setFocus();
    press(host, Qt::Key_N, Ctrl);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew"}));
    // Ctrl+N works in the browse state alone, so the state is put back before the same key is
    // tried from the other window.
    control().SetControls_Cancel();

    showActive(other);
    press(other, Qt::Key_N, Ctrl);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew", "OnBeforeNew"}));
    EXPECT_EQ(keyDowns.keys, (std::vector<Key>{{78, 2}, {78, 2}}));

    // Close is the container's, Esc the stored window's.
    press(other, Qt::Key_O, Ctrl);
    EXPECT_FALSE(host.isLoaded());
    EXPECT_TRUE(other.isLoaded());
    press(other, Qt::Key_Escape);
    EXPECT_FALSE(other.isLoaded());
}

TEST_F(OwnRoad, WiredToItsWindowWithThePreviewTurnedOffItStillGetsItsOwnPresses)
{
    control().setParentForm(&host);
    // Set after the wiring, which turns the preview on. With it off the window passes no keys on,
    // and the control has to take the presses inside it by its own road; those on the close button
    // reach it by neither.
    host.setKeyPreview(platform::False);
    KeyDowns keyDowns(control());
    insideControl(control())->setFocus();
    press(host, Qt::Key_N, Ctrl);
    host.closeButton()->setFocus();
    press(host, Qt::Key_E, Ctrl);
    EXPECT_EQ(befores(host.log), list({"OnBeforeNew"}));
    EXPECT_EQ(keyDowns.keys, (std::vector<Key>{{78, 2}}));
}

// --- the wiring ---

TEST(Wiring, SetsTheWindowAndTheInstanceThenNotifies)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    ctlZEVRAToolbarA& control = *host.toolbar();
    // Window and control both start in a colour that the wiring does not use, otherwise the colour
    // checks below would hold even if nothing was set.
    host.setBackColor(SomeColor);
    control.setBackColor(SomeColor);
    Notifications notes(control);

    control.setParentForm(&host);

    EXPECT_EQ(control.ParentForm(), &host);
    EXPECT_EQ(host.KeyPreview(), platform::True);
    EXPECT_EQ(host.BackColor(), 0x8000000Fu);
    EXPECT_EQ(control.BackColor(), InstanceColor);
    // The order shows that the instance is coloured before the new window is announced, so a
    // listener to ParentForm finds the wiring done.
    EXPECT_EQ(notes.names, list({"BackColor", "ParentForm"}));
    EXPECT_TRUE(desktop.boxes().empty());
}

// Finding the instance fails with 438, and colouring the one held fails with 91 because none was
// ever held. Each error gets its own box and the next step still runs, up to the ParentForm
// notification.
TEST(Wiring, AWindowWithoutTheInstanceShowsTwoBoxesAndGoesOn)
{
    ScriptedDesktop desktop;
    TestHostForm window(TestHostForm::WithCloseButton);
    ctlZEVRAToolbarA control;
    Notifications notes(control);

    control.setParentForm(&window);

    const auto boxes = criticalBoxes(desktop);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("438>SetParentToolbar"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Object doesn't support this property or method"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("91>SetParentToolbar"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Object variable or With block variable not set"));
    EXPECT_EQ(boxes[0].buttons, platform::MsgButtons::OK);
    EXPECT_EQ(notes.names, list({"ParentForm"}));
    EXPECT_EQ(window.KeyPreview(), platform::True);

    // Loaded first, so that isLoaded turning false is the work of the close button, which was
    // hooked in spite of the two errors.
    window.Load();
    window.closeButton()->click();
    EXPECT_FALSE(window.isLoaded());
}

TEST(Wiring, AnInstanceHeldFromBeforeIsRecolouredInsteadOfTheSecondBox)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    TestHostForm window(TestHostForm::WithCloseButton);
    ctlZEVRAToolbarA control;
    // The first wiring makes the control hold the host's toolbar. The second finds no instance on
    // its window and keeps the old one, so the colouring step has an object to work on and 91 does
    // not occur.
    control.setParentForm(&host);
    host.toolbar()->setBackColor(SomeColor);

    control.setParentForm(&window);

    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"438>SetParentToolbar"}));
    EXPECT_EQ(host.toolbar()->BackColor(), InstanceColor);
}

// The lookup finds an object by the right name but of the wrong class, which gives 13 instead of
// 438. Nothing is held afterwards, so the colouring step fails with 91 as for a missing instance.
TEST(Wiring, AnInstanceOfAnotherKindIsATypeMismatch)
{
    ScriptedDesktop desktop;
    TestHostForm window(TestHostForm::WithCloseButton);
    (new QLabel(&window))->setObjectName(QStringLiteral("ctlZEVRAToolbarA1"));
    ctlZEVRAToolbarA control;
    control.setParentForm(&window);
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"13>SetParentToolbar", "91>SetParentToolbar"}));
}

TEST(Wiring, AWindowWithoutTheCloseButtonFailsToTheHostYetIsWired)
{
    ScriptedDesktop desktop;
    TestHostForm window(TestHostForm::WithToolbar);
    ctlZEVRAToolbarA& control = *window.toolbar();
    window.setBackColor(SomeColor);
    control.setBackColor(SomeColor);
    Notifications notes(control);

    // The close button is looked up near the end, and its error goes to the caller instead of into
    // a box. Storing the window, the preview and both colours come before it and stay done; the
    // ParentForm notification comes after it and is lost.
    EXPECT_EQ(errorNumber([&] { control.setParentForm(&window); }), 438);

    EXPECT_EQ(control.ParentForm(), &window);
    EXPECT_EQ(window.KeyPreview(), platform::True);
    EXPECT_EQ(window.BackColor(), 0x8000000Fu);
    EXPECT_EQ(control.BackColor(), InstanceColor);
    EXPECT_EQ(notes.names, list({"BackColor"})) << "no ParentForm notification";
    EXPECT_TRUE(desktop.boxes().empty());

    desktop.clear();
    // From here on each of the window's events is tried in turn, Activate, a key, the right button
    // and Esc, to show that they were connected before the failure.
    showActive(window);
    EXPECT_EQ(desktop.mousePointerSets(), std::vector<int>{1});
    press(window, Qt::Key_N, Ctrl);
    EXPECT_EQ(befores(window.log), list({"OnBeforeNew"}));
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, bareSpot(window));
    EXPECT_EQ(desktop.popups().size(), 1u);
    press(window, Qt::Key_Escape);
    EXPECT_FALSE(window.isLoaded());
}

TEST(Wiring, ACloseButtonOfAnotherKindFailsAndTheEarlierButtonStaysHooked)
{
    ScriptedDesktop desktop;
    TestHostForm first;
    ctlZEVRAToolbarA& control = *first.toolbar();
    control.setParentForm(&first);
    TestHostForm second(0);
    (new QLabel(&second))->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    first.Load();
    second.Load();

    // The new window is stored before its close button is checked, while the hook on the old
    // button is replaced only when the new one is accepted. The control is left with the second
    // window and the first window's button.
    EXPECT_EQ(errorNumber([&] { control.setParentForm(&second); }), 13);
    EXPECT_EQ(control.ParentForm(), &second);

    // The button kept unloads the window stored now.
    desktop.clear();
    // The button unloads the window stored at the moment of the click, not the one it stands on.
    first.closeButton()->click();
    EXPECT_FALSE(second.isLoaded());
    EXPECT_TRUE(first.isLoaded());
    EXPECT_TRUE(desktop.boxes().empty());
}

// The kind of object is checked before any step is taken. A refused object therefore leaves the
// stored window, its connections and the notifications untouched, unlike a failure at the close
// button.
TEST(Wiring, AnObjectThatIsNoWindowChangesNothing)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    ctlZEVRAToolbarA& control = *host.toolbar();
    control.setParentForm(&host);
    showActive(host);
    desktop.clear();
    Notifications notes(control);

    QObject object;
    QWidget widget;  // holding both members by name is not enough
    new platform::CommandButton(&widget);
    widget.findChild<platform::CommandButton*>()->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    // The cast gives both list entries the type QObject*, without which the type of the braced
    // list could not be deduced.
    for (QObject* notAWindow : {&object, static_cast<QObject*>(&widget)})
        EXPECT_EQ(errorNumber([&] { control.setParentForm(notAWindow); }), 13);

    EXPECT_EQ(control.ParentForm(), &host);
    EXPECT_TRUE(notes.names.isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
    press(host, Qt::Key_Escape);
    EXPECT_FALSE(host.isLoaded()) << "the window's events still arrive";
}

TEST(Wiring, RewiringStopsTheFirstWindowsEvents)
{
    ScriptedDesktop desktop;
    TestHostForm first;
    ctlZEVRAToolbarA& control = *first.toolbar();
    control.setParentForm(&first);
    TestHostForm second(TestHostForm::WithCloseButton);
    control.setParentForm(&second);
    // The second window is shown first and then loses the activation to the first, so that
    // activating it again near the end is a real change and raises Activate.
    showActive(second);
    showActive(first);
    desktop.clear();
    first.log.clear();

    // Keeps the keys off the control's own road, which still works in its container. Any reaction
    // to them would have to come through the first window's old connections.
    first.closeButton()->setFocus();
    press(first, Qt::Key_Escape);
    press(first, Qt::Key_E, Ctrl);
    QTest::mouseClick(&first, Qt::RightButton, Qt::NoModifier, bareSpot(first));
    first.closeButton()->click();
    EXPECT_TRUE(first.isLoaded());
    EXPECT_TRUE(second.isLoaded());
    EXPECT_TRUE(desktop.popups().empty());
    EXPECT_TRUE(desktop.mousePointerSets().empty());
    EXPECT_TRUE(first.log.isEmpty());
    // It keeps what the wiring gave it.
    EXPECT_EQ(first.KeyPreview(), platform::True);
    EXPECT_EQ(first.BackColor(), 0x8000000Fu);

    showActive(second);
    EXPECT_EQ(desktop.mousePointerSets(), std::vector<int>{1});
    second.closeButton()->click();
    EXPECT_FALSE(second.isLoaded());
}

// Wiring must replace the earlier connections even when the window is the same. Connections added
// on top would show here as two refreshes for one F5 and two popups for one click.
TEST(Wiring, TheSameWindowTwiceStillDeliversEachEventOnce)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    ctlZEVRAToolbarA& control = *host.toolbar();
    control.setParentForm(&host);
    control.setParentForm(&host);
    showActive(host);
    host.closeButton()->setFocus();
    press(host, Qt::Key_F5);
    EXPECT_EQ(befores(host.log), list({"OnBeforeActionRefresh"}));
    QTest::mouseClick(&host, Qt::RightButton, Qt::NoModifier, bareSpot(host));
    EXPECT_EQ(desktop.popups().size(), 1u);
}

TEST(Wiring, NoObjectUnwiresWithItsBoxesThenFailsAtTheCloseButton)
{
    ScriptedDesktop desktop;
    TestHostForm host;
    ctlZEVRAToolbarA& control = *host.toolbar();
    control.setParentForm(&host);
    control.setBackColor(SomeColor);
    showActive(host);
    desktop.clear();

    EXPECT_EQ(errorNumber([&] { control.setParentForm(nullptr); }), 91);
    EXPECT_EQ(control.ParentForm(), nullptr);
    // Three errors are boxed and passed over, and the fourth, at the close button, is thrown. A
    // second SetParentToolbar box is missing because the toolbar held from the first wiring can
    // still be coloured.
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"91>SetParentForm", "91>SetParentForm", "91>SetParentToolbar"}));
    EXPECT_EQ(control.BackColor(), InstanceColor) << "the instance held is recoloured";

    desktop.clear();
    host.closeButton()->setFocus();
    press(host, Qt::Key_Escape);
    EXPECT_TRUE(host.isLoaded());
    // The close button stays hooked, to a window that is none.
    host.closeButton()->click();
    // The click tries to unload a window that is null. The title has no routine name, since this
    // error comes from handling an event and not from a wiring step.
    EXPECT_EQ(titles(criticalBoxes(desktop)), list({"91"}));
    EXPECT_TRUE(host.isLoaded());

    // A control that was never wired holds no instance, so the colouring step fails as well and
    // the fourth box appears.
    ctlZEVRAToolbarA fresh;
    desktop.clear();
    EXPECT_EQ(errorNumber([&] { fresh.setParentForm(nullptr); }), 91);
    EXPECT_EQ(titles(criticalBoxes(desktop)),
              list({"91>SetParentForm", "91>SetParentForm", "91>SetParentToolbar", "91>SetParentToolbar"}));
}

} // namespace
