// Record operations of the toolbar on a real SQLite file: Delete and Find by a bound key
// value, FindPrimaryKey, DBRecordsetSQL, DBRSSelectAll, DBRSRequery, and the hand-over to
// and from the query window driven through the scripted desktop.
#include "toolbartesting.h"

#include "querywindow/frmquerya.h"

#include "ado/enums.h"
#include "controls/commandbutton.h"
#include "controls/listview.h"
#include "controls/recordview.h"
#include "platform/desktop.h"
#include "platform/form.h"

#include "platform/qtdesktop.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

using korvane::ctlZEVRAToolbarA;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::Variant;

namespace {

// Tags.Tag has no declared type, so SQLite converts nothing in the comparison: a key
// bound as a number matches only numbers, one bound as text only texts.
const char* recordsSql()
{
    // The doubled quote is SQL's escape, so the stored text is O'Brien. Nine stands in two rows
    // because Tag is not unique: one key can reach several rows. In Stock, only nut has Qty 0, so
    // "Qty > 0" leaves bolt, washer and screw, with prices 2.5, 0.5 and 4.0.
    return "CREATE TABLE Tags(Tag, Name TEXT);"
           "INSERT INTO Tags VALUES (42, 'int 42'), ('42', 'text 42'), ('A-17', 'a17'), ('O''Brien', 'obrien'),"
           " ('1 OR 1=1', 'injection'), (9, 'nine a'), (9, 'nine b'), (4.5, 'four and a half'),"
           " (3000000000, 'three billion');"
           "CREATE TABLE Stock(ItemID INTEGER PRIMARY KEY, Name TEXT, Price DOUBLE, Qty INTEGER);"
           "INSERT INTO Stock VALUES (1, 'bolt', 2.5, 10), (2, 'nut', 1.0, 0), (3, 'washer', 0.5, 4),"
           " (4, 'screw', 4.0, 2);";
}

// Same names and same order as the INSERT in recordsSql, since tests compare this list with the
// table read by rowid. A row added there has to be added here at the same place.
const QStringList allTags = {QStringLiteral("int 42"),     QStringLiteral("text 42"),        QStringLiteral("a17"),
                             QStringLiteral("obrien"),     QStringLiteral("injection"),      QStringLiteral("nine a"),
                             QStringLiteral("nine b"),     QStringLiteral("four and a half"), QStringLiteral("three billion")};

QStringList list(std::initializer_list<const char*> items)
{
    // Each literal is read as Latin-1, which is enough for the ASCII names and event names the
    // tests compare.
    QStringList out;
    for (const char* item : items)
        out << QLatin1String(item);
    return out;
}

// The Name of every row of `rs` from its first; leaves it at end-of-file.
QStringList names(ado::Recordset& rs)
{
    QStringList out;
    // Without rows there is no first row to move to, so the empty list is returned before
    // MoveFirst.
    if (rs.RecordCount() == 0)
        return out;
    rs.MoveFirst();
    // MoveNext past the last row sets Eof and ends the loop. Because the cursor is left there, a
    // test has to check the current row before it calls names.
    while (rs.Eof() == platform::False) {
        out << rs.fields().Item(QStringLiteral("Name")).Value().toText();
        rs.MoveNext();
    }
    return out;
}

// A host window with the toolbar bound to the connection, table Tags and key column Tag.
class RecordsTest : public ::testing::Test {
public:
    // The two key commands, from their popup items.
    void runDelete() { itemOf(control(), "mnuPopUpAction", 2).click(); }
    void runFind() { itemOf(control(), "mnuPopupQuery", 2).click(); }

protected:
    // The control is bound in the order form, connection, table, key column. The log is cleared
    // last, so a test body starts with an empty one. Derived fixtures run their constructors after
    // this one and can replace Tags by another table.
    RecordsTest() : db(QLatin1String(recordsSql()))
    {
        control().setParentForm(&host);
        control().setDBConnection(db.connection());
        control().setAssTableName(QStringLiteral("Tags"));
        control().setTE0ColumnPrimaryKey(Variant("Tag"));
        host.log.clear();
    }

    // The toolbar belongs to the host form, so the reference is good for as long as the fixture
    // lives.
    ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    // Reads the table through the database fixture rather than through a recordset of the toolbar,
    // so it shows what a command really did to the file. The rows were inserted without explicit
    // rowids, so rowid order is insertion order.
    QStringList tagsLeft() const { return db.rows(QStringLiteral("SELECT Name FROM Tags ORDER BY rowid")); }

    // Members are built in this order and destroyed in reverse: the host with its toolbar goes
    // first, then the database, then the desktop. The toolbar uses both of the others, so host has
    // to stay last.
    ScriptedDesktop desktop;
    SqliteFixture db;
    TestHostForm host;
};

// --- the key value ---

struct KeyCase {
    const char* typed;
    QStringList matches;  // the Names of the rows whose Tag equals it, in table order
};

// GoogleTest finds this overload by argument type and prints the key in a failure message instead
// of the raw bytes of the struct. The other PrintTo functions here serve the same end.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class KeyValue : public RecordsTest, public ::testing::WithParamInterface<KeyCase> {};

// &H2A is 2 * 16 + 10 = 42, so it reaches the same row as "42". The value 3000000000 lies above
// 2147483647, the largest 32-bit integer. The two keys with an empty list match no row: Delete
// then removes nothing and Find has nothing to hand over.
const KeyCase keyCases[] = {
    {"42", list({"int 42"})},            // a number: not the text '42'
    {"42.0", list({"int 42"})},
    {"&H2A", list({"int 42"})},          // the numeric test reads hexadecimal
    {"4.5", list({"four and a half"})},
    {"3000000000", list({"three billion"})},  // past a Long
    {"A-17", list({"a17"})},
    {"O'Brien", list({"obrien"})},
    {"1 OR 1=1", list({"injection"})},   // text, never part of the statement
    {"9", list({"nine a", "nine b"})},
    {"77", {}},
    {"a17", {}},                         // case-sensitive
};

TEST_P(KeyValue, DeleteRemovesExactlyTheRowsWhoseKeyEqualsTheTypedValue)
{
    const KeyCase& c = GetParam();
    // The answer is queued first because the command asks for it while it runs, inside the click.
    desktop.queueInput(QLatin1String(c.typed));

    runDelete();

    // The expected rest is the full list less the matches. For "9" both nine a and nine b go and
    // seven names remain; for "77" the list stays whole. Names are unique in allTags, so one
    // removeOne for each match is enough.
    QStringList expected = allTags;
    for (const QString& name : c.matches)
        expected.removeOne(name);
    EXPECT_EQ(tagsLeft(), expected);
    EXPECT_EQ(host.log, list({"OnBeforeActionDelete", "OnAfterActionDelete"}));
    EXPECT_TRUE(desktop.boxes().empty()) << "no confirmation and no count of deleted rows";
    // ASSERT rather than EXPECT: the lines below index the first element, which must exist.
    ASSERT_EQ(desktop.inputBoxes().size(), 1u);
    EXPECT_EQ(desktop.inputBoxes()[0].prompt, QStringLiteral("Enter Tag value to DELETE."));
    EXPECT_EQ(desktop.inputBoxes()[0].title, QStringLiteral("Delete..."));
    EXPECT_EQ(desktop.inputBoxes()[0].defaultText, QString());
}

TEST_P(KeyValue, FindHandsTheMatchingRowsToGetRecordOrSaysNotFound)
{
    const KeyCase& c = GetParam();
    // The slot copies the shared pointer while the event is being raised, so the recordset can
    // still be examined after the command has returned.
    std::vector<std::shared_ptr<ado::Recordset>> carried;
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnAfterQueryFind,
                     [&](std::shared_ptr<ado::Recordset>& rs) { carried.push_back(rs); });
    desktop.queueInput(QLatin1String(c.typed));

