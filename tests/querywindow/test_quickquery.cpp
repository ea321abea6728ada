/*
 * Drives the query window's right-click menu in two settings: a menu form of the test's own that
 * is loaded directly, and the one shared form reached by mouse clicks on a query window. A test
 * first queues the popup path and the box answers on the scripted desktop, then opens the popup,
 * then reads the SQL text from MakeQuery or from the window's text box. Connection, recordset,
 * table and column have to be set before a load, because the sub-menus are built from them during
 * the load. The shared form keeps its recorded choices for as long as the process runs, so the
 * window tests make a full choice before they rely on a recorded one.
 */
#include "querywindow/frmquerya.h"
#include "querywindow/frmqueryapupmenua.h"

#include "ado/recordset.h"
#include "controls/listview.h"
#include "controls/recordview.h"
#include "controls/textbox.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/menu.h"

#include "tests/querywindow/querywindowtesting.h"
#include "tests/support/scripteddesktop.h"
#include "tests/support/sqlitefixture.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// A small table for the window, and one field of each declared type for the builders.
const char* const TableSql =
    "CREATE TABLE T(OrderID INTEGER, Customer TEXT, Amount DOUBLE, Shipped DATE);"
    "INSERT INTO T VALUES(7, 'Adams', 2.5, '2024-01-15');"
    "INSERT INTO T VALUES(12, 'Brown', 4, '2024-02-01');"
    "INSERT INTO T VALUES(3, 'Clark', 1, '2024-03-01');"
    "CREATE TABLE Mixed(IdSmall SMALLINT, IdLong INTEGER, Single SINGLE, Ratio DOUBLE, Weight REAL, Price CURRENCY,"
    " Born DATE, Paid BIT, Exact DECIMAL, Tiny BYTE, Code CHAR(3), FullName VARCHAR(20), Note MEMO, Pic BLOB);"
    "CREATE TABLE Words(Code CHAR(3), Note MEMO);"
    "CREATE TABLE U(OrderID INTEGER, Label TEXT);";

// The captions of an array's elements by ascending index, element 0 first.
QStringList captions(const platform::Menu* array0)
{
    QStringList texts;
    for (const platform::Menu* element : array0->arrayElements())
        texts << element->Caption();
    return texts;
}

// Goes one level deep: the items below SUM or LIKE do not show up in the list for the Query menu.
QStringList childCaptions(const platform::Menu* menu)
{
    QStringList texts;
    for (const platform::Menu* child : menu->children())
        texts << child->Caption();
    return texts;
}

// The expected LIKE array: one separator, 26 letters and 10 digits make 37 captions, and each
// caption's place in the list is its element index. The loops step through character codes, which
// relies on A to Z being contiguous as in ASCII.
QStringList letterAndDigitCaptions()
{
    QStringList texts{QStringLiteral("-")};
    for (char c = 'A'; c <= 'Z'; ++c)
        texts << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        texts << QString(QLatin1Char(c));
    return texts;
}

// ---- the menu form on its own: a fresh form of the class for each case ----

class QuickQueryFormTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so rows and recorded choices do not
    // carry over between the tests of this class.
    QuickQueryFormTest() : db(QString::fromUtf8(TableSql)) {}

    // The right click's part: members set while unloaded, then the load through the menu.
    void loadOn(const QString& sql, const QString& table, const QString& selColumn = {})
    {
        // Unload drops the connection and the recordset, so it has to run before they are
        // assigned. The other way round, Load would find no recordset and fail in its first
        // builder. On the first call the form is not loaded yet, and Unload must cope with that.
        form.Unload();
        form.moDBToMapToQV = db.connection();
        form.moRSToMapToQV = openRecordset(db.connection(), sql);
        form.msTEToMapToQV = table;
        form.msSelColumnToMap = selColumn;
        form.Load();
    }

    // One popup played by the desktop, then the statement.
    QString choose(const QStringList& path)
    {
        // The choice is queued first because the popup plays it while it is open; when PopupMenu
        // returns, the path is done and MakeQuery can be read. An empty path dismisses the popup,
        // and a path that ends at a sub-menu opens it and picks nothing there.
        desktop.queuePopupChoice(path);
        form.PopupMenu(*form.mnuPopupQuery());
        return form.MakeQuery();
    }

    // Members are destroyed in reverse order, so the form goes first, while the database and the
    // desktop still exist. Keep the form declared last.
    ScriptedDesktop desktop;
    SqliteFixture db;
    frmQueryAPUPMenuA form;
};

