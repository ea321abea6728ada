// Commands of the toolbar: dispatch of buttons, button menus and popup items, the order
// of the before and after events, Cancel, the record moves and the two button states.
#include "toolbartesting.h"

#include "controls/commandbutton.h"
#include "platform/desktop.h"
#include "platform/form.h"

#include <functional>

using korvane::ctlZEVRAToolbarA;
using platform::MsgIcon;

namespace {

const QString GetRecord = QStringLiteral("GetRecord");

// One way to start a command, kept as plain data so that it can sit in a parameter table and run
// later on the test's own control. The kind decides which fields count: key for a button, key and
// menuKey for a button menu, itemArray and index for a popup item.
struct Trigger {
    enum Kind { Button, ButtonMenu, Item } kind;
    QString key;      // button key, or the button of a button menu
    QString menuKey;  // button-menu key
    // Stays null for the two button kinds, for which run() does not read it.
    const char* itemArray = nullptr;
    std::int16_t index = 0;

    void run(ctlZEVRAToolbarA& control) const
    {
        switch (kind) {
        case Button:
            clickButton(control, key);
            break;
        case ButtonMenu:
            chooseButtonMenu(control, key, menuKey);
            break;
        case Item:
            itemOf(control, itemArray, index).click();
            break;
        }
    }
};

Trigger button(const char* key) { return {Trigger::Button, QLatin1String(key), {}}; }
Trigger buttonMenu(const char* key, const char* menuKey)
{
    return {Trigger::ButtonMenu, QLatin1String(key), QLatin1String(menuKey)};
}
Trigger item(const char* array, std::int16_t index) { return {Trigger::Item, {}, {}, array, index}; }

// What one trigger must leave behind in the host's log and on the recordset.
struct EventCase {
    const char* name;
    Trigger trigger;
    bool editing;         // starts in the new/edit state (Save and Cancel enabled)
    QStringList events;   // the host's log, in order
    std::int64_t row;     // the recordset's row afterwards (it starts on row 2)
};

// Gives a list that can be compared whole with the host's log, so a missing, extra or misplaced
// event fails the test.
QStringList events(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QLatin1String(n);
    return out;
}

// GoogleTest builds a new fixture object for each table row, so a case starts without the events
// of the one before.
class EventOrder : public ToolbarHostTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventOrder, RaisesTheCommandsEventsAroundItsWork)
{
    const EventCase& c = GetParam();
    auto rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
    // Row 2 of rows 0 to 4 is a start from which each move ends somewhere else: First on 0,
    // Previous on 1, Next on 3, Last on 4. A command that should not move must leave 2.
    rs->MoveFirst();
    rs->MoveNext();
    rs->MoveNext();
    bind(rs);
    // Save and Cancel are disabled in the browse state, and a click on a disabled element raises
    // nothing, so their cases enter the new state first. This call itself adds nothing to the log.
    if (c.editing)
        control().SetControls_New();

    c.trigger.run(control());

    EXPECT_EQ(host.log, c.events);
    EXPECT_EQ(rs->currentRow(), c.row);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(desktop.beeps(), 0);
    // GetRecord in the expected log marks a record move. A move sets the mouse pointer exactly
    // once, to the arrow, and any other command here must not set it at all.
    const bool moved = c.events.contains(GetRecord);
    EXPECT_EQ(desktop.mousePointerSets(), moved ? std::vector<int>{platform::ArrowPointer} : std::vector<int>{});
    if (moved) {
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(host.received.size(), 1u);
        EXPECT_EQ(host.received[0].recordset, rs);
    }
}