    runFind();

    ASSERT_EQ(desktop.inputBoxes().size(), 1u);
    EXPECT_EQ(desktop.inputBoxes()[0].prompt, QStringLiteral("Enter Tag value to FIND."));
    EXPECT_EQ(desktop.inputBoxes()[0].title, QStringLiteral("Find..."));
    EXPECT_EQ(tagsLeft(), allTags);
    // Without a match Find stops after its notice: neither GetRecord nor the after event is in the
    // log, and nothing below this branch applies.
    if (c.matches.isEmpty()) {
        EXPECT_EQ(host.log, list({"OnBeforeQueryFind"}));
        ASSERT_EQ(desktop.boxes().size(), 1u);
        const platform::MessageBoxRequest box = desktop.lastBox();
        EXPECT_EQ(box.text, QStringLiteral("Record not found."));
        EXPECT_EQ(box.title, QStringLiteral("Not Found..."));
        EXPECT_EQ(box.icon, MsgIcon::Information);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        return;
    }
    EXPECT_EQ(host.log, list({"OnBeforeQueryFind", "GetRecord", "OnAfterQueryFind"}));
    EXPECT_TRUE(desktop.boxes().empty());
    ASSERT_EQ(host.received.size(), 1u);
    const std::shared_ptr<ado::Recordset> found = host.received[0].recordset;
    // The pointer is dereferenced from here on, so a null one has to end the test.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(host.received[0].row, 0) << "standing on the first row";
    // The found rows travel in a recordset of their own; Find does not put it in the control's
    // DBRecordset property.
    EXPECT_NE(found, control().DBRecordset());
    EXPECT_EQ(found->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(found->LockType(), ado::adLockPessimistic);
    ASSERT_EQ(carried.size(), 1u);
    // Compares pointers, not contents: the event carries the very object that the host received in
    // GetRecord.
    EXPECT_EQ(carried[0], found);
    // Comes last because names walks the recordset to its end. For "9" it also checks that both
    // rows are there and in table order.
    EXPECT_EQ(names(*found), c.matches);
}

// Eleven keys times two tests gives 22 runs. No name function is passed, so the runs are numbered:
// the keys hold characters such as quotes and blanks that GoogleTest does not accept in a test
// name.
INSTANTIATE_TEST_SUITE_P(Records, KeyValue, ::testing::ValuesIn(keyCases));

TEST_F(RecordsTest, FindPrimaryKeyReturnsAnOpenRecordsetAndLeavesTheValueAsPassed)
{
    // A named variable instead of a temporary, so that it can be read back after the call. The
    // quote in it would show up any escaping done in place, which would leave O''Brien behind.
    QString sValue = QStringLiteral("O'Brien");
    const std::shared_ptr<ado::Recordset> rs = control().FindPrimaryKey(sValue);
    EXPECT_EQ(sValue, QStringLiteral("O'Brien"));
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->currentRow(), 0);
    EXPECT_TRUE(desktop.boxes().empty());
    // Called directly, the lookup raises no events and asks nothing; the prompt, the events and
    // GetRecord belong to the Find command around it.
    EXPECT_TRUE(host.log.isEmpty());
}

// --- cancelled input and the Cancel flag ---

struct CommandCase {
    const char* name;
    // A pointer to a member of the base fixture, which a derived fixture calls on itself with ->*.
    // The table that takes these addresses stands outside the class, so runDelete and runFind have
    // to stay public.
    void (RecordsTest::*run)();
    const char* before;
    const char* after;
    // The word in capitals that ends the prompt, as in "Enter Tag value to DELETE."
    const char* verb;
};

const CommandCase commandCases[] = {
    {"Delete", &RecordsTest::runDelete, "OnBeforeActionDelete", "OnAfterActionDelete", "DELETE"},
    {"Find", &RecordsTest::runFind, "OnBeforeQueryFind", "OnAfterQueryFind", "FIND"},
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class KeyCommand : public RecordsTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(KeyCommand, AnEmptyAnswerEndsTheCommandWithoutStatementOrAfterEvent)
{
    const CommandCase& c = GetParam();
    // The prompt keeps its two blanks when no key column is set.
    control().setTE0ColumnPrimaryKey(Variant(""));
    // The log is emptied again after the key column is changed, so what follows can be compared
    // with the whole log.
    host.log.clear();
    desktop.queueInput(QString());

    (this->*c.run)();

    // The before event is raised ahead of the prompt, so it is logged even though the command then
    // ends on the empty answer.
    EXPECT_EQ(host.log, list({c.before}));
    EXPECT_TRUE(desktop.boxes().empty());
    ASSERT_EQ(desktop.inputBoxes().size(), 1u);
    // With an empty column name the text is "Enter " + "" + " value to DELETE.", and the two
    // blanks meet. The expected string has to keep both.
    EXPECT_EQ(desktop.inputBoxes()[0].prompt, QStringLiteral("Enter  value to %1.").arg(QLatin1String(c.verb)));
    EXPECT_EQ(tagsLeft(), allTags);
}

TEST_P(KeyCommand, ACancelFromTheHostDoesNotStopIt)
{
    const CommandCase& c = GetParam();
    // The host will answer True to the Cancel flag of the before event. The reply is stored under
    // the event's name, so it does not touch the other events.
    host.cancelReplies.insert(QLatin1String(c.before), platform::True);
    // A-17 matches exactly one row. Find needs a match here, since a key without one would end it
    // before the after event that the test waits for.
    desktop.queueInput(QStringLiteral("A-17"));

    (this->*c.run)();

    EXPECT_TRUE(host.log.contains(QLatin1String(c.after))) << host.log.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(desktop.boxes().empty());
}

// Delete and Find trap every step, the raising of their events too: a host handler that
// fails gets its box, and the command goes on.
TEST_P(KeyCommand, AFailingHandlerOfItsEventsShowsTheBoxAndTheCommandGoesOn)
{
    const CommandCase& c = GetParam();
    // Throws in the two events of the command alone, so GetRecord, which Find calls between them,
    // still succeeds. Delete and Find can then share one expected number of boxes.
    host.onEvent = [&](const QString& event) {
        if (event == QLatin1String(c.before) || event == QLatin1String(c.after))
            throw platform::Error(1002, QStringLiteral("The host failed in ") + event);
    };
    desktop.queueInput(QStringLiteral("A-17"));

    (this->*c.run)();

    EXPECT_EQ(desktop.inputBoxes().size(), 1u);
    EXPECT_TRUE(host.log.contains(QLatin1String(c.after))) << host.log.join(QLatin1Char(' ')).toStdString();
    // One box for each failing event: the first for the before event, the second for the after
    // event. The second also shows that the command got to its end.
    ASSERT_EQ(desktop.boxes().size(), 2u);
    for (const platform::MessageBoxRequest& box : desktop.boxes()) {
        EXPECT_EQ(box.title, QStringLiteral("1002"));
        EXPECT_EQ(box.icon, MsgIcon::Critical);
    }
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("The host failed in ") + QLatin1String(c.before));
}