TEST_F(QuickQueryFormTest, DesignBeforeAnyLoad)
{
    // The menus are there from construction on; Load only adds array elements and sets the LIKE
    // column caption. That is why the design can be checked on an unloaded form.
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.Caption(), QStringLiteral("Query Popup Menu"));
    EXPECT_EQ(form.mnuPopupQuery()->Name(), QStringLiteral("mnuPopupQuery"));
    EXPECT_EQ(form.mnuPopupQuery()->Caption(), QStringLiteral("Query"));
    EXPECT_EQ(form.mnuPopupQuery()->parent(), &form);
    EXPECT_EQ(childCaptions(form.mnuPopupQuery()),
              (QStringList{"SUM", "AVG", "MIN", "MAX", "COUNT", "-", "FIND NUMERIC", "FIND TEXT", "-", "LIKE", "-",
                           "&SELECT ALL", "-", "&Exit"}));
    EXPECT_EQ(childCaptions(form.mnuPopupQueryLike()), QStringList{"Primary Key"});

    // Each array holds its separator line alone, as element 0.
    for (const platform::Menu* array :
         {form.mnuPopupQuerySumItem(), form.mnuPopupQueryAvgItem(), form.mnuPopupQueryMinItem(),
          form.mnuPopupQueryMaxItem(), form.mnuPopupQueryCountItem(), form.mnuPopupQueryFindNumericItem(),
          form.mnuPopupQueryFindTextItem(), form.mnuPopupQueryLikeAlphabetItem()}) {
        SCOPED_TRACE(array->Name().toStdString());
        EXPECT_EQ(array->Index(), 0);
        EXPECT_EQ(captions(array), QStringList{"-"});
    }
    EXPECT_EQ(form.mnuPopupQueryLikeAlphabetItem()->parentMenu(), form.mnuPopupQueryLikeItem());

    // A never-clicked menu yields the select-all statement.
    form.msTEToMapToQV = QStringLiteral("T");
    // Statements are compared to the letter, blanks included. This one begins with a blank and has
    // two before FROM, whereas the WHERE statements have one there.
    EXPECT_EQ(form.MakeQuery(), QStringLiteral(" SELECT *  FROM T"));
}

TEST_F(QuickQueryFormTest, BuildersListFieldsByTypeInLowerCase)
{
    loadOn(QStringLiteral("SELECT * FROM Mixed"), QStringLiteral("Mixed"), QStringLiteral("FullName"));

    // SQLite's REAL is a Double; SINGLE is not among the builders' types.
    const QStringList numbers{"-", "idsmall", "idlong", "ratio", "weight"};
    // COUNT offers each field whatever its type, in table order. SUM, AVG, MIN, MAX and FIND
    // NUMERIC leave out price, exact and tiny as well as single.
    const QStringList all{"-", "idsmall", "idlong", "single", "ratio", "weight", "price", "born", "paid",
                          "exact", "tiny", "code", "fullname", "note", "pic"};
    // FIND TEXT takes DATE and VARCHAR fields but neither CHAR nor MEMO, so code and note are
    // missing here.
    const QStringList textDate{"-", "born", "fullname"};
    const struct {
        const platform::Menu* array;
        QStringList expected;
    } cases[] = {
        {form.mnuPopupQuerySumItem(), numbers},
        {form.mnuPopupQueryAvgItem(), numbers},
        {form.mnuPopupQueryMinItem(), numbers},
        {form.mnuPopupQueryMaxItem(), numbers},
        {form.mnuPopupQueryFindNumericItem(), numbers},
        {form.mnuPopupQueryCountItem(), all},
        {form.mnuPopupQueryFindTextItem(), textDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.array->Name().toStdString());
        EXPECT_EQ(captions(c.array), c.expected);
        // Numbered from 1 without gaps, all visible.
        const std::vector<platform::Menu*> elements = c.array->arrayElements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // The counter is cast to the 16-bit type of Index(), which avoids comparing a signed
            // value with an unsigned one.
            EXPECT_EQ(elements[i]->Index(), std::int16_t(i));
            EXPECT_EQ(elements[i]->Visible(), platform::True);
        }
    }

    // The LIKE column keeps the header's case; letters at 1..26, digits at 27..36.
    EXPECT_EQ(form.mnuPopupQueryLikeItem()->Caption(), QStringLiteral("FullName"));
    EXPECT_EQ(captions(form.mnuPopupQueryLikeAlphabetItem()), letterAndDigitCaptions());
    const platform::Menu* likeMenu = form.mnuPopupQueryLikeItem();
    // Elements share one name and are told apart by index, so both ends of each run are looked up.
    // Z is 1 + 25 = 26 and 9 is 27 + 9 = 36; a gap or overlap where the letters meet the digits
    // would show at 26 or 27.
    EXPECT_EQ(likeMenu->child(QStringLiteral("mnuPopupQueryLikeAlphabetItem"), 1)->Caption(), QStringLiteral("A"));
    EXPECT_EQ(likeMenu->child(QStringLiteral("mnuPopupQueryLikeAlphabetItem"), 26)->Caption(), QStringLiteral("Z"));
    EXPECT_EQ(likeMenu->child(QStringLiteral("mnuPopupQueryLikeAlphabetItem"), 27)->Caption(), QStringLiteral("0"));
    EXPECT_EQ(likeMenu->child(QStringLiteral("mnuPopupQueryLikeAlphabetItem"), 36)->Caption(), QStringLiteral("9"));

    // The walk leaves the field variable empty.
    EXPECT_FALSE(form.moFDToMapToQV.has_value());
}