// Button cases log the click before the command's own events, while popup items start straight
// with the before event. A click on the body of the action button runs Refresh. Commands that open
// a box are in RecordRoutes, and Close, item 14, has tests of its own. The lambda makes each name
// part of a test name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Commands, EventOrder,
    ::testing::Values(
        EventCase{"ButtonNew", button("new"), false, events({"OnToolbarButtonClick", "OnBeforeNew", "OnAfterNew"}), 2},
        EventCase{"ButtonSave", button("save"), true, events({"OnToolbarButtonClick", "OnBeforeSave", "OnAfterSave"}), 2},
        EventCase{"ButtonPrint", button("print"), false,
                  events({"OnToolbarButtonClick", "OnBeforePrint", "OnAfterPrint"}), 2},
        EventCase{"ButtonFirst", button("first"), false,
                  events({"OnToolbarButtonClick", "OnBeforeFirst", "GetRecord", "OnAfterFirst"}), 0},
        EventCase{"ButtonPrevious", button("previous"), false,
                  events({"OnToolbarButtonClick", "OnBeforePrevious", "GetRecord", "OnAfterPrevious"}), 1},
        EventCase{"ButtonNext", button("next"), false,
                  events({"OnToolbarButtonClick", "OnBeforeNext", "GetRecord", "OnAfterNext"}), 3},
        EventCase{"ButtonLast", button("last"), false,
                  events({"OnToolbarButtonClick", "OnBeforeLast", "GetRecord", "OnAfterLast"}), 4},
        EventCase{"ButtonActionBodyRefreshes", button("action"), false,
                  events({"OnToolbarButtonClick", "OnBeforeActionRefresh", "OnAfterActionRefresh"}), 2},
        EventCase{"ButtonCancel", button("cancel"), true,
                  events({"OnToolbarButtonClick", "OnBeforeCancel", "OnAfterCancel"}), 2},
        EventCase{"MenuRefresh", buttonMenu("action", "refresh"), false,
                  events({"OnToolbarButtonMenuClick", "OnBeforeActionRefresh", "OnAfterActionRefresh"}), 2},
        EventCase{"MenuEdit", buttonMenu("action", "edit"), false,
                  events({"OnToolbarButtonMenuClick", "OnBeforeActionEdit", "OnAfterActionEdit"}), 2},
        EventCase{"ItemNew", item("mnuPopUpItem", 1), false, events({"OnBeforeNew", "OnAfterNew"}), 2},
        EventCase{"ItemSave", item("mnuPopUpItem", 2), true, events({"OnBeforeSave", "OnAfterSave"}), 2},
        EventCase{"ItemPrint", item("mnuPopUpItem", 3), false, events({"OnBeforePrint", "OnAfterPrint"}), 2},
        EventCase{"ItemFirst", item("mnuPopUpItem", 5), false, events({"OnBeforeFirst", "GetRecord", "OnAfterFirst"}), 0},
        EventCase{"ItemPrevious", item("mnuPopUpItem", 6), false,
                  events({"OnBeforePrevious", "GetRecord", "OnAfterPrevious"}), 1},
        EventCase{"ItemNext", item("mnuPopUpItem", 7), false, events({"OnBeforeNext", "GetRecord", "OnAfterNext"}), 3},
        EventCase{"ItemLast", item("mnuPopUpItem", 8), false, events({"OnBeforeLast", "GetRecord", "OnAfterLast"}), 4},
        EventCase{"ItemCancel", item("mnuPopUpItem", 13), true, events({"OnBeforeCancel", "OnAfterCancel"}), 2},
        EventCase{"ItemRefresh", item("mnuPopUpAction", 1), false,
                  events({"OnBeforeActionRefresh", "OnAfterActionRefresh"}), 2},
        EventCase{"ItemEdit", item("mnuPopUpAction", 3), false, events({"OnBeforeActionEdit", "OnAfterActionEdit"}), 2},
        // Separators and sub-menu titles run nothing.
        EventCase{"ItemSeparator4", item("mnuPopUpItem", 4), false, {}, 2},
        EventCase{"ItemSeparator9", item("mnuPopUpItem", 9), false, {}, 2},
        EventCase{"ItemActionTitle", item("mnuPopUpItem", 10), false, {}, 2},
        EventCase{"ItemQueryTitle", item("mnuPopUpItem", 11), false, {}, 2},
        EventCase{"ItemSeparator12", item("mnuPopUpItem", 12), false, {}, 2}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The keys that lead to the record operations: each reaches its command, seen here by
// the command's before event and the box it shows first (an empty input ends Delete and
// Find; the Query command without a connection shows its notice).
struct RouteCase {
    const char* name;
    Trigger trigger;
    QStringList events;
    const char* firstBox;  // the title of the input box, or the text of the message box
    // Chooses how firstBox is read: true compares it with an input box's title, false with a
    // message box's text.
    bool input;
};

class RecordRoutes : public ToolbarHostTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RecordRoutes, ReachTheirCommands)
{
    const RouteCase& c = GetParam();
    // Queued before the trigger runs, since the input box is answered while the click is still in
    // progress and one without a queued text fails the test.
    if (c.input)
        desktop.queueInput(QString());
    c.trigger.run(control());
    EXPECT_EQ(host.log, c.events);
    if (c.input) {
        // Exactly one box must have come; the check is fatal because the next line reads the first
        // element.
        ASSERT_EQ(desktop.inputBoxes().size(), 1u);
        EXPECT_EQ(desktop.inputBoxes()[0].title, QLatin1String(c.firstBox));
    } else {
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.boxes()[0].text, QLatin1String(c.firstBox));
    }
}

// The expected logs differ in how a command ends early. Delete and Find stop at the cancelled
// input and raise no after event, while Query raises OnAfterQueryQuery even though it only showed
// its notice. A click on the body of the query button takes the same route as its first menu
// entry.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecordRoutes,
    ::testing::Values(
        RouteCase{"ButtonQueryBody", button("query"),
                  events({"OnToolbarButtonClick", "OnBeforeQueryQuery", "OnAfterQueryQuery"}),
                  "No DBConnection passed to User Control", false},
        RouteCase{"MenuQueryQuery", buttonMenu("query", "queryquery"),
                  events({"OnToolbarButtonMenuClick", "OnBeforeQueryQuery", "OnAfterQueryQuery"}),
                  "No DBConnection passed to User Control", false},
        RouteCase{"MenuFind", buttonMenu("query", "find"), events({"OnToolbarButtonMenuClick", "OnBeforeQueryFind"}),
                  "Find...", true},
        RouteCase{"MenuDelete", buttonMenu("action", "delete"),
                  events({"OnToolbarButtonMenuClick", "OnBeforeActionDelete"}), "Delete...", true},
        RouteCase{"ItemDelete", item("mnuPopUpAction", 2), events({"OnBeforeActionDelete"}), "Delete...", true},
        RouteCase{"ItemQuery", item("mnuPopupQuery", 1), events({"OnBeforeQueryQuery", "OnAfterQueryQuery"}),
                  "No DBConnection passed to User Control", false},
        RouteCase{"ItemFind", item("mnuPopupQuery", 2), events({"OnBeforeQueryFind"}), "Find...", true}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// Button 14 is the one whose tooltip reads "Reserved". It is enabled and can be clicked, but no
// command is behind it, so the toolbar's general click event is all that may reach the log.
TEST_F(ToolbarHostTest, ButtonFourteenRaisesOnlyItsClick)
{
    clickButton(control(), 14);
    EXPECT_EQ(host.log, QStringList{QStringLiteral("OnToolbarButtonClick")});
}

TEST_F(ToolbarHostTest, TheClickEventCarriesTheButtonAndTheMenuEventTheEntry)
{
    platform::ToolbarButton* clicked = nullptr;
    platform::ToolbarButtonMenu* chosen = nullptr;
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnToolbarButtonClick,
                     [&](platform::ToolbarButton* b) { clicked = b; });
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnToolbarButtonMenuClick,
                     [&](platform::ToolbarButtonMenu* m) { chosen = m; });
    clickButton(control(), QStringLiteral("print"));
    chooseButtonMenu(control(), QStringLiteral("action"), QStringLiteral("edit"));
    // Indexes count from 1: print is button 3, and edit is the third entry of button 10. Comparing
    // pointers demands the toolbar's own objects, not merely ones with equal keys.
    EXPECT_EQ(clicked, toolbarOf(control()).Buttons(3));
    EXPECT_EQ(chosen, toolbarOf(control()).Buttons(10)->ButtonMenus(3));
}