// --- failing statements ---

struct FailureCase {
    const char* name;
    // Applied to a control that is already fully bound, so each case spoils exactly one setting
    // and the other ones stay valid.
    std::function<void(ctlZEVRAToolbarA&)> breakIt;
    // The error number expected as the title of the box.
    std::int32_t number;
};

// The first case fails for lack of a connection and has its own number. In the other two SQLite
// rejects the statement because of an unknown table or column, and both arrive as the provider
// error.
const FailureCase failureCases[] = {
    {"NoConnection", [](ctlZEVRAToolbarA& c) { c.setDBConnection(nullptr); }, ado::errNoConnection},
    {"NoSuchTable", [](ctlZEVRAToolbarA& c) { c.setAssTableName(QStringLiteral("NoSuchTable")); }, ado::errProvider},
    {"NoSuchColumn", [](ctlZEVRAToolbarA& c) { c.setTE0ColumnPrimaryKey(Variant("NoSuchColumn")); },
     ado::errProvider},
};

struct FailingCommand {
    CommandCase command;
    FailureCase failure;
};

void PrintTo(const FailingCommand& c, std::ostream* out) { *out << c.command.name << ' ' << c.failure.name; }

class FailingStatement : public RecordsTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailingStatement, ShowsOneErrorBoxThenDeleteRaisesItsAfterEventAndFindEnds)
{
    const FailingCommand& c = GetParam();
    c.failure.breakIt(control());
    // Cleared after breakIt, because that goes through the control's setters and the log is
    // compared as a whole below.
    host.log.clear();
    desktop.queueInput(QStringLiteral("42"));

    (this->*c.command.run)();

    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest box = desktop.lastBox();
    EXPECT_EQ(box.title, QString::number(c.failure.number));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    // Only the presence of a text is checked; the number in the title tells the errors apart.
    EXPECT_FALSE(box.text.isEmpty());
    // The two commands part here. Delete carries on to its after event although the statement
    // failed. Find has no recordset to hand over and stops.
    if (QLatin1String(c.command.name) == QLatin1String("Delete"))
        EXPECT_EQ(host.log, list({c.command.before, c.command.after}));
    else
        EXPECT_EQ(host.log, list({c.command.before})) << "no GetRecord, no after event";
    EXPECT_EQ(tagsLeft(), allTags);
}

std::vector<FailingCommand> failingCommands()
{
    // Every command is paired with every failure, two times three, so six cases. A new entry in
    // either table is picked up without a change here.
    std::vector<FailingCommand> out;
    for (const CommandCase& command : commandCases)
        for (const FailureCase& failure : failureCases)
            out.push_back({command, failure});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Records, KeyCommand, ::testing::ValuesIn(commandCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Records, FailingStatement, ::testing::ValuesIn(failingCommands()),
                         [](const auto& info) {
                             // Joins both names, for example DeleteNoSuchTable. Names within a
                             // suite must be unique, and the command alone would repeat three
                             // times.
                             return std::string(info.param.command.name) + info.param.failure.name;
                         });

TEST_F(RecordsTest, FindPrimaryKeyPassesItsErrorToTheCallerAndShowsNothing)
{
    control().setAssTableName(QStringLiteral("NoSuchTable"));
    QString sValue = QStringLiteral("42");
    // errorNumber runs the callable and returns the number of the error that leaves it, or 0 when
    // none does. The same error inside the Find command ends up in a box instead.
    EXPECT_EQ(errorNumber([&] { control().FindPrimaryKey(sValue); }), ado::errProvider);
    EXPECT_TRUE(desktop.boxes().empty());
}

// --- 64-bit keys and text keys ---

// Generated ids past 2^53 have no exact Double: a key read through one would name its
// neighbour. Every notation of a whole number within 64 bits reaches exactly its row; a
// key that no 64-bit integer or exact Double holds is refused with 6 "Overflow".
struct WideKeyCase {
    const char* typed;
    const char* match;  // the Name of the one row it reaches; nullptr: refused with 6
};

void PrintTo(const WideKeyCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

// 2^53 is 9007199254740992; above it Doubles are 2 apart, so ...993 falls between two of them and
// would be rounded to a neighbour. The notation " 90071992547409930e-1 " loses its blanks and one
// decimal place, which gives ...993 again. The limits are -2^63 and 2^63 - 1; one step past either
// is refused, and so is 1E19.
const WideKeyCase wideKeyCases[] = {
    {"9007199254740993", "right"},
    {"9007199254740993.0", "right"},
    {"9.007199254740993E15", "right"},
    {"9007199254740993E0", "right"},
    {" 90071992547409930e-1 ", "right"},
    {"9007199254740992", "left"},
    {"-9223372036854775808", "bottom"},
    {"9223372036854775807", "top"},
    {"&H2", "nut"},                        // the numeric test's own forms stay numbers
    {"2.0", "nut"},
    {"9223372036854775808", nullptr},      // past 64 bits
    {"-9223372036854775809", nullptr},
    {"1E19", nullptr},
    {"9007199254740992.5", nullptr},       // a Double would make it 9007199254740992
    {"-9007199254740993.5", nullptr},
};

class WideKey : public RecordsTest, public ::testing::WithParamInterface<WideKeyCase> {
protected:
    // The base constructor has already bound Tags; these settings replace it with Stock and its
    // integer key.
    WideKey()
    {
        // Left and right are neighbours that differ by one, so a rounded key would visibly hit the
        // wrong row. Bottom and top hold the smallest and the largest 64-bit integer. ItemID is an
        // INTEGER PRIMARY KEY, which SQLite stores as an exact 64-bit value.
        db.exec(QStringLiteral("INSERT INTO Stock VALUES (9007199254740992, 'left', 1, 1),"
                               " (9007199254740993, 'right', 1, 1), (-9223372036854775808, 'bottom', 1, 1),"
                               " (9223372036854775807, 'top', 1, 1);"));
        control().setAssTableName(QStringLiteral("Stock"));
        control().setTE0ColumnPrimaryKey(Variant("ItemID"));
    }
    QStringList stock() const { return db.rows(QStringLiteral("SELECT Name FROM Stock ORDER BY ItemID")); }
};

TEST_P(WideKey, DeleteRemovesExactlyItsRowOrRefusesTheKey)
{
    const WideKeyCase& c = GetParam();
    // Taken before the command runs. For a refused key it stays as it is, and the comparison
    // further down then proves that no row was lost.
    QStringList expected = stock();
    desktop.queueInput(QLatin1String(c.typed));

    runDelete();

    if (c.match) {
        expected.removeOne(QLatin1String(c.match));
        EXPECT_TRUE(desktop.boxes().empty());
    } else {
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.lastBox().title, QStringLiteral("6"));
        EXPECT_EQ(desktop.lastBox().text, QStringLiteral("Overflow"));
        EXPECT_EQ(desktop.lastBox().icon, MsgIcon::Critical);
    }
    EXPECT_EQ(stock(), expected);
    // The same for both outcomes: a refused key shows its box, and Delete still raises the after
    // event.
    EXPECT_EQ(host.log, list({"OnBeforeActionDelete", "OnAfterActionDelete"}));
}

TEST_P(WideKey, FindAndFindPrimaryKeyReachExactlyItsRowOrRefuseTheKey)
{
    const WideKeyCase& c = GetParam();
    desktop.queueInput(QLatin1String(c.typed));
    runFind();
    // FindPrimaryKey is tried with the same typed text as the command, so both ways of searching
    // are held to one result.
    QString sValue = QLatin1String(c.typed);
    if (c.match) {
        EXPECT_EQ(host.log, list({"OnBeforeQueryFind", "GetRecord", "OnAfterQueryFind"}));
        ASSERT_EQ(host.received.size(), 1u);
        EXPECT_EQ(names(*host.received[0].recordset), list({c.match}));
        EXPECT_EQ(names(*control().FindPrimaryKey(sValue)), list({c.match}));
    } else {
        // A refused key is an error and not a missing record: Find ends without GetRecord, without
        // its after event and without the "Record not found." notice.
        EXPECT_EQ(host.log, list({"OnBeforeQueryFind"}));
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.lastBox().title, QStringLiteral("6"));
        EXPECT_EQ(errorNumber([&] { control().FindPrimaryKey(sValue); }), 6);
    }
    // The text stays as typed, blanks and notation included, whether the lookup succeeded or
    // threw.
    EXPECT_EQ(sValue, QLatin1String(c.typed));
}