TEST_F(QuickQueryFormTest, UnloadReleasesAndTheNextLoadStartsFromTheDesign)
{
    loadOn(QStringLiteral("SELECT * FROM T"), QStringLiteral("T"), QStringLiteral("Customer"));
    // Watches the recordset without owning it. A shared pointer here would keep it alive, and the
    // expired() check after the unload could not succeed.
    const std::weak_ptr<ado::Recordset> held = form.moRSToMapToQV;
    // Records a mode and a column before the unload, so that there is something whose survival can
    // be checked.
    EXPECT_EQ(choose({"SUM", "orderid"}), QStringLiteral(" SELECT SUM(orderid) FROM T"));

    form.Unload();
    EXPECT_FALSE(form.moDBToMapToQV);
    EXPECT_FALSE(form.moRSToMapToQV);
    EXPECT_TRUE(held.expired()) << "the form was the recordset's last holder";
    EXPECT_EQ(captions(form.mnuPopupQuerySumItem()), QStringList{"-"});
    EXPECT_EQ(captions(form.mnuPopupQueryLikeAlphabetItem()), QStringList{"-"});
    EXPECT_EQ(form.mnuPopupQueryLikeItem()->Caption(), QStringLiteral("Primary Key"));
    // What survives the unload.
    EXPECT_EQ(form.msSelColumnToMap, QStringLiteral("Customer"));
    // MakeQuery works on an unloaded form because it needs just the recorded choices and the table
    // name, not the recordset.
    EXPECT_EQ(form.MakeQuery(), QStringLiteral(" SELECT SUM(orderid) FROM T"));

    // Loading again builds from the recordset given now, without "already loaded" clashes.
    loadOn(QStringLiteral("SELECT OrderID, Label FROM U"), QStringLiteral("U"));
    // U has one numeric and one text field. Had elements of T survived, amount would still be
    // listed here, and customer and shipped in the FIND TEXT array.
    EXPECT_EQ(captions(form.mnuPopupQuerySumItem()), (QStringList{"-", "orderid"}));
    EXPECT_EQ(captions(form.mnuPopupQueryFindTextItem()), (QStringList{"-", "label"}));
    // loadOn was called without a column this time, which replaces the Customer left over from the
    // first load.
    EXPECT_EQ(form.mnuPopupQueryLikeItem()->Caption(), QString());
}

// One popup path with the text typed into its input box and the statement expected from a form
// with no earlier choice. A cancelled box is not the same as none: it opens and is counted, but
// brings back no text.
struct ChoiceCase {
    const char* name;
    QStringList path;
    const char* input;  // nullptr: no input box expected
    const char* statement;
};