// Keys are compared whole and with their case: a key that differs only in case runs nothing.
TEST_F(ToolbarHostTest, KeysThatDifferOnlyInCaseRunNothing)
{
    // Button 14 runs no command by itself, so with a new key on it a command could only start
    // because that key matched.
    platform::ToolbarButton* spare = toolbarOf(control()).Buttons(14);
    // The last two values, "new " and "next2", begin with a real key and would expose a comparison
    // that trims or looks only at the start.
    for (const char* key : {"New", "SAVE", "Print", "First", "Previous", "NEXT", "Last", "Action", "Query", "Cancel",
                            "new ", "next2"}) {
        host.log.clear();
        spare->setKey(QLatin1String(key));
        clickButton(control(), 14);
        EXPECT_EQ(host.log, QStringList{QStringLiteral("OnToolbarButtonClick")}) << key;
    }
    // "query" is a real key, but of a button. The menu entry's key is "queryquery", so as an entry
    // key "query" must run nothing either.
    for (const char* key : {"Refresh", "DELETE", "Edit", "QueryQuery", "Find", "query"}) {
        host.log.clear();
        platform::ToolbarButtonMenu* entry = spare->AddButtonMenu(QLatin1String(key), QLatin1String(key));
        // Raised directly instead of through a click on the menu, so that only the lookup of the
        // entry's key is tested.
        emit toolbarOf(control()).ButtonMenuClick(entry);
        EXPECT_EQ(host.log, QStringList{QStringLiteral("OnToolbarButtonMenuClick")}) << key;
    }
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_TRUE(desktop.inputBoxes().empty());
}

// --- Cancel ---

class PrintCancel : public ToolbarHostTest, public ::testing::WithParamInterface<std::int16_t> {};

// The host writes the scripted value into Cancel while OnBeforePrint is being raised. Only -1
// counts as cancelled: 1, 2, -2 and 32767 are non-zero too, yet OnAfterPrint must still come. A
// plain non-zero test in the toolbar would therefore fail four of the six cases.
TEST_P(PrintCancel, OnlyTrueSkipsOnAfterPrint)
{
    host.cancelReplies[QStringLiteral("OnBeforePrint")] = GetParam();
    clickButton(control(), QStringLiteral("print"));
    const QStringList expected = GetParam() == -1
        ? events({"OnToolbarButtonClick", "OnBeforePrint"})
        : events({"OnToolbarButtonClick", "OnBeforePrint", "OnAfterPrint"});
    EXPECT_EQ(host.log, expected);
}

INSTANTIATE_TEST_SUITE_P(Values, PrintCancel, ::testing::Values(0, 1, 2, -1, -2, 32767));

// The first and last log entries of a command and the way to start it. The trigger has to be a
// popup item: a button would log OnToolbarButtonClick first and fail the check on the first entry.
struct CancelIgnored {
    const char* before;
    const char* after;
    Trigger trigger;
    bool editing;
};

class CancelIgnoredCase : public ToolbarHostTest, public ::testing::WithParamInterface<CancelIgnored> {};

TEST_P(CancelIgnoredCase, EveryOtherCommandGoesOn)
{
    const CancelIgnored& c = GetParam();
    auto rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
    // One step from the first row gives Previous as well as Next a row to go to.
    rs->MoveNext();
    bind(rs);
    if (c.editing)
        control().SetControls_New();
    // The same -1 that makes Print skip its after event; the commands in this table must finish
    // regardless.
    host.cancelReplies[QLatin1String(c.before)] = -1;

    c.trigger.run(control());

    // Only the ends of the log are compared, because the moves also have GetRecord in between and
    // the other commands do not.
    EXPECT_EQ(host.log.first(), QLatin1String(c.before));
    EXPECT_EQ(host.log.last(), QLatin1String(c.after));
    EXPECT_TRUE(desktop.boxes().empty());
}

// Print is not listed because it does obey Cancel, as PrintCancel shows.
INSTANTIATE_TEST_SUITE_P(
    Commands, CancelIgnoredCase,
    ::testing::Values(CancelIgnored{"OnBeforeNew", "OnAfterNew", item("mnuPopUpItem", 1), false},
                      CancelIgnored{"OnBeforeSave", "OnAfterSave", item("mnuPopUpItem", 2), true},
                      CancelIgnored{"OnBeforeFirst", "OnAfterFirst", item("mnuPopUpItem", 5), false},
                      CancelIgnored{"OnBeforePrevious", "OnAfterPrevious", item("mnuPopUpItem", 6), false},
                      CancelIgnored{"OnBeforeNext", "OnAfterNext", item("mnuPopUpItem", 7), false},
                      CancelIgnored{"OnBeforeLast", "OnAfterLast", item("mnuPopUpItem", 8), false},
                      CancelIgnored{"OnBeforeCancel", "OnAfterCancel", item("mnuPopUpItem", 13), true},
                      CancelIgnored{"OnBeforeActionRefresh", "OnAfterActionRefresh", item("mnuPopUpAction", 1), false},
                      CancelIgnored{"OnBeforeActionEdit", "OnAfterActionEdit", item("mnuPopUpAction", 3), false}));