INSTANTIATE_TEST_SUITE_P(Records, WideKey, ::testing::ValuesIn(wideKeyCases));

// The same through the real input dialog and message box.
TEST_F(WideKey, OnTheQtDesktopTheTypedKeyDeletesItsRowAndAnInexactOneShowsOverflow)
{
    // This test uses the fixture through TEST_F and so has no parameter; GetParam must not be
    // called in it.
    platform::QtDesktop qt;
    // install returns the desktop that was active until now, and it is kept so that it can be put
    // back.
    platform::Desktop* scripted = platform::Desktop::install(&qt);
    // Runs on every way out, a failed ASSERT included. It is declared after qt and therefore runs
    // before qt is destroyed, so the installed pointer does not outlive its object.
    const auto restore = qScopeGuard([&] { platform::Desktop::install(scripted); });
    const auto answer = [](const QString& typed) {
        // runDelete blocks inside the modal dialog, so the answer must be posted beforehand. The
        // queued call is delivered by the event loop that the dialog itself runs, and by then the
        // dialog is the active modal widget.
        QMetaObject::invokeMethod(qApp, [typed] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->labelText(), QStringLiteral("Enter ItemID value to DELETE."));
            // The text goes in before accept, which closes the dialog as OK does and lets
            // runDelete continue with that text.
            dialog->setTextValue(typed);
            dialog->accept();
        }, Qt::QueuedConnection);
    };

    answer(QStringLiteral("9.007199254740993E15"));
    runDelete();
    // Sorted by ItemID, so the negative key comes first and the two large ones last. Right is gone
    // while left, the row that a rounded key would have hit, is still there.
    EXPECT_EQ(stock(), list({"bottom", "bolt", "nut", "washer", "screw", "left", "top"}));

    answer(QStringLiteral("9007199254740992.5"));
    // Set from within the timer below. Without this flag the test could pass even though the check
    // of the box never ran.
    bool boxSeen = false;
    // The error box opens once the dialog has closed.
    QTimer::singleShot(0, qApp, [&] {
        // The outer timer is delivered by the input dialog's event loop. The inner one leaves 50
        // milliseconds for the dialog to close and the message box to open, and then fires in the
        // box's own loop.
        QTimer::singleShot(50, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxSeen = true;
            EXPECT_EQ(box->text(), QStringLiteral("Overflow"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("6"));
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            // Ends the box's event loop. runDelete waits for this click and would otherwise not
            // return.
            box->button(QMessageBox::Ok)->click();
        });
    });
    runDelete();
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(stock(), list({"bottom", "bolt", "nut", "washer", "screw", "left", "top"}));
}