TEST_F(QuickQueryFormTest, EachChoiceGivesItsStatement)
{
    // The builders' items give lower-case names, while LIKE uses the header text and keeps its
    // capital. Typed text goes in unchanged after the column and a blank: orderid and "> 5" become
    // "orderid > 5". For the cancelled box, the column and that blank are what remains after
    // WHERE.
    const ChoiceCase cases[] = {
        {"dismissed at once", {}, nullptr, " SELECT *  FROM T"},
        {"sum", {"SUM", "orderid"}, nullptr, " SELECT SUM(orderid) FROM T"},
        {"avg", {"AVG", "amount"}, nullptr, " SELECT AVG(amount) FROM T"},
        {"min", {"MIN", "orderid"}, nullptr, " SELECT MIN(orderid) FROM T"},
        {"max", {"MAX", "amount"}, nullptr, " SELECT MAX(amount) FROM T"},
        {"count of a text column", {"COUNT", "customer"}, nullptr, " SELECT COUNT(customer) FROM T"},
        {"find numeric", {"FIND NUMERIC", "orderid"}, "> 5", " SELECT * FROM T WHERE orderid > 5"},
        {"find text", {"FIND TEXT", "customer"}, "= 'Adams'", " SELECT * FROM T WHERE customer = 'Adams'"},
        {"find text cancelled", {"FIND TEXT", "customer"}, "", " SELECT * FROM T WHERE customer "},
        {"find on a date", {"FIND TEXT", "shipped"}, "> #2024-01-31#", " SELECT * FROM T WHERE shipped > #2024-01-31#"},
        {"like a letter", {"LIKE", "Customer", "A"}, nullptr, " SELECT * FROM T WHERE Customer LIKE 'A%'"},
        {"like a digit", {"LIKE", "Customer", "7"}, nullptr, " SELECT * FROM T WHERE Customer LIKE '7%'"},
        {"select all", {"&SELECT ALL"}, nullptr, " SELECT *  FROM T"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form: nothing recorded yet.
        frmQueryAPUPMenuA fresh;
        // The fixture's form would carry its recorded mode, column and value from case to case,
        // since they outlive an unload. loadOn works on that form alone, so the same steps are
        // written out here, again with the members set before Load.
        fresh.moDBToMapToQV = db.connection();
        fresh.moRSToMapToQV = openRecordset(db.connection(), QStringLiteral("SELECT * FROM T"));
        fresh.msTEToMapToQV = QStringLiteral("T");
        fresh.msSelColumnToMap = QStringLiteral("Customer");
        fresh.Load();
        // One desktop serves the whole table. Without this, "find text" would also count the input
        // box of "find numeric" and see 2 instead of 1.
        desktop.clear();
        if (c.input)
            desktop.queueInput(QString::fromUtf8(c.input));
        desktop.queuePopupChoice(c.path);
        fresh.PopupMenu(*fresh.mnuPopupQuery());
        EXPECT_EQ(fresh.MakeQuery(), QString::fromUtf8(c.statement));
        EXPECT_TRUE(desktop.boxes().empty());
        // Must be an ASSERT: front() below is undefined on an empty list of boxes. A failure here
        // ends the whole test, not just this case.
        ASSERT_EQ(desktop.inputBoxes().size(), c.input ? 1u : 0u);
        if (c.input) {
            // Reading the first path element is valid because the cases with an input have a path;
            // the dismissed case, whose path is empty, does not get here. The date column counts
            // as text, since it is reached through FIND TEXT.
            const bool numeric = c.path.front() == QLatin1String("FIND NUMERIC");
            const platform::InputBoxRequest& box = desktop.inputBoxes().front();
            EXPECT_EQ(box.prompt, numeric ? QStringLiteral("Enter Value with operators like = < >")
                                          : QStringLiteral("Enter Value in quotes with operators like = < >"));
            EXPECT_EQ(box.title, numeric ? QStringLiteral("Enter Numeric Value") : QStringLiteral("Enter Text Value"));
            EXPECT_EQ(box.defaultText, QString());
        }
    }
}

TEST_F(QuickQueryFormTest, TheModeOfTheLastOpenedSubMenuWins)
{
    loadOn(QStringLiteral("SELECT * FROM T"), QStringLiteral("T"), QStringLiteral("Customer"));
    // Mode, column and value are recorded separately: the mode when a sub-menu opens, the column
    // when an item is chosen. Each step below changes some of them and leaves the rest, so the
    // order of these calls matters.
    EXPECT_EQ(choose({"SUM", "amount"}), QStringLiteral(" SELECT SUM(amount) FROM T"));

    // AVG opened and left: AVG on the column chosen before, across an unload too.
    loadOn(QStringLiteral("SELECT * FROM T"), QStringLiteral("T"), QStringLiteral("Customer"));
    EXPECT_EQ(choose({"AVG"}), QStringLiteral(" SELECT AVG(amount) FROM T"));
    // Dismissed at once: nothing changes.
    EXPECT_EQ(choose({}), QStringLiteral(" SELECT AVG(amount) FROM T"));
    // LIKE opened, its column item never opened: the column recorded last, no letter yet.
    EXPECT_EQ(choose({"LIKE"}), QStringLiteral(" SELECT * FROM T WHERE amount LIKE '%'"));
    // Opening the column item records the header text; the letter stays from before.
    EXPECT_EQ(choose({"LIKE", "Customer", "B"}), QStringLiteral(" SELECT * FROM T WHERE Customer LIKE 'B%'"));
    EXPECT_EQ(choose({"LIKE", "Customer"}), QStringLiteral(" SELECT * FROM T WHERE Customer LIKE 'B%'"));
    // A FIND value stays with the mode that comes back.
    desktop.queueInput(QStringLiteral("< 10"));
    EXPECT_EQ(choose({"FIND NUMERIC", "orderid"}), QStringLiteral(" SELECT * FROM T WHERE orderid < 10"));
    // Opening MAX changes the mode alone; the column is the orderid picked under FIND NUMERIC, no
    // longer the Customer from LIKE.
    EXPECT_EQ(choose({"MAX"}), QStringLiteral(" SELECT MAX(orderid) FROM T"));
    // Both FIND modes share one value, so the "< 10" typed for a number comes back under FIND
    // TEXT. No item is picked, and accordingly no second input is queued.
    EXPECT_EQ(choose({"FIND TEXT"}), QStringLiteral(" SELECT * FROM T WHERE orderid < 10"));
    // The table is always the one given now.
    form.msTEToMapToQV = QStringLiteral("U");
    // There is no load or popup between the two lines: MakeQuery reads the table name at the
    // moment it is called.
    EXPECT_EQ(form.MakeQuery(), QStringLiteral(" SELECT * FROM U WHERE orderid < 10"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QuickQueryFormTest, LikeWithoutAColumnGivesTheNoticeAndNoStatement)
{
    // Before any header click the LIKE column item is empty.
    loadOn(QStringLiteral("SELECT * FROM T"), QStringLiteral("T"));
    EXPECT_EQ(form.mnuPopupQueryLikeItem()->Caption(), QString());
    // The path finds the column item by its empty caption. Mode LIKE and the letter A get
    // recorded, but there is no column to put into the statement, so a notice appears and the
    // result is empty.
    EXPECT_EQ(choose({"LIKE", "", "A"}), QString());
    ASSERT_EQ(desktop.boxes().size(), 1u);
    const platform::MessageBoxRequest box = desktop.lastBox();
    EXPECT_EQ(box.text, QStringLiteral("SELECT Parent or And Child Item From Menus"));
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.title, platform::appTitle());
}

TEST_F(QuickQueryFormTest, ExitUnloadsAtOnceAndKeepsTheChoices)
{
    loadOn(QStringLiteral("SELECT * FROM T"), QStringLiteral("T"), QStringLiteral("Customer"));
    EXPECT_EQ(choose({"COUNT", "shipped"}), QStringLiteral(" SELECT COUNT(shipped) FROM T"));
    // &Exit records no mode of its own. The form unloads while its own popup is playing, and the
    // MakeQuery call that follows in choose still returns the COUNT statement.
    EXPECT_EQ(choose({"&Exit"}), QStringLiteral(" SELECT COUNT(shipped) FROM T"));
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.moDBToMapToQV);
    EXPECT_FALSE(form.moRSToMapToQV);
    EXPECT_EQ(captions(form.mnuPopupQueryCountItem()), QStringList{"-"});
}

TEST_F(QuickQueryFormTest, SubMenusWithoutTheirFieldTypesHoldTheSeparatorAlone)
{
    // Words has a CHAR and a MEMO field only, which neither the numeric builders nor FIND TEXT
    // accept.
    loadOn(QStringLiteral("SELECT * FROM Words"), QStringLiteral("Words"), QStringLiteral("Code"));
    for (const platform::Menu* array : {form.mnuPopupQuerySumItem(), form.mnuPopupQueryAvgItem(),
                                        form.mnuPopupQueryMinItem(), form.mnuPopupQueryMaxItem(),
                                        form.mnuPopupQueryFindNumericItem(), form.mnuPopupQueryFindTextItem()}) {
        SCOPED_TRACE(array->Name().toStdString());
        EXPECT_EQ(captions(array), QStringList{"-"});
    }
    EXPECT_EQ(captions(form.mnuPopupQueryCountItem()), (QStringList{"-", "code", "note"}));
    // Opening an empty sub-menu still records its mode.
    EXPECT_EQ(choose({"COUNT", "note"}), QStringLiteral(" SELECT COUNT(note) FROM Words"));
    // MIN does not offer note, yet the column stays from the COUNT choice and is combined with the
    // new mode.
    EXPECT_EQ(choose({"MIN"}), QStringLiteral(" SELECT MIN(note) FROM Words"));
}

TEST_F(QuickQueryFormTest, ALoadWithoutRecordsetFailsInTheFirstBuilder)
{
    // The connection is set on purpose, so the missing recordset is what makes the load fail.
    form.moDBToMapToQV = db.connection();
    form.msSelColumnToMap = QStringLiteral("Customer");
    // The error is caught by hand because its number is checked. ADD_FAILURE covers a load that
    // raises nothing; an exception of another type leaves the test body, and GoogleTest reports it
    // as a failure.
    try {
        form.Load();
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    // The building ended there: the LIKE column item was never reached.
    EXPECT_EQ(form.mnuPopupQueryLikeItem()->Caption(), QStringLiteral("Primary Key"));
    EXPECT_EQ(captions(form.mnuPopupQueryLikeAlphabetItem()), QStringList{"-"});
}

// ---- the right click on the query window's list, through the one menu form ----

const QString Sure = QStringLiteral("Are you sure you want to perform selected query?");

// A query window's surroundings: the scripted desktop, the database, the user's clicks.
class WindowScene {
public:
    WindowScene() : db(QString::fromUtf8(TableSql)) {}

    // Returns a loaded window that the caller owns. Its members are set before Load, as on the
    // menu form. The window works on this scene's connection and desktop, so it has to be
    // destroyed before the scene.
    std::unique_ptr<frmQueryA> openOn(const QString& table = QStringLiteral("T"))
    {
        auto window = std::make_unique<frmQueryA>();
        window->moDBToMapToLV = db.connection();
        window->moRSToMapToLV = openRecordset(db.connection(), QStringLiteral("SELECT * FROM ") + table);
        window->msTEToMapToLV = table;
        window->msQueryWindowTitle = table;
        window->Load();
        window->ctlRSLV()->sync();
        return window;
    }

    // A click on the list's empty space below the rows, as the user makes it.
    static void clickList(frmQueryA& window, Qt::MouseButton button = Qt::RightButton,
                          Qt::KeyboardModifiers modifiers = {})
    {
        // In a Qt scroll area the viewport receives the mouse events, not the view around it. The
        // point lies 5 pixels in from the bottom right corner, (295, 195) for a viewport of 300 by
        // 200, and stays below the rows as long as the table is short.
        QWidget* viewport = window.ctlRSLV()->view()->viewport();
        QTest::mouseClick(viewport, button, modifiers, QPoint(viewport->width() - 5, viewport->height() - 5));
    }

    // A right click whose popup plays `path` and whose confirmation gets `answer`.
    void rightClick(frmQueryA& window, const QStringList& path, MsgResult answer)
    {
        // The popup and the confirmation both run inside the simulated click, so their answers
        // must be waiting beforehand. Text for an input box, or the answer to an earlier message
        // box, has to be queued by the caller before this call.
        desktop.queuePopupChoice(path);
        desktop.queueAnswer(answer);
        clickList(window);
    }

    static void clickHeader(frmQueryA& window, int column)
    {
        // Emits the header's signal directly, so no mouse position is needed. Columns count from
        // 0: in T, 0 is OrderID and 1 is Customer.
        emit window.ctlRSLV()->view()->header()->sectionClicked(column);
        window.ctlRSLV()->sync();
    }

    static QString sqlBox(const frmQueryA& window) { return window.txtSQLString()->Text(); }

    static QStringList firstColumn(frmQueryA& window)
    {
        platform::ListView& list = *window.ctlRSLV();
        list.sync();
        QStringList texts;
        // List items count from 1 up to and including Count(), unlike the header columns. For a
        // SELECT * on T this collects the OrderID values in row order.
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            texts << list.ListItems().Item(i).Text();
        return texts;
    }

    ScriptedDesktop desktop;
    SqliteFixture db;
};

// The scene is new for each test, but the menu form behind instance() is not: it brings along what
// earlier tests chose. A new test should therefore pick a full path before it expects a particular
// statement.
class QuickQueryWindowTest : public ::testing::Test, protected WindowScene {};

// Runs `scenario` and writes each of its failures to stderr; the number of failures.
int failuresOf(void (*scenario)())
{
    ::testing::TestPartResultArray results;
    {
        // While the reporter lives, failures raised on this thread land in results instead of the
        // running test. The inner block ends its life and so restores normal reporting. Failures
        // on other threads are not collected.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        scenario();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            ++failures;
            // Written to stderr because a death test captures that stream from its child process
            // and shows it when the exit code is not the expected one.
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                         result.message());
        }
    }
    return failures;
}