// Button 1 is New and button 2 is Save. In the browse state New is on and Save off, so finding
// them the other way round proves that the state changed although the host asked to cancel.
TEST_F(ToolbarHostTest, CancelledNewStillEntersTheNewState)
{
    host.cancelReplies[QStringLiteral("OnBeforeNew")] = -1;
    clickButton(control(), QStringLiteral("new"));
    EXPECT_EQ(toolbarOf(control()).Buttons(2)->Enabled(), platform::True);
    EXPECT_EQ(toolbarOf(control()).Buttons(1)->Enabled(), platform::False);
}

// --- button states ---

// Expected Enabled by one-based index, browse state; the new/edit state is the inverse
// except for the untouched elements.
struct StateRow {
    int index;
    // False for the three separators and for element 14, whose Enabled neither state change
    // writes.
    bool touched;
    platform::Boolean browse;
};

// One table serves both the toolbar buttons and mnuPopUpItem, whose numbers run in parallel: 5 is
// First in both, for example. They part only at 14, which is the reserved button on the toolbar
// but Close in the menu. In the browse state just 2 (Save) and 13 (Cancel) are off.
constexpr StateRow buttonRows[] = {
    {1, true, -1},  {2, true, 0},   {3, true, -1},  {4, false, -1},  {5, true, -1},
    {6, true, -1},  {7, true, -1},  {8, true, -1},  {9, false, -1},  {10, true, -1},
    {11, true, -1}, {12, false, -1}, {13, true, 0}, {14, false, -1},
};

// Maps True to False and every other value to True, which is enough for the -1 and 0 used in the
// table.
platform::Boolean inverse(platform::Boolean b) { return b == platform::True ? platform::False : platform::True; }

// Compares the toolbar and the popup menu with one of the two states. A touched row flips while
// editing, so row 1 goes from -1 to 0 and row 2 from 0 to -1; an untouched row keeps its browse
// value, as row 4 keeps -1. The checks are not fatal, so one run reports each element that is
// wrong.
void expectState(ctlZEVRAToolbarA& control, bool editing)
{
    platform::Toolbar& toolbar = toolbarOf(control);
    for (const StateRow& row : buttonRows) {
        const platform::Boolean expected = editing && row.touched ? inverse(row.browse) : row.browse;
        EXPECT_EQ(toolbar.Buttons(row.index)->Enabled(), expected) << "button " << row.index;
        EXPECT_EQ(itemOf(control, "mnuPopUpItem", std::int16_t(row.index)).Enabled(), expected)
            << "mnuPopUpItem " << row.index;
    }
    // The three entries under Action and the two under Query switch together with their titles, in
    // the toolbar's drop-downs as well as in the popup's sub-menus.
    const platform::Boolean drop = editing ? platform::False : platform::True;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(toolbar.Buttons(10)->ButtonMenus(i)->Enabled(), drop) << "action menu " << i;
        EXPECT_EQ(itemOf(control, "mnuPopUpAction", std::int16_t(i)).Enabled(), drop) << "mnuPopUpAction " << i;
    }
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(toolbar.Buttons(11)->ButtonMenus(i)->Enabled(), drop) << "query menu " << i;
        EXPECT_EQ(itemOf(control, "mnuPopupQuery", std::int16_t(i)).Enabled(), drop) << "mnuPopupQuery " << i;
    }
    // The root is enabled in both states, so the menu can still offer Save and Cancel while
    // editing.
    EXPECT_EQ(popupOf(control).Enabled(), platform::True);
}

// No host or state call comes first, so the browse state has to come from the control's
// construction.
TEST(ButtonStates, ANewControlIsInTheBrowseState)
{
    ctlZEVRAToolbarA control;
    expectState(control, false);
}

// Each call is made twice because the states are written outright. A version that toggled Enabled
// would pass the first check and fail the second.
TEST(ButtonStates, NewAndCancelWriteTheTwoStatesAndRepeatingChangesNothing)
{
    ctlZEVRAToolbarA control;
    control.SetControls_New();
    expectState(control, true);
    control.SetControls_New();
    expectState(control, true);
    control.SetControls_Cancel();
    expectState(control, false);
    control.SetControls_Cancel();
    expectState(control, false);
}

// Element 14 starts enabled, so it is switched off here to hold a value that neither state uses
// for it. If New or Cancel wrote the element, the 0 would turn back into -1.
TEST(ButtonStates, UntouchedElementsKeepWhatTheyHold)
{
    ctlZEVRAToolbarA control;
    toolbarOf(control).Buttons(14)->setEnabled(platform::False);
    itemOf(control, "mnuPopUpItem", 14).setEnabled(platform::False);
    control.SetControls_New();
    control.SetControls_Cancel();
    EXPECT_EQ(toolbarOf(control).Buttons(14)->Enabled(), platform::False);
    EXPECT_EQ(itemOf(control, "mnuPopUpItem", 14).Enabled(), platform::False);
}