// A key column declared as text compares texts: the typed value is bound as it stands,
// so "007" is not 7 and "1e3" is not 1000.
TEST_F(RecordsTest, ATextKeyColumnTakesTheTypedTextAsItStands)
{
    // Codes serves as the master copy. Its columns have no declared type, so the quoted values
    // stay texts, and each round below fills a fresh table from it.
    db.exec(QStringLiteral("CREATE TABLE Codes(Code, Name);"
                           "INSERT INTO Codes VALUES ('007', 'padded'), ('7', 'seven'), ('1e3', 'written'),"
                           " ('1000', 'thousand'), ('9007199254740993.0', 'point');"));
    for (const char* declared : {"CHAR(20)", "VARCHAR(20)", "TEXT", "LONGTEXT", "NCHAR(20)"}) {
        // The table is rebuilt for each declared type, because the previous round deleted a row
        // from it.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS Keys; CREATE TABLE Keys(Code %1, Name TEXT);"
                               "INSERT INTO Keys SELECT * FROM Codes;")
                    .arg(QLatin1String(declared)));
        // The column name is set again along with the table in each round, since the fixture
        // starts out with Tags and Tag.
        control().setAssTableName(QStringLiteral("Keys"));
        control().setTE0ColumnPrimaryKey(Variant("Code"));
        const struct {
            const char* typed;
            QStringList found;
        } cases[] = {
            {"007", list({"padded"})},
            {"7", list({"seven"})},
            {"1e3", list({"written"})},
            {"9007199254740993.0", list({"point"})},
            {"9223372036854775808", {}},  // no number here, so nothing to refuse
            {" 7", {}},
        };
        // A blank is part of the text here: " 7" does not find '7'. The digits of 2^63, refused in
        // a numeric column, are just a text that no row holds.
        for (const auto& c : cases) {
            // Adds the declared type and the key to each failure message; otherwise the rounds of
            // the two loops could not be told apart.
            SCOPED_TRACE(std::string(declared) + " " + c.typed);
            QString sValue = QLatin1String(c.typed);
            EXPECT_EQ(names(*control().FindPrimaryKey(sValue)), c.found);
        }
        // Follows the searches because it removes the padded row that the first of them looks for.
        // Bound as the number 7, the key would be turned into '7' by the column's text affinity
        // and would delete seven instead.
        desktop.queueInput(QStringLiteral("007"));
        runDelete();
        EXPECT_EQ(db.rows(QStringLiteral("SELECT Name FROM Keys ORDER BY rowid")),
                  list({"seven", "written", "thousand", "point"})) << declared;
        // The desktop is shared by all rounds, so this also covers the boxes of the rounds before.
        EXPECT_TRUE(desktop.boxes().empty());
    }
}

// --- Find and the host's GetRecord ---

TEST_F(RecordsTest, AFailingGetRecordShowsTheErrorBoxThenFindRaisesItsAfterEvent)
{
    // The host throws this when GetRecord is called, after the record was found and the call was
    // logged.
    host.getRecordError = platform::Error(1001, QStringLiteral("The host could not show it"));
    std::vector<std::shared_ptr<ado::Recordset>> carried;
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnAfterQueryFind,
                     [&](std::shared_ptr<ado::Recordset>& rs) { carried.push_back(rs); });
    desktop.queueInput(QStringLiteral("A-17"));

    runFind();

    EXPECT_EQ(host.log, list({"OnBeforeQueryFind", "GetRecord", "OnAfterQueryFind"}));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("1001"));
    EXPECT_EQ(desktop.lastBox().text, QStringLiteral("The host could not show it"));
    ASSERT_EQ(carried.size(), 1u);
    ASSERT_EQ(host.received.size(), 1u);
    // The failure does not change what the event carries: it is still the recordset that the host
    // had been given.
    EXPECT_EQ(carried[0], host.received[0].recordset);
}

TEST_F(RecordsTest, AParentFormWithoutGetRecordShowsTheErrorBoxThenFindRaisesItsAfterEvent)
{
    // A form that has the named controls but no GetRecord. The two children are created with it as
    // their parent, and Qt deletes them together with it.
    platform::Form plain;
    auto* close = new platform::CommandButton(QStringLiteral("Close"), &plain);
    close->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    auto* toolbar = new ctlZEVRAToolbarA(&plain);
    toolbar->setObjectName(QStringLiteral("ctlZEVRAToolbarA1"));
    // Only the form that the control talks to changes. The toolbar still sits on host, so host
    // goes on logging its events.
    control().setParentForm(&plain);
    host.log.clear();
    desktop.queueInput(QStringLiteral("A-17"));

    runFind();

    EXPECT_EQ(host.log, list({"OnBeforeQueryFind", "OnAfterQueryFind"}));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // The error of a call to a method that the object does not have, here GetRecord.
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("438"));
}

TEST_F(RecordsTest, FindGoesOnWithTheRecordsetThatGetRecordLeftInItsArgument)
{
    // Opened on a different table, so it cannot be mistaken for the rows that Find itself gets
    // from Tags.
    auto other = ado::Recordset::create();
    other->Open(QStringLiteral("SELECT * FROM Stock"), db.connection(), ado::adOpenKeyset, ado::adLockPessimistic);
    // The host's GetRecord writes this pointer into its argument. The argument is passed by
    // reference, so Find continues with the replacement.
    host.replaceWith = other;
    std::vector<std::shared_ptr<ado::Recordset>> carried;
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnAfterQueryFind, [&](std::shared_ptr<ado::Recordset>& rs) {
        // The copy has to be taken before the next statement clears the pointer, which is the
        // command's own variable and not a copy.
        carried.push_back(rs);
        rs = nullptr;  // dropped when the command ends
    });
    desktop.queueInput(QStringLiteral("9"));

    runFind();

    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0], other);
    EXPECT_TRUE(desktop.boxes().empty());
}

// --- DBRecordsetSQL ---

struct SqlCase {
    const char* name;
    // Picks the template: 0 to 4 stand for MIN, MAX, AVG, SUM and COUNT. Other values have no
    // template and leave the statement empty.
    std::int32_t iSql;
    Variant vCol1;
    Variant vWhere;
    // When not empty this statement is used as it is and wins over the template; the columns and
    // the condition are then not read, so they may be omitted.
    const char* sSql;
    const char* statement;  // the text of the box; nullptr when no box comes
    std::int32_t error;     // the error passed to the caller; 0 for none
    // Compared only when error is 0.
    double value;           // the first field of the result
};

void PrintTo(const SqlCase& c, std::ostream* out) { *out << c.name; }

// Marks an argument as left out, which is not the same as an empty or a null value: those two
// count as no condition, while an omitted one that is needed gives error 13. It has to stay above
// sqlCases, because objects of one source file are initialized in order and the table copies it.
const Variant omitted = Variant::missing();