// A plain void function, so that failuresOf can take its address and the ASSERT macros, which
// leave by a bare return, can be used in it.
void firstRightClickDismissed()
{
    WindowScene scene;
    auto window = scene.openOn();
    // This text must disappear although the menu is dismissed and the confirmation refused: the
    // statement goes into the box whatever the answer is.
    window->txtSQLString()->setText(QStringLiteral("typed by the user"));
    scene.rightClick(*window, {}, MsgResult::No);

    EXPECT_EQ(WindowScene::sqlBox(*window), QStringLiteral(" SELECT *  FROM T"));
    ASSERT_EQ(scene.desktop.popups().size(), 1u);
    EXPECT_EQ(scene.desktop.popups().front().menuName, QStringLiteral("mnuPopupQuery"));
    ASSERT_EQ(scene.desktop.boxes().size(), 1u);
    EXPECT_EQ(scene.desktop.lastBox().text, Sure);
    // The caption stays through the confirmation.
    EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : T"));
}

// The menu form lives as long as the program, so only a program's first popup starts
// with nothing recorded. The case runs in a program of its own: the "threadsafe" style
// starts the test program anew with this test alone, whatever ran before it here.
TEST(QuickQueryFirstPopup, DismissedGivesSelectAllAndAsks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code is the only result that crosses the process border: 0 for no failures, 1
    // otherwise. A crash is no normal exit and fails too. _Exit skips static destructors and exit
    // handlers, so program teardown cannot change the outcome.
    EXPECT_EXIT(std::_Exit(failuresOf(firstRightClickDismissed) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(QuickQueryWindowTest, OneFormForEveryWindowHoldingWhatTheWindowShows)
{
    auto window = openOn();
    // The header click comes before the right click because the window hands the header clicked
    // last to the form as the LIKE column.
    clickHeader(*window, 1);
    rightClick(*window, {"SUM", "orderid"}, MsgResult::No);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT SUM(orderid) FROM T"));

    frmQueryAPUPMenuA& menuForm = frmQueryAPUPMenuA::instance();
    EXPECT_TRUE(menuForm.isLoaded()) << "it stays loaded after the menu has closed";
    // These compare pointers: the form shares the window's own connection and recordset and does
    // not open others.
    EXPECT_EQ(menuForm.moDBToMapToQV, window->moDBToMapToLV);
    EXPECT_EQ(menuForm.moRSToMapToQV, window->moRSToMapToLV);
    EXPECT_EQ(menuForm.msTEToMapToQV, QStringLiteral("T"));
    EXPECT_EQ(menuForm.msSelColumnToMap, QStringLiteral("Customer"));
    EXPECT_EQ(menuForm.mnuPopupQueryLikeItem()->Caption(), QStringLiteral("Customer"));
    // With the first window gone, the orderid that appears in the next window's statement can come
    // only from the form.
    window.reset();

    // A new window: the same form, the choices of the window before, this window's table.
    auto other = openOn(QStringLiteral("U"));
    EXPECT_EQ(&frmQueryAPUPMenuA::instance(), &menuForm);
    rightClick(*other, {"AVG"}, MsgResult::No);
    // Each part has its own source: AVG from this popup, orderid from the choice made in the
    // closed window, U from the window clicked now.
    EXPECT_EQ(sqlBox(*other), QStringLiteral(" SELECT AVG(orderid) FROM U"));
    // No header clicked in this window yet.
    EXPECT_EQ(menuForm.msSelColumnToMap, QString());
    EXPECT_EQ(menuForm.moRSToMapToQV, other->moRSToMapToLV);
    EXPECT_EQ(captions(menuForm.mnuPopupQueryFindTextItem()), (QStringList{"-", "label"}));
}

TEST_F(QuickQueryWindowTest, ConfirmedQuickQueryRunsAndTheNextMenuListsItsResult)
{
    auto window = openOn();
    // Holding the old recordset also keeps its address in use, so the comparison below cannot be
    // misled by a new recordset placed at the same address.
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    desktop.queueInput(QStringLiteral("> 5"));
    rightClick(*window, {"FIND NUMERIC", "orderid"}, MsgResult::Yes);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT * FROM T WHERE orderid > 5"));
    EXPECT_NE(window->moRSToMapToLV, before);
    // Of the ids 7, 12 and 3, only 3 fails "> 5"; the other two keep their row order.
    EXPECT_EQ(firstColumn(*window), (QStringList{"7", "12"}));

    rightClick(*window, {"SUM", "amount"}, MsgResult::Yes);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT SUM(amount) FROM T"));
    // 2.5 + 4 + 1 = 7.5, the sum over the whole of T. The statement runs on the table and not on
    // the two rows shown before, which would give 6.5.
    EXPECT_EQ(firstColumn(*window), QStringList{"7.5"});
    EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : T"));

    // The sub-menus now hold the result's single column; the table stays the window's.
    rightClick(*window, {"MAX", "sum(amount)"}, MsgResult::No);
    // The item is the result column's name, the expression SUM(amount), in lower case. The answer
    // is No, so this nested statement is only written into the box and not run.
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT MAX(sum(amount)) FROM T"));
    EXPECT_EQ(captions(frmQueryAPUPMenuA::instance().mnuPopupQueryCountItem()), (QStringList{"-", "sum(amount)"}));
}

TEST_F(QuickQueryWindowTest, LikeOnTheHeaderClickedLast)
{
    auto window = openOn();
    clickHeader(*window, 1);
    rightClick(*window, {"LIKE", "Customer", "A"}, MsgResult::Yes);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT * FROM T WHERE Customer LIKE 'A%'"));
    // Adams, with id 7, is the only customer beginning with A.
    EXPECT_EQ(firstColumn(*window), QStringList{"7"});

    // After the requery the header is still the one clicked last.
    clickHeader(*window, 0);
    rightClick(*window, {"LIKE", "OrderID", "7"}, MsgResult::Yes);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT * FROM T WHERE OrderID LIKE '7%'"));
    // SQLite's LIKE compares the number as text, so '7%' matches 7 but not 12 or 3. The search
    // again covers the whole table, not the single row left by the query before.
    EXPECT_EQ(firstColumn(*window), QStringList{"7"});
}

TEST_F(QuickQueryWindowTest, LikeWithoutAColumnEmptiesTheBoxAndYesRunsNothing)
{
    auto window = openOn();
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    // A statement that could run is put in on purpose. If the box were not emptied, Yes would
    // execute it and the window would get a new recordset, which the pointer check below would
    // notice.
    window->txtSQLString()->setText(QStringLiteral("SELECT * FROM T"));
    // The notice opens before the confirmation, so its OK has to be queued before rightClick adds
    // the Yes.
    desktop.queueAnswer(MsgResult::OK);  // the notice
    rightClick(*window, {"LIKE", "", "A"}, MsgResult::Yes);

    EXPECT_EQ(sqlBox(*window), QString());
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("SELECT Parent or And Child Item From Menus"));
    EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::None);
    EXPECT_EQ(desktop.boxes()[1].text, Sure);
    EXPECT_EQ(window->moRSToMapToLV, before);
    EXPECT_EQ(firstColumn(*window), (QStringList{"7", "12", "3"}));
}

TEST_F(QuickQueryWindowTest, RefusedStatementIsSwallowed)
{
    auto window = openOn();
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    // The quote is left open, which makes the finished statement a syntax error for SQLite.
    desktop.queueInput(QStringLiteral("= 'Adams"));
    rightClick(*window, {"FIND TEXT", "customer"}, MsgResult::Yes);

    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT * FROM T WHERE customer = 'Adams"));
    ASSERT_EQ(desktop.boxes().size(), 1u) << "no message beside the confirmation";
    // The failed query leaves the window on its old recordset and rows, while the refused text
    // stays in the box.
    EXPECT_EQ(window->moRSToMapToLV, before);
    EXPECT_EQ(firstColumn(*window), (QStringList{"7", "12", "3"}));
}

TEST_F(QuickQueryWindowTest, ExitUnloadsTheFormAndTheStatementStillComes)
{
    auto window = openOn();
    rightClick(*window, {"COUNT", "shipped"}, MsgResult::No);
    // This right click loads the form again, and &Exit unloads it in the middle of the popup. The
    // window carries on all the same: it fetches the statement and asks for confirmation.
    rightClick(*window, {"&Exit"}, MsgResult::No);

    frmQueryAPUPMenuA& menuForm = frmQueryAPUPMenuA::instance();
    EXPECT_FALSE(menuForm.isLoaded());
    EXPECT_FALSE(menuForm.moDBToMapToQV);
    EXPECT_FALSE(menuForm.moRSToMapToQV);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT COUNT(shipped) FROM T"));
    // One confirmation for each of the two right clicks.
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(QuickQueryWindowTest, AMenuThatCannotBeBuiltIsSkipped)
{
    auto window = openOn();
    // Gives the form a known statement to fall back on, whatever earlier tests left recorded in
    // it.
    rightClick(*window, {"MIN", "amount"}, MsgResult::No);
    desktop.clear();

    // Without a recordset the first builder fails: no menu, the recorded statement and
    // the confirmation all the same, and no message.
    window->moRSToMapToLV = nullptr;
    // Only the confirmation gets an answer. The click is made with clickList because rightClick
    // would also queue a popup path, and no popup is to open here.
    desktop.queueAnswer(MsgResult::No);
    clickList(*window);
    EXPECT_TRUE(desktop.popups().empty());
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT MIN(amount) FROM T"));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().text, Sure);
}

TEST_F(QuickQueryWindowTest, OnlyTheRightButtonOpensTheMenu)
{
    auto window = openOn();
    window->txtSQLString()->setText(QStringLiteral("kept"));
    // Nothing is queued for these two clicks, because neither a popup nor a message box may open.
    clickList(*window, Qt::LeftButton);
    clickList(*window, Qt::MiddleButton);
    EXPECT_TRUE(desktop.popups().empty());
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(sqlBox(*window), QStringLiteral("kept"));

    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    } held[] = {{"Shift", Qt::ShiftModifier}, {"Ctrl", Qt::ControlModifier}, {"Alt", Qt::AltModifier}};
    for (const auto& h : held) {
        SCOPED_TRACE(h.name);
        // Emptied on each pass so that the popup count is 1 every time and does not grow to 2 and
        // 3.
        desktop.clear();
        desktop.queuePopupChoice({"&SELECT ALL"});
        desktop.queueAnswer(MsgResult::No);
        clickList(*window, Qt::RightButton, h.modifiers);
        EXPECT_EQ(desktop.popups().size(), 1u);
        EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT *  FROM T"));
    }
}

TEST_F(QuickQueryWindowTest, RightClickOnAColumnHeaderOpensTheMenu)
{
    auto window = openOn();
    desktop.queuePopupChoice({"&SELECT ALL"});
    desktop.queueAnswer(MsgResult::No);
    QHeaderView* header = window->ctlRSLV()->view()->header();
    // The header is a widget with a viewport of its own, apart from the list's, so clickList does
    // not reach it. The point is 5 pixels into the first column and halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(sqlBox(*window), QStringLiteral(" SELECT *  FROM T"));
}

} // namespace