// The onEvent hook runs inside each event, so the suffix tells the state at that very moment, with
// the Enabled of Save as the marker. New and Edit must switch between their before and after
// events, Save must change nothing, and Cancel must be back in browse by its after event.
TEST_F(ToolbarHostTest, NewAndEditEnterTheNewStateBetweenTheirEventsAndCancelLeavesIt)
{
    QStringList seen;
    host.onEvent = [&](const QString& event) {
        const bool editing = toolbarOf(control()).Buttons(2)->Enabled() == platform::True;
        seen << event + (editing ? QStringLiteral(":edit") : QStringLiteral(":browse"));
    };
    // The order matters, since a disabled element cannot be clicked: Save and Cancel work only
    // because New came first, and Edit only because Cancel has returned to the browse state.
    clickButton(control(), QStringLiteral("new"));
    clickButton(control(), QStringLiteral("save"));
    clickButton(control(), QStringLiteral("cancel"));
    chooseButtonMenu(control(), QStringLiteral("action"), QStringLiteral("edit"));
    const QStringList expected = events({"OnToolbarButtonClick:browse", "OnBeforeNew:browse", "OnAfterNew:edit",
                                         "OnToolbarButtonClick:edit", "OnBeforeSave:edit", "OnAfterSave:edit",
                                         "OnToolbarButtonClick:edit", "OnBeforeCancel:edit", "OnAfterCancel:browse",
                                         "OnToolbarButtonMenuClick:browse", "OnBeforeActionEdit:browse",
                                         "OnAfterActionEdit:edit"});
    EXPECT_EQ(seen, expected);
}

TEST_F(ToolbarHostTest, TheStateGatesClicksOnlyThroughEnabled)
{
    // Browse: Save and Cancel cannot be clicked; new/edit: only Save and Cancel.
    clickButton(control(), QStringLiteral("save"));
    clickButton(control(), QStringLiteral("cancel"));
    // Not even OnToolbarButtonClick may appear, because a disabled button raises no click at all.
    EXPECT_TRUE(host.log.isEmpty());
    control().SetControls_New();
    for (const char* key : {"new", "print", "first", "previous", "next", "last", "action", "query"})
        clickButton(control(), QLatin1String(key));
    EXPECT_TRUE(host.log.isEmpty());
}

// The handler puts the control into the browse state in the middle of the command. New writes its
// own state after OnBeforeNew has returned, so the new state must win.
TEST_F(ToolbarHostTest, AHostHandlerThatCallsCancelInOnBeforeNewIsOverridden)
{
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnBeforeNew, &host,
                     [this](std::int16_t&) { control().SetControls_Cancel(); });
    clickButton(control(), QStringLiteral("new"));
    expectState(control(), true);
}

// --- the popup menu and Close ---

TEST_F(ToolbarHostTest, ThePopupMenuRunsTheChosenCommand)
{
    // The Next command needs a recordset; without one it would stop with an error box before
    // GetRecord.
    bind(openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset));
    // Each ShowPopupMenu call uses up one queued choice, so two are queued for the two calls. The
    // second goes through the Action title, whose own Click fires as it opens but runs no command,
    // and so it leaves no entry in the log.
    desktop.queuePopupChoice({QStringLiteral("Nex&t")});
    desktop.queuePopupChoice({QStringLiteral("&Action"), QStringLiteral("&Refresh")});
    control().ShowPopupMenu();
    control().ShowPopupMenu();
    EXPECT_EQ(host.log, events({"OnBeforeNext", "GetRecord", "OnAfterNext", "OnBeforeActionRefresh",
                                "OnAfterActionRefresh"}));
    ASSERT_EQ(desktop.popups().size(), 2u);
    EXPECT_EQ(desktop.popups()[0].menuName, QStringLiteral("mnuPopUp"));
}

// The rows follow the order in which the menu shows its entries, each sub-menu's entries coming
// right after its title. Captions include the "&", and a test that queues a popup choice has to
// spell them the same way, so a changed caption breaks those tests too.
TEST_F(ToolbarHostTest, ThePopupMenuShowsTheDesignCaptionsAndShortcuts)
{
    const struct {
        const char* array;
        std::int16_t index;
        const char* caption;
        const char* shortcut;
    } rows[] = {
        {"mnuPopUpItem", 1, "&New", "Ctrl+N"},      {"mnuPopUpItem", 2, "&Save", "Ctrl+S"},
        {"mnuPopUpItem", 3, "&Print", "Ctrl+P"},    {"mnuPopUpItem", 4, "-", ""},
        {"mnuPopUpItem", 5, "F&irst", "Ctrl+I"},    {"mnuPopUpItem", 6, "Previo&us", "Ctrl+U"},
        {"mnuPopUpItem", 7, "Nex&t", "Ctrl+T"},     {"mnuPopUpItem", 8, "&Last", "Ctrl+L"},
        {"mnuPopUpItem", 9, "-", ""},               {"mnuPopUpItem", 10, "&Action", ""},
        {"mnuPopUpAction", 1, "&Refresh", "F5"},    {"mnuPopUpAction", 2, "&Delete", "Ctrl+D"},
        {"mnuPopUpAction", 3, "&Edit", ""},         {"mnuPopUpItem", 11, "&Query", ""},
        {"mnuPopupQuery", 1, "&Query", "Ctrl+Q"},   {"mnuPopupQuery", 2, "&Find", "Ctrl+F"},
        {"mnuPopUpItem", 12, "-", ""},              {"mnuPopUpItem", 13, "Canc&el", "Ctrl+E"},
        {"mnuPopUpItem", 14, "Cl&ose", "Ctrl+O"},
    };
    EXPECT_EQ(popupOf(control()).Caption(), QStringLiteral("&Popup"));
    for (const auto& row : rows) {
        platform::Menu& element = itemOf(control(), row.array, row.index);
        EXPECT_EQ(element.Caption(), QLatin1String(row.caption)) << row.array << row.index;
        EXPECT_EQ(element.ShortcutText(), QLatin1String(row.shortcut)) << row.array << row.index;
    }
    // The table checks only the entries it names, so the counts are there to catch one too many in
    // a sub-menu.
    EXPECT_EQ(itemOf(control(), "mnuPopUpItem", 10).children().size(), 3u);
    EXPECT_EQ(itemOf(control(), "mnuPopUpItem", 11).children().size(), 2u);
}