// The prices with Qty > 0 are 2.5, 0.5 and 4.0: minimum 0.5, maximum 4, sum 7, average 7 / 3.
// Without a condition nut adds 1.0 and the sum is 8. The statements have no blank before FROM and
// keep the blank after Stock when the condition is empty; the box is compared character by
// character, so the texts must keep this form.
const SqlCase sqlCases[] = {
    {"Min", 0, Variant("Price"), Variant("WHERE Qty > 0"), "", "SELECT MIN(Price)FROM Stock WHERE Qty > 0", 0, 0.5},
    {"Max", 1, Variant("Price"), Variant("WHERE Qty > 0"), "", "SELECT MAX(Price)FROM Stock WHERE Qty > 0", 0, 4.0},
    {"Avg", 2, Variant("Price"), Variant("WHERE Qty > 0"), "", "SELECT AVG(Price)FROM Stock WHERE Qty > 0", 0,
     7.0 / 3.0},
    {"Sum", 3, Variant("Price"), Variant("WHERE Qty > 0"), "", "SELECT SUM(Price)FROM Stock WHERE Qty > 0", 0, 7.0},
    {"Count", 4, Variant("ItemID"), Variant("WHERE Qty > 0"), "", "SELECT COUNT(ItemID)FROM Stock WHERE Qty > 0", 0,
     3.0},
    {"EmptyTextWhere", 3, Variant("Price"), Variant(""), "", "SELECT SUM(Price)FROM Stock ", 0, 8.0},
    {"EmptyWhere", 3, Variant("Price"), Variant(), "", "SELECT SUM(Price)FROM Stock ", 0, 8.0},
    {"NullWhere", 3, Variant("Price"), Variant::null(), "", "SELECT SUM(Price)FROM Stock ", 0, 8.0},
    {"OwnStatement", 7, omitted, omitted, "SELECT COUNT(*) FROM Stock WHERE Qty = 0",
     "SELECT COUNT(*) FROM Stock WHERE Qty = 0", 0, 1.0},
    {"OwnStatementOverTemplate", 3, Variant("Price"), Variant("WHERE Qty > 0"), "SELECT MAX(Qty) FROM Stock",
     "SELECT MAX(Qty) FROM Stock", 0, 10.0},
    {"OutsideTheEnumeration", 7, Variant("Price"), Variant("WHERE Qty > 0"), "", "", ado::errProvider, 0},
    {"NegativeChoice", -1, omitted, omitted, "", "", ado::errProvider, 0},
    {"Col1Omitted", 3, omitted, Variant("WHERE Qty > 0"), "", nullptr, 13, 0},
    {"WhereOmitted", 3, Variant("Price"), omitted, "", nullptr, 13, 0},
    {"Rejected", 0, omitted, omitted, "SELECT FROM WHERE", "SELECT FROM WHERE", ado::errProvider, 0},
};

class RecordsetSql : public RecordsTest, public ::testing::WithParamInterface<SqlCase> {
protected:
    RecordsetSql() { control().setAssTableName(QStringLiteral("Stock")); }
};