TEST_F(ToolbarHostTest, TheToolbarHasTheDesignButtons)
{
    const struct {
        const char* key;
        std::int16_t style;
        const char* toolTip;
    } rows[] = {
        {"new", 0, "Click here to Add New record."},         {"save", 0, "Click here to Update record."},
        {"print", 0, "Click here to Print current record."}, {"", 3, ""},
        {"first", 0, "Click here to Go To First record."},   {"previous", 0, "Click here to Go To Previous record."},
        {"next", 0, "Click here to Go To Next record."},     {"last", 0, "Click here to Go To Last record."},
        {"", 3, ""},                                         {"action", 5, "Click here to perform action."},
        {"query", 5, "Click here for query."},               {"", 3, ""},
        {"cancel", 0, "Click here to cancel."},              {"", 0, "Reserved"},
    };
    platform::Toolbar& toolbar = toolbarOf(control());
    // Fatal, since the loop below asks for buttons 1 to 14 by number.
    ASSERT_EQ(toolbar.ButtonCount(), 14);
    for (int i = 1; i <= 14; ++i) {
        // Buttons count from 1 and the array from 0, so button 10 is compared with rows[9], the
        // action button.
        const auto& row = rows[i - 1];
        EXPECT_EQ(toolbar.Buttons(i)->Key(), QLatin1String(row.key)) << i;
        EXPECT_EQ(toolbar.Buttons(i)->Style(), row.style) << i;
        EXPECT_EQ(toolbar.Buttons(i)->ToolTipText(), QLatin1String(row.toolTip)) << i;
    }
    // The button menus have texts of their own: the first entry under the query button reads
    // "Query", without the "&" of its counterpart in the popup menu.
    const struct {
        int button;
        int index;
        const char* text;
        const char* key;
    } menus[] = {{10, 1, "&Refresh", "refresh"}, {10, 2, "&Delete", "delete"}, {10, 3, "&Edit", "edit"},
                 {11, 1, "Query", "queryquery"}, {11, 2, "&Find", "find"}};
    EXPECT_EQ(toolbar.Buttons(10)->ButtonMenuCount(), 3);
    EXPECT_EQ(toolbar.Buttons(11)->ButtonMenuCount(), 2);
    for (const auto& m : menus) {
        EXPECT_EQ(toolbar.Buttons(m.button)->ButtonMenus(m.index)->Text(), QLatin1String(m.text));
        EXPECT_EQ(toolbar.Buttons(m.button)->ButtonMenus(m.index)->Key(), QLatin1String(m.key));
    }
}

TEST_F(ToolbarHostTest, CloseUnloadsTheContainingWindowWithoutEvents)
{
    // Loaded first, so that the check after the click proves that Close unloaded the window and
    // not that it never was loaded.
    host.Load();
    itemOf(control(), "mnuPopUpItem", 14).click();
    EXPECT_FALSE(host.isLoaded());
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_TRUE(desktop.boxes().empty());
}

// Close must act on the window that holds the toolbar, whatever ParentForm says. In the first half
// ParentForm points to the other window, which has to stay loaded; in the second half it is not
// set, and the containing window must still go.
TEST(Close, ClosesTheContainerEvenWhenParentFormIsAnotherWindowOrNone)
{
    ScriptedDesktop desktop;
    TestHostForm container;
    TestHostForm other;
    container.Load();
    other.Load();
    container.toolbar()->setParentForm(&other);
    container.toolbar()->SetControls_New();  // Close works in both states
    itemOf(*container.toolbar(), "mnuPopUpItem", 14).click();
    EXPECT_FALSE(container.isLoaded());
    EXPECT_TRUE(other.isLoaded());

    TestHostForm unbound;
    unbound.Load();
    itemOf(*unbound.toolbar(), "mnuPopUpItem", 14).click();
    EXPECT_FALSE(unbound.isLoaded());
}

// --- record moves ---

enum class Start { Row2, FirstRow, LastRow, Bof, Eof, AsOpened };
// Selects the query and cursor in the test: Counted and Empty open a keyset cursor, Uncounted a
// forward-only one. The cases expect only a counted recordset with rows to be brought back from
// beyond its ends.
enum class Source { Counted, Empty, Uncounted };

// One move from one start and where it must end. Items has rows 0 to 4, so 5 means EOF there. The
// empty table has a row count of 0, so a row of 0 in its cases is the end position and not a
// record.
struct MoveCase {
    const char* name;
    Source source;
    Start start;
    std::int16_t item;   // mnuPopUpItem index: 5 First, 6 Previous, 7 Next, 8 Last
    int beeps;
    std::int64_t row;    // afterwards; -1 BOF, row count EOF
    std::int32_t error;  // the error box's number, 0 for none
};