TEST_P(RecordsetSql, ShowsTheStatementInAPlainBoxThenRunsIt)
{
    const SqlCase& c = GetParam();
    std::shared_ptr<ado::Recordset> rs;
    // vCol2 is left out in every case: reading it would fail.
    const std::int32_t error = errorNumber(
        [&] { rs = control().DBRecordsetSQL(c.iSql, c.vCol1, omitted, c.vWhere, QLatin1String(c.sSql)); });

    EXPECT_EQ(error, c.error);
    // A null statement means that building the text already failed. An empty one is different: the
    // box still appears, with no text in it, and the provider then rejects the statement.
    if (!c.statement) {
        EXPECT_TRUE(desktop.boxes().empty()) << "the type mismatch comes before the box";
    } else {
        ASSERT_EQ(desktop.boxes().size(), 1u);
        const platform::MessageBoxRequest box = desktop.lastBox();
        EXPECT_EQ(box.text, QLatin1String(c.statement));
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(box.icon, MsgIcon::None);
        EXPECT_EQ(box.title, platform::appTitle());
    }
    // After an error nothing was assigned to rs, so there is no result to look at.
    if (c.error == 0) {
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->CursorType(), ado::adOpenKeyset);
        EXPECT_EQ(rs->LockType(), ado::adLockPessimistic);
        EXPECT_EQ(rs->Source(), QLatin1String(c.statement));
        // The tolerance is for the average, since 7 / 3 has no exact Double.
        EXPECT_NEAR(rs->fields().Item(0).Value().toDouble(), c.value, 1e-9);
    }
    // Unlike the popup commands this function raises no events at the host.
    EXPECT_TRUE(host.log.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Records, RecordsetSql, ::testing::ValuesIn(sqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, DBRecordsetSQLWithoutConnectionFailsAfterTheBox)
{
    control().setAssTableName(QStringLiteral("Stock"));
    control().setDBConnection(nullptr);
    // The last argument is left out and behaves like an empty own statement, so the template for
    // SUM is used.
    EXPECT_EQ(errorNumber([&] { control().DBRecordsetSQL(3, Variant("Price"), omitted, Variant("")); }),
              ado::errNoConnection);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // The box holds the finished statement because it comes before the connection is needed.
    EXPECT_EQ(desktop.lastBox().text, QStringLiteral("SELECT SUM(Price)FROM Stock "));
}

// --- DBRSSelectAll and DBRSRequery ---

std::shared_ptr<ado::Recordset> openStock(SqliteFixture& db, const char* sql)
{
    auto rs = ado::Recordset::create();
    // Keyset and pessimistic are the settings that the reopening test below expects to find
    // unchanged after the recordset was closed.
    rs->Open(QLatin1String(sql), db.connection(), ado::adOpenKeyset, ado::adLockPessimistic);
    return rs;
}

TEST_F(RecordsTest, SelectAllReopensAClosedRecordsetWithItsOwnConnectionAndSettings)
{
    auto rs = openStock(db, "SELECT * FROM Stock WHERE Qty = 0");
    // DBRSSelectAll opens the recordset again, and it must be closed for that; with an open one
    // the call changes nothing.
    rs->Close();
    control().setDBRecordset(rs);
    control().setAssTableName(QStringLiteral("Stock"));
    control().setDBConnection(nullptr);  // not the connection it uses

    // The returned value is empty on success too, so the caller has to look at the recordset to
    // learn whether it worked.
    EXPECT_TRUE(control().DBRSSelectAll().isEmpty());

    EXPECT_EQ(control().DBRecordset(), rs);
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM Stock"));
    // All four rows instead of the single one that matched Qty = 0 at the first opening.
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(rs->LockType(), ado::adLockPessimistic);
    EXPECT_EQ(rs->ActiveConnection(), db.connection());
    EXPECT_TRUE(desktop.boxes().empty());
}

struct SelectAllFailure {
    const char* name;
    // Receives the control as well, because one case has to change the table name and not just
    // prepare a recordset.
    std::function<std::shared_ptr<ado::Recordset>(SqliteFixture&, ctlZEVRAToolbarA&)> setUp;
};

void PrintTo(const SelectAllFailure& c, std::ostream* out) { *out << c.name; }

class SelectAllIgnoresErrors : public RecordsTest, public ::testing::WithParamInterface<SelectAllFailure> {};

TEST_P(SelectAllIgnoresErrors, ShowsNothingAndLeavesTheRecordsetAsItWas)
{
    // Set before setUp runs, so that the case with the missing table can override it.
    control().setAssTableName(QStringLiteral("Stock"));
    const std::shared_ptr<ado::Recordset> rs = GetParam().setUp(db, control());
    control().setDBRecordset(rs);
    // One case has no recordset at all, so the state is read only when there is one. The count in
    // turn is read only from an open recordset.
    const std::int32_t state = rs ? rs->State() : 0;
    const std::int32_t count = state == ado::adStateOpen ? rs->RecordCount() : 0;

    EXPECT_TRUE(control().DBRSSelectAll().isEmpty());

    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(control().DBRecordset(), rs);
    if (rs) {
        EXPECT_EQ(rs->State(), state);
        if (state == ado::adStateOpen) {
            // Still the one row and the statement it was opened with: an ignored error must not
            // leave the recordset half changed.
            EXPECT_EQ(rs->RecordCount(), count);
            EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM Stock WHERE Qty = 0"));
        }
    }
}

// Three reasons why the reopening cannot work: nothing to open, a recordset that is open already,
// and a table that does not exist. The last recordset is closed first, so that the table name is
// what fails.
const SelectAllFailure selectAllFailures[] = {
    {"NoRecordset", [](SqliteFixture&, ctlZEVRAToolbarA&) { return std::shared_ptr<ado::Recordset>(); }},
    {"OpenRecordset", [](SqliteFixture& db, ctlZEVRAToolbarA&) { return openStock(db, "SELECT * FROM Stock WHERE Qty = 0"); }},
    {"NoSuchTable",
     [](SqliteFixture& db, ctlZEVRAToolbarA& c) {
         c.setAssTableName(QStringLiteral("NoSuchTable"));
         auto rs = openStock(db, "SELECT * FROM Stock WHERE Qty = 0");
         rs->Close();
         return rs;
     }},
};

INSTANTIATE_TEST_SUITE_P(Records, SelectAllIgnoresErrors, ::testing::ValuesIn(selectAllFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, RequeryReadsTheRowsAgain)
{
    auto rs = openStock(db, "SELECT * FROM Stock");
    control().setDBRecordset(rs);
    // Inserted after the recordset was opened. Rows kept from the first reading would still count
    // 4, so the 5 below shows that the statement ran again.
    db.exec(QStringLiteral("INSERT INTO Stock VALUES (5, 'pin', 0.1, 100)"));

    EXPECT_TRUE(control().DBRSRequery().isEmpty());

    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM Stock"));
    EXPECT_TRUE(desktop.boxes().empty());
}

struct RequeryFailure {
    const char* name;
    std::function<std::shared_ptr<ado::Recordset>(SqliteFixture&)> setUp;
    // Expected as the title of the box.
    std::int32_t number;
};

void PrintTo(const RequeryFailure& c, std::ostream* out) { *out << c.name; }

class RequeryFails : public RecordsTest, public ::testing::WithParamInterface<RequeryFailure> {};

TEST_P(RequeryFails, ShowsTheErrorBoxAndReturnsEmpty)
{
    control().setDBRecordset(GetParam().setUp(db));

    // Empty here as well, just as after a successful requery. The box is the sign of the failure.
    EXPECT_TRUE(control().DBRSRequery().isEmpty());

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QString::number(GetParam().number));
    EXPECT_EQ(desktop.lastBox().icon, MsgIcon::Critical);
}

// In contrast to DBRSSelectAll, which keeps quiet, each of these failures is shown. The missing
// and the closed recordset have a number of their own; the dropped table is reported by the
// provider.
const RequeryFailure requeryFailures[] = {
    {"NoRecordset", [](SqliteFixture&) { return std::shared_ptr<ado::Recordset>(); }, 91},
    {"ClosedRecordset",
     [](SqliteFixture& db) {
         auto rs = openStock(db, "SELECT * FROM Stock");
         rs->Close();
         return rs;
     },
     ado::errObjectClosed},
    {"TableGone",
     [](SqliteFixture& db) {
         auto rs = openStock(db, "SELECT * FROM Stock");
         // Dropped only after the opening has succeeded, so the error comes from running the
         // statement again.
         db.exec(QStringLiteral("DROP TABLE Stock"));
         return rs;
     },
     ado::errProvider},
};

INSTANTIATE_TEST_SUITE_P(Records, RequeryFails, ::testing::ValuesIn(requeryFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the query window ---

// The toolbar bound to Stock, with its recordset; every effect of a Query command in one log.
class QueryWindowTest : public RecordsTest {
protected:
    QueryWindowTest()
    {
        // The fixed order lets a test tell the key from the row: row 0 is ItemID 1 and row 2 is
        // ItemID 3.
        rs = openStock(db, "SELECT * FROM Stock ORDER BY ItemID");
        control().setDBRecordset(rs);
        control().setAssTableName(QStringLiteral("Stock"));
        control().setTitle(QStringLiteral("Stock list"));
        // A recognizable old value. Tests can then see whether a command replaced it, even by an
        // empty text, or left it alone.
        control().setLV0ColumnPrimaryKey(Variant("earlier"));
        // Connected after the setters above, so the property changes of the setup do not get into
        // effects.
        QObject::connect(&control(), &platform::UserControl::PropertyChanged,
                         [this](const QString& name) { effects << QStringLiteral("PropertyChanged ") + name; });
        // Qt calls slots in the order in which they were connected. This one therefore records the
        // pointer before any handler that a test connects later can clear it.
        QObject::connect(&control(), &ctlZEVRAToolbarA::OnAfterQueryQuery,
                         [this](std::shared_ptr<ado::Recordset>& r) { carried.push_back(r); });
        // Host events go into the same list as the property changes, which makes the order between
        // the two kinds visible.
        host.onEvent = [this](const QString& event) { effects << event; };
        host.log.clear();
    }

    void runQuery() { itemOf(control(), "mnuPopupQuery", 1).click(); }

    // Queues a modal script that logs the shown window and its release.
    void queueWindow(std::function<void(frmQueryA&)> script = {})
    {
        // Nothing runs yet: the script is kept until the toolbar shows its modal window. It is
        // captured by value because the parameter is gone by then.
        desktop.queueModal([this, script](platform::Form& form) {
            auto* window = qobject_cast<frmQueryA*>(&form);
            ASSERT_NE(window, nullptr);
            effects << QStringLiteral("shown");
            // destroyed is emitted while the window is being deleted, so its place in effects
            // shows at which step the toolbar let go of it.
            QObject::connect(window, &QObject::destroyed, [this] { effects << QStringLiteral("window released"); });
            // An empty function means that the window is opened and closed without any action
            // inside.
            if (script)
                script(*window);
        });
    }

    std::shared_ptr<ado::Recordset> rs;
    QStringList effects;
    std::vector<std::shared_ptr<ado::Recordset>> carried;
};

TEST_F(QueryWindowTest, HandsTheHostsObjectsToANewWindowAndTakesItsResultsBackInOrder)
{
    // These checks run while the window is open; the values cannot be read later, because the
    // window is released before the command ends.
    queueWindow([this](frmQueryA& window) {
        EXPECT_EQ(window.parentWidget(), nullptr) << "no owner window";
        EXPECT_EQ(window.moDBToMapToLV, db.connection());
        EXPECT_EQ(window.moRSToMapToLV, rs) << "the host's recordset object itself";
        EXPECT_EQ(window.msTEToMapToLV, QStringLiteral("Stock"));
        EXPECT_EQ(window.msQueryWindowTitle, QStringLiteral("Stock list"));
        EXPECT_EQ(window.ctlRSLV()->ListItems().Count(), 4);
    });
    // Runs after the fixture's slot, which has already copied the pointer. The control's
    // RequeryRecordset must keep its value although the event's argument is cleared.
    QObject::connect(&control(), &ctlZEVRAToolbarA::OnAfterQueryQuery,
                     [](std::shared_ptr<ado::Recordset>& r) { r = nullptr; });  // dropped

    runQuery();

    // The clicked key is taken over while the window still exists. The window is released next,
    // and only then are RequeryRecordset and the after event served.
    EXPECT_EQ(effects, list({"OnBeforeQueryQuery", "shown", "PropertyChanged LV0ColumnPrimaryKey", "window released",
                             "PropertyChanged RequeryRecordset", "OnAfterQueryQuery"}));
    EXPECT_EQ(desktop.modalShows(), 1);
    EXPECT_EQ(control().LV0ColumnPrimaryKey(), Variant(""))
        << "closed without a click on a row";
    EXPECT_EQ(control().RequeryRecordset(), rs);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0], rs);
    EXPECT_EQ(control().DBRecordset(), rs);
    EXPECT_EQ(rs->Eof(), platform::True) << "the record viewer walked the host's recordset";
}

TEST_F(QueryWindowTest, TheRowClickedLastBecomesLV0ColumnPrimaryKeyAndTheNextWindowStartsAfresh)
{
    queueWindow([](frmQueryA& window) {
        platform::ListView* list = window.ctlRSLV();
        list->sync();
        platform::RecordView* view = list->view();
        // Two clicks, on ItemID 1 and then on ItemID 3. The second replaces the first, so the
        // property ends up as the text "3".
        for (int row : {0, 2}) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // visualRect is given in coordinates of the viewport, so the click has to go to the
            // viewport and not to the view.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }
    });

    runQuery();
    EXPECT_EQ(control().LV0ColumnPrimaryKey(), Variant("3"));

    // No click this time. The empty result shows that "3" from the first window is not carried
    // over.
    queueWindow();
    runQuery();
    EXPECT_EQ(control().LV0ColumnPrimaryKey(), Variant(""));
    EXPECT_EQ(desktop.modalShows(), 2);
}

TEST_F(QueryWindowTest, ARequeryInsideTheWindowComesBackAsRequeryRecordset)
{
    queueWindow([](frmQueryA& window) {
        // Leaves out nut, so three of the four rows come back.
        QString sql = QStringLiteral("SELECT * FROM Stock WHERE Qty > 0");
        window.ConnectRS_Requery(sql);
    });

    runQuery();

    const std::shared_ptr<ado::Recordset> result = control().RequeryRecordset();
    ASSERT_NE(result, nullptr);
    // The requery inside the window made a new recordset; the one lent by the host is still the
    // control's own.
    EXPECT_NE(result, rs);
    EXPECT_EQ(result->Source(), QStringLiteral("SELECT * FROM Stock WHERE Qty > 0"));
    EXPECT_EQ(result->RecordCount(), 3);
    EXPECT_EQ(control().DBRecordset(), rs) << "the control never replaces its own recordset";
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0], result);
}

TEST_F(QueryWindowTest, AStatementWithoutRowsInsideTheWindowComesBackClosed)
{
    queueWindow([](frmQueryA& window) {
        QString sql = QStringLiteral("DELETE FROM Stock WHERE Qty = 0");
        window.ConnectRS_Requery(sql);
    });

    runQuery();

    const std::shared_ptr<ado::Recordset> result = control().RequeryRecordset();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, rs);
    // A DELETE yields no rows, so there is nothing to stay open. The object itself is still handed
    // back, not a null pointer.
    EXPECT_EQ(result->State(), ado::adStateClosed);
    // Nut was the one row with Qty 0, and 4 - 1 = 3: the statement was carried out although its
    // recordset came back closed.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM Stock")), list({"3"}));
}

TEST_F(QueryWindowTest, ACancelFromTheHostDoesNotStopIt)
{
    host.cancelReplies.insert(QStringLiteral("OnBeforeQueryQuery"), platform::True);
    queueWindow();
    runQuery();
    // The window was shown although the host had answered True to the Cancel flag.
    EXPECT_EQ(desktop.modalShows(), 1);
    EXPECT_EQ(carried.size(), 1u);
}

struct NoticeCase {
    const char* name;
    // False means that the test takes the property away before the command, true that it keeps
    // what the fixture set.
    bool connection;
    bool recordset;
    const char* notice;
};

void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.name; }

class QueryNotice : public QueryWindowTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(QueryNotice, ShowsOneNoticeClearsRequeryRecordsetAndKeepsLV0ColumnPrimaryKey)
{
    const NoticeCase& c = GetParam();
    // Gives the command something to clear. A property that was null from the start would pass the
    // check below without proving anything.
    control().setRequeryRecordset(rs);  // left by an earlier query
    if (!c.connection)
        control().setDBConnection(nullptr);
    if (!c.recordset)
        control().setDBRecordset(nullptr);
    // The setters above report property changes too, so the list is emptied right before the
    // command.
    effects.clear();

    runQuery();

    EXPECT_EQ(desktop.modalShows(), 0);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest box = desktop.lastBox();
    EXPECT_EQ(box.text, QLatin1String(c.notice));
    EXPECT_EQ(box.title, QStringLiteral("No Property..."));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    // The same frame as for a shown window, without the steps of the window itself: the after
    // event is raised even though no query took place.
    EXPECT_EQ(effects, list({"OnBeforeQueryQuery", "PropertyChanged RequeryRecordset", "OnAfterQueryQuery"}));
    EXPECT_EQ(control().RequeryRecordset(), nullptr);
    ASSERT_EQ(carried.size(), 1u);
    // The event passes on the property that was just cleared, so a host handler has to be ready
    // for a null recordset.
    EXPECT_EQ(carried[0], nullptr);
    // With no window there is no clicked row to take over, and the old key stays.
    EXPECT_EQ(control().LV0ColumnPrimaryKey(), Variant("earlier"));
}

// When both are missing the connection is named, so it is tested first and a single notice is
// shown.
const NoticeCase noticeCases[] = {
    {"NeitherSet", false, false, "No DBConnection passed to User Control"},
    {"NoConnection", false, true, "No DBConnection passed to User Control"},
    {"NoRecordset", true, false, "No DBRecordset passed to User Control"},
};

INSTANTIATE_TEST_SUITE_P(Records, QueryNotice, ::testing::ValuesIn(noticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