class RecordMoves : public ToolbarHostTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RecordMoves, MoveBeepAndCorrectAsTheRecordsetReports)
{
    const MoveCase& c = GetParam();
    const char* sql = c.source == Source::Empty ? "SELECT * FROM Empty" : "SELECT * FROM Items ORDER BY ItemID";
    // The uncounted cases also move backwards and to the last row, so they rely on this recordset
    // allowing that with a forward-only cursor.
    auto rs = openItems(db, sql, c.source == Source::Uncounted ? ado::adOpenForwardOnly : ado::adOpenKeyset);
    // These moves go straight to the recordset and not through the toolbar, so they add nothing to
    // the host's log or to the count of beeps.
    switch (c.start) {
    case Start::Row2:
        rs->MoveFirst();
        rs->MoveNext();
        rs->MoveNext();
        break;
    case Start::FirstRow:
        rs->MoveFirst();
        break;
    case Start::LastRow:
        rs->MoveLast();
        break;
    case Start::Bof:
        rs->MoveFirst();
        rs->MovePrevious();
        break;
    case Start::Eof:
        rs->MoveLast();
        rs->MoveNext();
        break;
    // Used for the empty table, where First and Last fail, as the last two cases show, so that the
    // other starts cannot be set up.
    case Start::AsOpened:
        break;
    }
    bind(rs);
    // Kept for the failing moves, which must leave the position as it was.
    const std::int64_t before = rs->currentRow();

    itemOf(control(), "mnuPopUpItem", c.item).click();

    // Indexed by the menu item's number, with blanks for 0 to 4, which are not moves. Item 6 gives
    // "OnBeforePrevious" and "OnAfterPrevious".
    static const char* const names[] = {"", "", "", "", "", "First", "Previous", "Next", "Last"};
    const QString beforeEvent = QStringLiteral("OnBefore") + QLatin1String(names[c.item]);
    const QString afterEvent = QStringLiteral("OnAfter") + QLatin1String(names[c.item]);
    EXPECT_EQ(desktop.beeps(), c.beeps);
    // An error ends the command at once: the before event is logged, but GetRecord, the after
    // event and the setting of the mouse pointer do not follow. The box carries the error number
    // as its title.
    if (c.error) {
        EXPECT_EQ(host.log, QStringList{beforeEvent});
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.boxes()[0].title, QString::number(c.error));
        EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(desktop.mousePointerSets().empty());
        EXPECT_EQ(rs->currentRow(), before);
    } else {
        EXPECT_EQ(host.log, (QStringList{beforeEvent, GetRecord, afterEvent}));
        EXPECT_TRUE(desktop.boxes().empty());
        ASSERT_EQ(host.received.size(), 1u);
        // The host must be shown the corrected position. In CountedNextPastTheEnd GetRecord has to
        // see row 4 and not 5, so stepping back from EOF must come before the call.
        EXPECT_EQ(host.received[0].row, c.row);
        EXPECT_EQ(rs->currentRow(), c.row);
        EXPECT_EQ(desktop.mousePointerSets(), std::vector<int>{platform::ArrowPointer});
    }
}

// Next from row 4 of a counted recordset reaches EOF at 5, beeps once and goes back to 4; an
// uncounted one stays on 5 without a beep. The start mirrors this with rows 0 and -1. Starting
// already beyond an end gives the same result as running past it. On the empty table Next and
// Previous neither beep nor fail, while First and Last end in error 3021.
INSTANTIATE_TEST_SUITE_P(
    Moves, RecordMoves,
    ::testing::Values(
        MoveCase{"CountedFirst", Source::Counted, Start::Row2, 5, 0, 0, 0},
        MoveCase{"CountedLast", Source::Counted, Start::Row2, 8, 0, 4, 0},
        MoveCase{"CountedNext", Source::Counted, Start::Row2, 7, 0, 3, 0},
        MoveCase{"CountedPrevious", Source::Counted, Start::Row2, 6, 0, 1, 0},
        MoveCase{"CountedNextPastTheEnd", Source::Counted, Start::LastRow, 7, 1, 4, 0},
        MoveCase{"CountedNextAtEof", Source::Counted, Start::Eof, 7, 1, 4, 0},
        MoveCase{"CountedPreviousPastTheStart", Source::Counted, Start::FirstRow, 6, 1, 0, 0},
        MoveCase{"CountedPreviousAtBof", Source::Counted, Start::Bof, 6, 1, 0, 0},
        MoveCase{"UncountedNextPastTheEndStaysAtEof", Source::Uncounted, Start::LastRow, 7, 0, 5, 0},
        MoveCase{"UncountedNextAtEof", Source::Uncounted, Start::Eof, 7, 0, 5, 0},
        MoveCase{"UncountedPreviousPastTheStartStaysAtBof", Source::Uncounted, Start::FirstRow, 6, 0, -1, 0},
        MoveCase{"UncountedPreviousAtBof", Source::Uncounted, Start::Bof, 6, 0, -1, 0},
        MoveCase{"UncountedFirst", Source::Uncounted, Start::LastRow, 5, 0, 0, 0},
        MoveCase{"UncountedLast", Source::Uncounted, Start::FirstRow, 8, 0, 4, 0},
        MoveCase{"EmptyNext", Source::Empty, Start::AsOpened, 7, 0, 0, 0},
        MoveCase{"EmptyPrevious", Source::Empty, Start::AsOpened, 6, 0, 0, 0},
        MoveCase{"EmptyFirstFails", Source::Empty, Start::AsOpened, 5, 0, 0, 3021},
        MoveCase{"EmptyLastFails", Source::Empty, Start::AsOpened, 8, 0, 0, 3021}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// With no recordset bound, each of the four moves raises its before event and then shows error 91.
// GetRecord must not be reached.
TEST_F(ToolbarHostTest, AMoveWithoutARecordsetFailsAfterItsBeforeEvent)
{
    for (std::int16_t index : {5, 6, 7, 8}) {
        // Both records are emptied on each pass, so the counts below cover this move alone.
        desktop.clear();
        host.log.clear();
        itemOf(control(), "mnuPopUpItem", index).click();
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(host.log.size(), 1) << index;
        EXPECT_TRUE(host.log[0].startsWith(QStringLiteral("OnBefore")));
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("91"));
        EXPECT_TRUE(host.received.empty());
    }
}

// During GetRecord the host replaces the recordset through its reference parameter, yet the
// control must still hold the one that was bound. That works only when the toolbar passes a copy
// of its pointer. The swap must not keep the command from reaching its after event either.
TEST_F(ToolbarHostTest, GetRecordGetsItsOwnReference)
{
    auto rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
    bind(rs);
    host.replaceWith = openItems(db, "SELECT * FROM Empty", ado::adOpenKeyset);
    clickButton(control(), QStringLiteral("next"));
    EXPECT_EQ(control().DBRecordset(), rs);
    EXPECT_EQ(host.log.last(), QStringLiteral("OnAfterNext"));
}

// An error thrown by the host must not escape from the click. The toolbar shows it in a box, with
// the number as title and the description as text, and leaves out OnAfterNext.
TEST_F(ToolbarHostTest, AnErrorInGetRecordEndsTheMoveAfterIt)
{
    auto rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
    bind(rs);
    host.getRecordError = platform::Error(5001, QStringLiteral("The host could not show it"));
    clickButton(control(), QStringLiteral("next"));
    EXPECT_EQ(host.log, events({"OnToolbarButtonClick", "OnBeforeNext", "GetRecord"}));
    // The move is not undone: the recordset opened on row 0, went to 1 and stays there.
    EXPECT_EQ(rs->currentRow(), 1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("5001"));
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("The host could not show it"));
    EXPECT_TRUE(desktop.mousePointerSets().empty());
}

// What a window needs for the ParentForm wiring: the toolbar instance and the close button.
ctlZEVRAToolbarA* wirableToolbarOn(platform::Form& window)
{
    // The window is the Qt parent of both children and deletes them, so the returned pointer is
    // good only as long as the window lives. The object names match those that TestHostForm gives
    // its own children.
    auto* close = new platform::CommandButton(QStringLiteral("Close"), &window);
    close->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    auto* control = new ctlZEVRAToolbarA(&window);
    control->setObjectName(QStringLiteral("ctlZEVRAToolbarA1"));
    return control;
}

// Next is run twice on a window that cannot show the record. Each time the move itself holds,
// taking the row from 0 to 1 and then to 2, and only the call after it fails: with 91 while no
// ParentForm is set, with 438 when the window has no GetRecord. OnAfterNext must not come in
// either case, so afters stays 0.
TEST(GetRecord, AWindowWithoutGetRecordOrNoWindowFailsAfterTheMove)
{
    ScriptedDesktop desktop;
    SqliteFixture db{QLatin1String(itemsSql())};
    platform::Form bare;
    auto* control = wirableToolbarOn(bare);
    int afters = 0;
    QObject::connect(control, &ctlZEVRAToolbarA::OnAfterNext, [&] { ++afters; });
    auto rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
    control->setDBRecordset(rs);

    itemOf(*control, "mnuPopUpItem", 7).click();  // ParentForm not set
    EXPECT_EQ(rs->currentRow(), 1);
    control->setParentForm(&bare);
    itemOf(*control, "mnuPopUpItem", 7).click();  // a window without GetRecord
    EXPECT_EQ(rs->currentRow(), 2);

    EXPECT_EQ(afters, 0);
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("91"));
    EXPECT_EQ(desktop.boxes()[1].title, QStringLiteral("438"));
    EXPECT_TRUE(desktop.mousePointerSets().empty());
}

// A host whose GetRecord takes something else than a recordset.
class WrongGetRecordHost : public platform::Form {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method visible by name at run time, although its parameter is of the
    // wrong type. Classes with Q_OBJECT in a source file also need the .moc include at the end, or
    // their meta-object code is missing at link time.
    Q_INVOKABLE void GetRecord(const QString& text) { received = text; }
    // Starts with a marker text, so that a call with an empty string can be told from no call at
    // all.
    QString received = QStringLiteral("untouched");
};

// GetRecord exists here, so the error must be 13 and not the 438 of a window without one. The
// method must not be entered with a converted or empty argument, which the unchanged marker text
// proves.
TEST(GetRecord, OneOfAnotherTypeIsATypeMismatch)
{
    ScriptedDesktop desktop;
    SqliteFixture db{QLatin1String(itemsSql())};
    WrongGetRecordHost host;
    auto* control = wirableToolbarOn(host);
    control->setParentForm(&host);
    control->setDBRecordset(openItems(db, "SELECT * FROM Items", ado::adOpenKeyset));
    itemOf(*control, "mnuPopUpItem", 8).click();
    EXPECT_EQ(host.received, QStringLiteral("untouched"));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("13"));
}

// A host whose GetRecord takes the recordset by value.
class ByValueHost : public platform::Form {
    Q_OBJECT
public:
    Q_INVOKABLE void GetRecord(std::shared_ptr<ado::Recordset> rs) { received = rs; }
    std::shared_ptr<ado::Recordset> received;
};

// A host may declare the parameter by value as well as by reference, the form that TestHostForm
// uses. The toolbar must accept both and hand over the very recordset that was bound, without
// showing an error.
TEST(GetRecord, OneThatTakesTheRecordsetByValueIsCalled)
{
    ScriptedDesktop desktop;
    SqliteFixture db{QLatin1String(itemsSql())};
    ByValueHost host;
    auto* control = wirableToolbarOn(host);
    control->setParentForm(&host);
    auto rs = openItems(db, "SELECT * FROM Items", ado::adOpenKeyset);
    control->setDBRecordset(rs);
    itemOf(*control, "mnuPopUpItem", 8).click();
    EXPECT_EQ(host.received, rs);
    EXPECT_TRUE(desktop.boxes().empty());
}

} // namespace

#include "test_commands.moc"
