/*
 * Tests the query window's record list, toolbar, search, sorting and keys against an SQLite
 * database, with a scripted desktop that answers and records its boxes. The base fixture gives a
 * new window its connection, recordset, table name and title and then loads it; loading copies the
 * recordset into the list and sets the caption and status text. Tests then act through signals,
 * button clicks or keys and sync the list before they read its rows. Box titles such as
 * "3704>FillLVControl" tell which step failed with which number. Derived fixtures only bring other
 * tables.
 */
#include "querywindow/frmquerya.h"

#include "listexport/ctlquillet.h"
#include "listexport/listexporter.h"

#include "ado/recordset.h"
#include "controls/commandbutton.h"
#include "controls/frame.h"
#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/listview.h"
#include "controls/recordview.h"
#include "controls/tabcontrol.h"
#include "controls/toolbar.h"
#include "platform/dispatch.h"
#include "platform/qtdesktop.h"
#include "platform/twips.h"

#include "tests/querywindow/querywindowtesting.h"
#include "tests/support/scripteddesktop.h"
#include "tests/support/sqlitefixture.h"

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using platform::MsgIcon;

namespace {

// The rows go in out of OrderID order, so a list that sorted on its own would show at once.
// Clark's row has both a zero and a NULL, which the list shows alike as empty cells.
const char* const OrdersSql =
    "CREATE TABLE Orders(OrderID INTEGER, Customer TEXT, Amount REAL, Shipped DATE);"
    "INSERT INTO Orders VALUES(2, 'Brown', 12.5, '2024-03-01');"
    "INSERT INTO Orders VALUES(1, 'Adams', 7, '2024-01-15');"
    "INSERT INTO Orders VALUES(3, 'Clark', 0, NULL);";

// The texts of every row in the list's current order, cells joined by "|".
QStringList shownRows(platform::ListView& list)
{
    list.sync();
    QStringList rows;
    const int columns = list.ColumnHeaders().Count();
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        const platform::ListItem item = list.ListItems().Item(i);
        // The item's own text is column 0 and SubItems(1) onwards are the rest. Clark's row gives
        // "3", "Clark" and two empty cells, joined as "3|Clark||".
        QString row = item.Text();
        for (int c = 1; c < columns; ++c)
            row += QLatin1Char('|') + item.SubItems(c);
        rows << row;
    }
    return rows;
}

// Headers count from 1 like the list items, while the sort keys and header clicks further down
// count columns from 0.
QStringList headers(platform::ListView& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ColumnHeaders().Count(); ++i)
        texts << list.ColumnHeaders().Item(i).Text();
    return texts;
}

// Walks the rows from top to bottom, so the result follows the list's order and not the order in
// which rows were selected.
QStringList selectedFirstColumns(platform::ListView& list)
{
    list.sync();
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        const platform::ListItem item = list.ListItems().Item(i);
        if (item.Selected() != platform::False)
            texts << item.Text();
    }
    return texts;
}

// Holds the database and the scripted desktop for one test. A derived fixture passes its own SQL
// script to the constructor; without one the Orders table is built.
class QueryWindowTest : public ::testing::Test {
protected:
    explicit QueryWindowTest(const char* sql = OrdersSql) : db(QString::fromUtf8(sql)) {}

    // The opener's part: a new window with the four members set, loaded as a modal show
    // would load it (the tests then act on it and close it themselves).
    std::unique_ptr<frmQueryA> openOn(const ado::RecordsetPtr& rs, const QString& table = QStringLiteral("Orders"),
                                      const QString& title = QStringLiteral("Orders"))
    {
        auto window = std::make_unique<frmQueryA>();
        window->moDBToMapToLV = db.connection();
        window->moRSToMapToLV = rs;
        window->msTEToMapToLV = table;
        window->msQueryWindowTitle = title;
        // Load() fills the window without showing it. Tests that need focus or key presses call
        // Show() themselves.
        window->Load();
        window->ctlRSLV()->sync();
        return window;
    }

    void clickHeader(frmQueryA& window, int column)
    {
        // Emits the header's signal directly, so the window need not be visible and no pixel
        // position has to be worked out. `column` counts from 0.
        emit window.ctlRSLV()->view()->header()->sectionClicked(column);
        window.ctlRSLV()->sync();
    }

    // `position` counts rows from 0 in the order shown, so row 0 here is ListItems().Item(1).
    void clickRow(frmQueryA& window, int position)
    {
        platform::RecordView* tree = window.ctlRSLV()->view();
        emit tree->clicked(tree->model()->index(position, 0));
    }

    void clickButton(frmQueryA& window, const QString& key)
    {
        QToolButton* button = window.ctlToolBar1()->Buttons(key)->toolButton();
        ASSERT_TRUE(button);
        // The handler has finished when click() returns. An answer to an input box must therefore
        // be queued before this helper is called.
        button->click();
        window.ctlRSLV()->sync();
    }

    ScriptedDesktop desktop;
    SqliteFixture db;
};

} // namespace

TEST_F(QueryWindowTest, OpenerContractOnThreeRecordsAndFourFields)
{
    const ado::RecordsetPtr host = openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders"));
    auto window = std::make_unique<frmQueryA>();
    window->moDBToMapToLV = db.connection();
    window->moRSToMapToLV = host;
    window->msTEToMapToLV = QStringLiteral("Orders");
    window->msQueryWindowTitle = QStringLiteral("Orders");
    EXPECT_FALSE(window->isLoaded()) << "setting members does not load the window";

    // The function runs while ShowModal() is under way, in the place of a user in front of the
    // window. Its click on Close ends the modal show, so the desktop has no window left to close
    // itself.
    desktop.queueModal([&](platform::Form& form) {
        EXPECT_EQ(&form, window.get());
        platform::ListView& list = *window->ctlRSLV();
        EXPECT_EQ(headers(list), (QStringList{"OrderID", "Customer", "Amount", "Shipped"}));
        // The records appear in the order of the recordset, not sorted by OrderID.
        EXPECT_EQ(shownRows(list), (QStringList{"2|Brown|12.5|2024-03-01", "1|Adams|7|2024-01-15", "3|Clark||"}));
        EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 3"));
        EXPECT_EQ(list.View(), platform::ListView::Report);
        EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : Orders"));
        EXPECT_EQ(window->SSTab1()->Tab(), 0);
        EXPECT_TRUE(window->isVisible());
        window->cmdClose()->click();
        EXPECT_FALSE(window->isLoaded());
    });
    window->ShowModal();

    EXPECT_EQ(desktop.modalShows(), 1);
    EXPECT_EQ(desktop.modalsClosedByDesktop(), 0);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(window->moRSToMapToLV, host) << "the host's own recordset, not a copy";
    // The list is filled by walking the very recordset that the host handed over. A host that goes
    // on using it has to move it back first.
    EXPECT_NE(host->Eof(), platform::False) << "the fill leaves the host's recordset at end-of-file";
    // The member is set by a click on a row, and none took place.
    EXPECT_TRUE(window->msLV0ColPrimaryKey.isEmpty());
}

TEST_F(QueryWindowTest, WindowDesign)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders")));
    EXPECT_EQ(window->KeyPreview(), platform::True);
    EXPECT_FALSE(window->windowIcon().isNull());
    // The size is given in twips. At 15 twips to the pixel, for example, it comes to 730 by 573.
    EXPECT_EQ(window->size(), QSize(platform::twipsToPixels(10950), platform::twipsToPixels(8595)));
    // A minimum equal to the maximum leaves the user no size to drag to.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    EXPECT_EQ(window->SSTab1()->Tabs(), 2);
    EXPECT_EQ(window->SSTab1()->TabCaption(0), QStringLiteral("General"));
    EXPECT_EQ(window->SSTab1()->TabCaption(1), QStringLiteral("Advanced"));
    EXPECT_EQ(window->Frame2()->parentWidget(), window->SSTab1()->page(1));
    EXPECT_EQ(window->ctlRSLV()->parentWidget(), window->SSTab1()->page(0));
    EXPECT_DOUBLE_EQ(platform::leftTwips(window->ctlRSLV()), 120);
    EXPECT_DOUBLE_EQ(platform::topTwips(window->ctlRSLV()), 1200);
    EXPECT_EQ(window->cmdClose()->Caption(), QStringLiteral("&Close"));
    EXPECT_EQ(window->cmdClose()->ToolTipText(), QStringLiteral("Click here to close this window."));
    // The controls have to be reachable by these exact names at run time, so renaming one breaks
    // code that looks it up.
    for (const char* name : {"SSTab1", "ctlToolBar1", "ctlRSLV", "ctlQuillet1", "ctlQuillet11", "Frame2", "lblStatus", "cmdClose"})
        EXPECT_TRUE(platform::dispatch::findMember(window.get(), QString::fromLatin1(name))) << name;

    platform::Toolbar& toolbar = *window->ctlToolBar1();
    ASSERT_EQ(toolbar.ButtonCount(), 6);
    // In this table an image of 0 stands for a button without a picture; the separator is the only
    // one, and its key is empty too.
    struct Button {
        const char* key;
        std::int16_t style;
        int image;
        const char* toolTip;
    } const expected[] = {
        {"lvfont_small", platform::tbrDefault, 1, "Click here to set small font for record viewer ."},
        {"lvfont_medium", platform::tbrDefault, 2, "Click here to set medium font for record viewer ."},
        {"lvfont_large", platform::tbrDefault, 3, "Click here to set large font for record viewer ."},
        {"", platform::tbrSeparator, 0, ""},
        {"lv_find", platform::tbrDefault, 4, ""},
        {"lv_selectall", platform::tbrDefault, 5, ""},
    };
    for (int i = 1; i <= 6; ++i) {
        // Toolbar buttons count from 1 and the array from 0.
        const Button& b = expected[i - 1];
        platform::ToolbarButton* button = toolbar.Buttons(i);
        EXPECT_EQ(button->Key(), QString::fromLatin1(b.key)) << i;
        EXPECT_EQ(button->Style(), b.style) << i;
        EXPECT_EQ(button->ToolTipText(), QString::fromLatin1(b.toolTip)) << i;
        if (b.image)
            EXPECT_EQ(button->Image().toLong(), b.image) << i;
        else
            EXPECT_TRUE(button->Image().isEmpty()) << i;
    }
    platform::ImageList& images = *window->ctlToolBar1ImageList();
    ASSERT_EQ(images.Count(), 5);
    EXPECT_EQ(images.ImageWidth(), 32);
    // Looked up by key, images also count from 1. The fifth has no key and can be reached only by
    // its number.
    EXPECT_EQ(images.indexOf(QStringLiteral("IMG3")), 3);
    EXPECT_TRUE(images.ListImages(5).Key.isEmpty());
}

// The empty rule: a value equal to Empty shows as one blank in column 0 and as an unset
// cell further on.
TEST_F(QueryWindowTest, EmptyRuleAsATableOfValues)
{
    // Each value is stored in two columns, first and second, because the same empty value looks
    // different there. An INTEGER 0 shows as " " in column 0 and as "" in column 1, while the text
    // '0' is not empty and shows as "0" in both.
    struct Case {
        const char* type;
        const char* value;  // SQL literal
        const char* shown;  // nullptr: empty
    } const cases[] = {
        {"INTEGER", "0", nullptr},
        {"REAL", "0.0", nullptr},
        {"BIT", "0", nullptr},
        {"DATE", "'1899-12-30'", nullptr},
        {"TEXT", "''", nullptr},
        {"TEXT", "'0'", "0"},
        {"TEXT", "' '", " "},
        {"TEXT", "NULL", nullptr},
        {"INTEGER", "5", "5"},
        {"BIT", "1", "True"},
        {"CURRENCY", "0", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        // The column types change from case to case, so each gets a table of its own: V1, V2 and
        // so on.
        const QString table = QStringLiteral("V%1").arg(++n);
        // The type and the value each fill two places. The 'x' in the third column shows that an
        // empty cell before it does not shift the rest of the row.
        db.exec(QStringLiteral("CREATE TABLE %3(a %1, b %1, c TEXT); INSERT INTO %3 VALUES(%2, %2, 'x');")
                    .arg(QLatin1String(c.type), QLatin1String(c.value), table));
        auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM ") + table), table);
        const QString shown = c.shown ? QString::fromUtf8(c.shown) : QString();
        const platform::ListItem item = window->ctlRSLV()->ListItems().Item(1);
        // `shown` is an empty string when the case expects an empty value, so the blank of column
        // 0 is spelled out here.
        EXPECT_EQ(item.Text(), c.shown ? shown : QStringLiteral(" "));
        EXPECT_EQ(item.SubItems(1), shown);
        EXPECT_EQ(item.SubItems(2), QStringLiteral("x"));
    }
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QueryWindowTest, BytesThatCannotBeComparedShowTheBoxAndTheirText)
{
    db.exec(QStringLiteral("CREATE TABLE P(id INTEGER, pic BLOB, note TEXT);"
                           "INSERT INTO P VALUES(1, x'414243', 'a'); INSERT INTO P VALUES(2, x'44', 'b');"));
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM P")), QStringLiteral("P"));
    // One box for each value of bytes, and the fill goes on after it. The bytes then appear as
    // text: 41, 42 and 43 are the letters A, B and C.
    EXPECT_EQ(boxTitles(desktop), (QStringList{"13>FillLVControl", "13>FillLVControl"}));
    EXPECT_EQ(desktop.boxes()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("Type mismatch"));
    EXPECT_EQ(shownRows(*window->ctlRSLV()), (QStringList{"1|ABC|a", "2|D|b"}));
}

// A list long enough to be written on several threads: the values that need a box (raw
// bytes, a date beyond the calendar) show it once each, in row order, and every row
// shows what a row-by-row fill shows.
TEST_F(QueryWindowTest, ALongFillShowsEachBoxOnceInRowOrder)
{
    constexpr int rows = 150'000;
    // Row 90001 alone holds bytes and row 120000 alone the date out of range. The test for 120000
    // has to come before the one for even numbers, or that row would get the ordinary date. The
    // blanks in "% 1000" and "% 2" leave %1 as the only marker that arg() finds.
    db.exec(QStringLiteral("CREATE TABLE Big(id INTEGER, name TEXT, pic BLOB, due DATE);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                           " INSERT INTO Big SELECT i, CASE WHEN i % 1000 = 0 THEN NULL ELSE 'n' || i END,"
                           " CASE WHEN i = 90001 THEN x'4142' END,"
                           " CASE WHEN i = 120000 THEN 99999999 WHEN i % 2 = 0 THEN '2024-03-01' END FROM n;")
                .arg(rows));
    auto rs = openRecordset(db.connection(), QStringLiteral("SELECT * FROM Big"));
    auto window = openOn(rs, QStringLiteral("Big"));
    // The box for the bytes of row 90001 comes before the one for the date of row 120000, in row
    // order even when the rows are written by several threads.
    EXPECT_EQ(boxTitles(desktop), (QStringList{"13>FillLVControl", "6>FillLVControl"}));
    EXPECT_EQ(rs->Eof(), platform::True);

    platform::ListViewModel& model = *window->ctlRSLV()->model();
    ASSERT_EQ(model.count(), rows);
    // Stops after five bad rows, so a fault that hits every row does not print 150,000 messages.
    int wrong = 0;
    for (int i = 1; i <= rows && wrong < 5; ++i) {
        // Model rows count from 0, so the row with id i is i - 1.
        const auto row = platform::ListViewModel::Row(i - 1);
        const std::string name = i % 1000 == 0 ? "" : "n" + std::to_string(i);
        const std::string pic = i == 90001 ? "AB" : "";
        // The condition reads as (i == 120000 || i is odd). Row 120000 has an empty name as well,
        // being a multiple of 1000, and odd rows were stored without a date.
        const std::string due = i == 120000 || i % 2 ? "" : "2024-03-01";
        if (model.cellUtf8(row, 0) != std::to_string(i) || model.cellUtf8(row, 1) != name
            || model.cellUtf8(row, 2) != pic || model.cellUtf8(row, 3) != due) {
            ADD_FAILURE() << "row " << i;
            ++wrong;
        }
    }
}

TEST_F(QueryWindowTest, HeaderClicksSortAndFlip)
{
    // The three columns put the rows in three different orders, so the first column alone tells
    // which one the list was sorted by.
    db.exec(QStringLiteral("CREATE TABLE S(k TEXT, n TEXT, m TEXT);"
                           "INSERT INTO S VALUES('b', '2', 'z'); INSERT INTO S VALUES('a', '3', 'x');"
                           "INSERT INTO S VALUES('c', '1', 'y');"));
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM S")), QStringLiteral("S"));
    platform::ListView& list = *window->ctlRSLV();
    ASSERT_EQ(list.SortOrder(), 0);

    // An order of 0 is ascending and 1 descending. The flip depends on the column clicked last,
    // and a new window counts column 0 as that column. Descending by n gives 3, 2, 1 and so a, b,
    // c; ascending by m gives x, y, z and so a, c, b.
    struct Click {
        int column;
        std::int16_t order;
        QStringList firstColumn;
    } const clicks[] = {
        {0, 1, {"c", "b", "a"}},  // the first click of a window on column 0 flips
        {1, 1, {"a", "b", "c"}},  // another column keeps the order
        {1, 0, {"c", "b", "a"}},  // the same column again flips
        {2, 0, {"a", "c", "b"}},  // a third column keeps it
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.column);
        clickHeader(*window, click.column);
        EXPECT_EQ(list.Sorted(), platform::True);
        EXPECT_EQ(list.SortKey(), click.column);
        EXPECT_EQ(list.SortOrder(), click.order);
        QStringList first;
        for (const QString& row : shownRows(list))
            first << row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(first, click.firstColumn);
    }

    // A requery keeps the sort by the same column index and order.
    db.exec(QStringLiteral("INSERT INTO S VALUES('d', '0', 'w');"));
    // The sort in force is column 2, ascending. The new row has 'w' there and must come first
    // although it was inserted last.
    clickButton(*window, QStringLiteral("lv_selectall"));
    EXPECT_EQ(shownRows(list), (QStringList{"d|0|w", "a|3|x", "c|1|y", "b|2|z"}));

    // A new window starts afresh: a first click on column 1 keeps the order.
    auto second = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM S")), QStringLiteral("S"));
    clickHeader(*second, 1);
    EXPECT_EQ(second->ctlRSLV()->SortOrder(), 0);
    EXPECT_EQ(second->ctlRSLV()->SortKey(), 1);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QueryWindowTest, RowClickGivesTheFirstColumnText)
{
    db.exec(QStringLiteral("CREATE TABLE R(k INTEGER, v TEXT); INSERT INTO R VALUES(7, 'a'); INSERT INTO R VALUES(0, 'b');"));
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM R")), QStringLiteral("R"));
    clickRow(*window, 0);
    // The member receives the text shown in the list, a string "7", and not the number from the
    // recordset.
    EXPECT_EQ(window->msLV0ColPrimaryKey, platform::Variant(QStringLiteral("7")));
    clickRow(*window, 1);
    // The stored key is 0, which column 0 shows as a blank. The click hands over that blank, so
    // the value 0 cannot be read back from the member.
    EXPECT_EQ(window->msLV0ColPrimaryKey, platform::Variant(QStringLiteral(" ")));

    // A requery leaves the text clicked before, even when that row is gone.
    db.exec(QStringLiteral("DELETE FROM R"));
    clickButton(*window, QStringLiteral("lv_selectall"));
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 0);
    // An empty list does not clear the member, so code that uses it cannot take it that the row
    // still exists.
    EXPECT_EQ(window->msLV0ColPrimaryKey, platform::Variant(QStringLiteral(" ")));
}

// What the list shows is what the file holds: integers past a Long as their digits, a
// leading byte-order mark kept; a click hands the same text back.
TEST_F(QueryWindowTest, ListShowsStoredIntegersAndTextsExactly)
{
    // U+FEFF is 65279 in decimal, the number that char() gets in the SQL below.
    const QString bom(QChar(0xFEFF));
    // Each number sits at a limit. 9007199254740993 is 2^53 + 1, which a double cannot hold and
    // would turn into ...992. -9223372036854775808 is the smallest 64-bit integer, and 2147483648
    // is one more than the largest 32-bit one, which follows it.
    db.exec(QStringLiteral("CREATE TABLE W(k INTEGER, v TEXT);"
                           "INSERT INTO W VALUES(9007199254740993, 'a'), (1234567890123456789, char(65279) || 'b'),"
                           " (-9223372036854775808, 'c'), (2147483648, 'd'), (2147483647, 'e');"));
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM W")), QStringLiteral("W"));
    const QStringList keys{"9007199254740993", "1234567890123456789", "-9223372036854775808", "2147483648",
                           "2147483647"};
    const QStringList values{"a", bom + QStringLiteral("b"), "c", "d", "e"};
    ASSERT_EQ(window->ctlRSLV()->ListItems().Count(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        const platform::ListItem item = window->ctlRSLV()->ListItems().Item(i + 1);
        EXPECT_EQ(item.Text(), keys[i]);
        EXPECT_EQ(item.SubItems(1), values[i]);
        // clickRow() counts from 0 and Item() above from 1, so both mean the same row.
        clickRow(*window, i);
        EXPECT_EQ(window->msLV0ColPrimaryKey, platform::Variant(keys[i]));
    }
    EXPECT_TRUE(desktop.boxes().empty());
}

// Sets up texts that differ in case, in surrounding blanks, in digits and in length, so that each
// search pattern splits them in its own way.
class SearchTest : public QueryWindowTest {
protected:
    SearchTest()
        : QueryWindowTest("CREATE TABLE F(k TEXT, v INTEGER);"
                          "INSERT INTO F VALUES('abc', 1); INSERT INTO F VALUES('Abd', 2);"
                          "INSERT INTO F VALUES('  abx  ', 3); INSERT INTO F VALUES('a1', 4);"
                          "INSERT INTO F VALUES('b2', 5); INSERT INTO F VALUES('xyz', 6);"
                          "INSERT INTO F VALUES('abcd', 7); INSERT INTO F VALUES('11', 8);"
                          "INSERT INTO F VALUES('21', 9);")
    {
    }
};

TEST_F(SearchTest, PatternsSelectTheirRows)
{
    // Blanks around the answer and around the cell text do not count: " ab " finds "  abx  ". A
    // match starts at the first character but may end early, so "a?c" also finds "abcd". Case
    // matters, which keeps "Abd" out of "ab". In a pattern, # is a digit and [!a] any character
    // but a. Blanks alone come down to an empty pattern that fits every row.
    struct Case {
        const char* answer;
        QStringList selected;
    } const cases[] = {
        {"ab", {"abc", "  abx  ", "abcd"}},
        {" ab ", {"abc", "  abx  ", "abcd"}},
        {"a?c", {"abc", "abcd"}},
        {"   ", {"abc", "Abd", "  abx  ", "a1", "b2", "xyz", "abcd", "11", "21"}},
        {"[a-c]*", {"abc", "  abx  ", "a1", "b2", "abcd"}},
        {"[!a]*", {"Abd", "b2", "xyz", "11", "21"}},
        {"#1", {"11", "21"}},
        {"zz", {}},
        {"ABC", {}},
    };
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM F")), QStringLiteral("F"));
    window->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The answer has to be waiting before the click, as the input box is shown inside it.
        desktop.queueInput(QString::fromUtf8(c.answer));
        clickButton(*window, QStringLiteral("lv_find"));
        // Each search replaces the earlier selection, so "zz" and "ABC" leave nothing selected.
        EXPECT_EQ(selectedFirstColumns(*window->ctlRSLV()), c.selected);
    }
    ASSERT_EQ(desktop.inputBoxes().size(), std::size(cases));
    EXPECT_EQ(desktop.inputBoxes()[0].prompt, QStringLiteral("Enter text to find"));
    EXPECT_EQ(desktop.inputBoxes()[0].title, QStringLiteral("Find Text..."));
    EXPECT_EQ(desktop.inputBoxes()[0].defaultText, QString());
    EXPECT_TRUE(desktop.boxes().empty()) << "no message reports the matches";
}

TEST_F(SearchTest, EmptyAnswerAndBadPatternChangeNothing)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM F")), QStringLiteral("F"));
    window->Show();
    desktop.queueInput(QStringLiteral("ab"));
    clickButton(*window, QStringLiteral("lv_find"));
    // Three rows are selected first. With an empty selection, a search that wrongly cleared it
    // would go unnoticed.
    const QStringList before = selectedFirstColumns(*window->ctlRSLV());
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(window->focusWidget(), window->ctlRSLV()->view()) << "a match gives the list the focus";

    desktop.queueInput(QString());  // Cancel, or an empty answer
    // An empty answer differs from one of blanks: it ends the search at once, whereas blanks
    // select every row.
    clickButton(*window, QStringLiteral("lv_find"));
    EXPECT_EQ(selectedFirstColumns(*window->ctlRSLV()), before);
    EXPECT_TRUE(desktop.boxes().empty());

    // The bracket is never closed, so the pattern cannot be read. The box carries the number 93
    // alone, and the rows found before stay selected.
    desktop.queueInput(QStringLiteral("[ab"));
    clickButton(*window, QStringLiteral("lv_find"));
    EXPECT_EQ(boxTitles(desktop), QStringList{"93"});
    EXPECT_EQ(desktop.lastBox().icon, MsgIcon::Critical);
    EXPECT_EQ(selectedFirstColumns(*window->ctlRSLV()), before);
}

TEST_F(SearchTest, KeysOfTheWindow)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM F")), QStringLiteral("F"));
    window->Show();
    window->SSTab1()->setTab(1);

    // The key goes to a page of the tab control and not to the window. The window sees it all the
    // same, as its KeyPreview is on.
    QTest::keyClick(window->SSTab1()->page(1), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(desktop.inputBoxes().empty()) << "Ctrl+Shift+F is not Ctrl+F";

    // Queued only now, because the key press before must not open an input box.
    desktop.queueInput(QStringLiteral("xy"));
    QTest::keyClick(window->SSTab1()->page(1), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(desktop.inputBoxes().size(), 1u) << "Ctrl+F searches from tab Advanced too";
    EXPECT_EQ(selectedFirstColumns(*window->ctlRSLV()), QStringList{"xyz"});

    QTest::keyClick(window->SSTab1()->page(1), Qt::Key_Escape);
    EXPECT_FALSE(window->isLoaded()) << "Esc closes the window";
}

TEST_F(QueryWindowTest, FontButtons)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders")));
    platform::ListView& list = *window->ctlRSLV();
    // The medium button comes twice in a row, so a repeated click must leave the size at 10 and
    // not change it by a step.
    struct Case {
        const char* key;
        double points;
    } const cases[] = {{"lvfont_large", 12}, {"lvfont_small", 8}, {"lvfont_medium", 10}, {"lvfont_medium", 10}};
    for (const Case& c : cases) {
        clickButton(*window, QString::fromLatin1(c.key));
        EXPECT_DOUBLE_EQ(list.FontSize(), c.points) << c.key;
    }
    // The separator is no key of the table: nothing happens.
    emit window->ctlToolBar1()->ButtonClick(window->ctlToolBar1()->Buttons(4));
    // The size is still the 10 points of the last case.
    EXPECT_DOUBLE_EQ(list.FontSize(), 10);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QueryWindowTest, SelectAllWithAGoodAndAnEmptyTableName)
{
    // The host's recordset has one of the three rows, so the jump of the count from 1 to 3 proves
    // that the whole table was read.
    const ado::RecordsetPtr host = openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders WHERE OrderID = 1"));
    auto window = openOn(host);
    ASSERT_EQ(window->ctlRSLV()->ListItems().Count(), 1);
    window->SSTab1()->setTab(1);

    clickButton(*window, QStringLiteral("lv_selectall"));
    // The button opens a recordset of its own and puts it in the member; the one from the host is
    // replaced, not changed.
    EXPECT_NE(window->moRSToMapToLV, host);
    EXPECT_EQ(window->moRSToMapToLV->Source(), QStringLiteral("SELECT * FROM Orders"));
    EXPECT_EQ(window->moRSToMapToLV->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(window->moRSToMapToLV->LockType(), ado::adLockPessimistic);
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 3);
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 3"));
    EXPECT_EQ(window->SSTab1()->Tab(), 0);
    EXPECT_TRUE(desktop.boxes().empty());

    const ado::RecordsetPtr before = window->moRSToMapToLV;
    // The statement is built from this name, and without it nothing follows FROM, so the database
    // refuses it. The recordset, the rows and the status text of the last good run must all stay.
    window->msTEToMapToLV.clear();
    clickButton(*window, QStringLiteral("lv_selectall"));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // Boxes from inside the fill name their step after a ">", as in "3704>FillLVControl".
    EXPECT_FALSE(desktop.lastBox().title.contains(QLatin1Char('>'))) << "the user action's box: the number alone";
    EXPECT_EQ(desktop.lastBox().icon, MsgIcon::Critical);
    EXPECT_EQ(window->moRSToMapToLV, before);
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 3);
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 3"));
}

TEST_F(QueryWindowTest, ClosedRecordsetFromADelete)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders")));
    QString sql = QStringLiteral("DELETE FROM Orders WHERE OrderID = 3");
    // The call runs the statement, stores the new recordset in the window's member and returns the
    // same one. The list does not follow until RefreshMe().
    const ado::RecordsetPtr closed = window->ConnectRS_Requery(sql);
    EXPECT_EQ(window->moRSToMapToLV, closed);
    EXPECT_EQ(closed->State(), ado::adStateClosed);
    window->RefreshMe();
    window->ctlRSLV()->sync();

    EXPECT_EQ(boxTitles(desktop), (QStringList{"3704>FillLVControl", "3704>FillLVControl"}));
    // The list is emptied before the fill fails, so neither old headers nor old rows remain,
    // although the status text does.
    EXPECT_EQ(window->ctlRSLV()->ColumnHeaders().Count(), 0);
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 0);
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 3")) << "the previous fill's text stays";
    EXPECT_EQ(window->ctlRSLV()->View(), platform::ListView::Report);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM Orders")), QStringList{"2"});

    // The export component is linked as usual.
    auto* quillet = qobject_cast<tesmarin::ctlQuillet*>(window->ctlQuillet1());
    ASSERT_TRUE(quillet);
    EXPECT_EQ(quillet->attachedListView(), window->ctlRSLV());
}

TEST_F(QueryWindowTest, CountOfMinusOneShowsHeadersAndNoRows)
{
    const ado::RecordsetPtr host =
        openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders"), ado::adOpenForwardOnly);
    // A forward-only cursor cannot tell its number of records, and ADO reports that as -1. The
    // status text shows the figure as it is, the headers are still set, and no record is read.
    ASSERT_EQ(host->RecordCount(), -1);
    const std::int64_t before = host->currentRow();
    auto window = openOn(host);
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : -1"));
    EXPECT_EQ(headers(*window->ctlRSLV()), (QStringList{"OrderID", "Customer", "Amount", "Shipped"}));
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 0);
    EXPECT_EQ(window->ctlRSLV()->View(), platform::ListView::Icon) << "only a fill with rows sets report view";
    EXPECT_EQ(host->currentRow(), before) << "not moved";
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QueryWindowTest, EmptyRecordsetGivesCountZero)
{
    // WHERE 0 is false for every row. The recordset is open but empty, so its four fields still
    // give headers, unlike the closed one left by a DELETE.
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Orders WHERE 0")));
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 0"));
    EXPECT_EQ(window->ctlRSLV()->ColumnHeaders().Count(), 4);
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 0);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(QueryWindowTest, NoRecordsetAtAll)
{
    auto window = openOn(nullptr);
    // The headers, the status text and the count test each fail; then the fill ends. The
    // builder's field list fails to start its walk.
    EXPECT_EQ(boxTitles(desktop),
              (QStringList{"91>FillLVControl", "91>FillLVControl", "91>FillLVControl", "91>FillOthers_Fields"}));
    // The failures stay within the fills: the caption is set in spite of them.
    EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : Orders"));
}

TEST_F(QueryWindowTest, ExportComponentReceivesTheListAndTitle)
{
    // The first note holds a comma, quotation marks and a line break, the three things that force
    // quoting in CSV.
    db.exec(QStringLiteral("CREATE TABLE E(id INTEGER, note TEXT);"
                           "INSERT INTO E VALUES(1, 'Smith, \"Jr\"' || char(13) || char(10) || 'second line');"
                           "INSERT INTO E VALUES(2, 'plain');"));
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM E")), QStringLiteral("E"),
                         QStringLiteral("Notes"));
    auto* quillet = qobject_cast<tesmarin::ctlQuillet*>(window->ctlQuillet1());
    ASSERT_TRUE(quillet);
    EXPECT_EQ(quillet->attachedListView(), window->ctlRSLV());
    EXPECT_EQ(quillet->ExportTitle(), QStringLiteral("Notes"));
    // The component works on the list's own model, not on a copy, so an export has what the list
    // holds at that moment.
    ASSERT_EQ(quillet->attachedModel(), window->ctlRSLV()->model());
    // The awkward field is put in quotation marks and its inner ones are doubled, so "Jr" becomes
    // ""Jr"", with the line break kept inside. The plain field gets no marks, and every record
    // ends in CR LF.
    EXPECT_EQ(tesmarin::ListExporter::toCsv(*quillet->attachedModel()),
              QByteArray("id,note\r\n1,\"Smith, \"\"Jr\"\"\r\nsecond line\"\r\n2,plain\r\n"));

    // An empty title: the caption keeps its trailing blank and the component gets "".
    window->msQueryWindowTitle.clear();
    // The title is read again at each refresh, so the change to the member takes effect only here.
    window->RefreshMe();
    EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : "));
    EXPECT_EQ(quillet->ExportTitle(), QString());
    EXPECT_TRUE(desktop.boxes().empty());
}

namespace {

// Long names on the first screen, a longer one far below it, and dates.
const char* const WideSql =
    "CREATE TABLE Items(ItemID INTEGER, ItemName TEXT, Added DATE);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
    " INSERT INTO Items SELECT i, CASE WHEN i = 2 THEN 'A rather long item name, shown whole'"
    " WHEN i = 290 THEN 'An even longer item name that lies far below the first screen of rows'"
    " ELSE 'Item ' || i END, date('2024-01-01', '+' || i || ' days') FROM n;";

// Uses a table of 300 rows with one long name in row 2, on the first screen, and a longer one in
// row 290, far below it. This tells a fit to the first screen from a fit to the whole table.
class QueryWindowColumnsTest : public QueryWindowTest {
protected:
    QueryWindowColumnsTest() : QueryWindowTest(WideSql) {}

    // Whether the column is at least as wide as `text` needs in the list's font.
    static bool shows(platform::ListView& list, int column, const QString& text)
    {
        return list.header()->sectionSize(column) >= QFontMetrics(list.font()).horizontalAdvance(text);
    }
};

} // namespace

TEST_F(QueryWindowColumnsTest, AFillFitsTheColumnsToTheFirstScreen)
{
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Items")));
    platform::ListView& list = *window->ctlRSLV();
    EXPECT_TRUE(shows(list, 1, QStringLiteral("A rather long item name, shown whole")));
    // Row 1 is dated one day after 2024-01-01, so this text is on the first screen.
    EXPECT_TRUE(shows(list, 2, QStringLiteral("2024-01-02")));
    // The header counts as well: the numbers in this column have at most three digits and need
    // less room than "ItemID".
    EXPECT_TRUE(shows(list, 0, QStringLiteral("ItemID")));
    EXPECT_FALSE(shows(list, 1, QStringLiteral("An even longer item name that lies far below the first screen of rows")))
        << "rows below the first screen are not measured";
    // As wide as a double click on its divider makes it on the screen.
    const int fitted = list.header()->sectionSize(1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    list.view()->resizeColumnToContents(1);
    EXPECT_EQ(list.header()->sectionSize(1), fitted);
}

TEST_F(QueryWindowColumnsTest, AFontButtonFitsTheColumnsAgainThroughRealClicks)
{
    // The real desktop in place of the scripted one, for as long as the test runs.
    struct RealDesktop {
        platform::QtDesktop qt;
        // install() returns the desktop that was in place, kept here for the destructor. This
        // member must stay after `qt`, since members are set up in the order of declaration and
        // the new desktop has to exist before it is installed.
        platform::Desktop* previous = platform::Desktop::install(&qt);
        // Puts the scripted desktop back before `qt` is destroyed. The window is declared later
        // than this object and so is gone by then.
        ~RealDesktop() { platform::Desktop::install(previous); }
    } real;
    auto window = openOn(openRecordset(db.connection(), QStringLiteral("SELECT * FROM Items")));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    platform::ListView& list = *window->ctlRSLV();
    // The width of the date column from the first fill, before any font button is pressed.
    const int small = list.header()->sectionSize(2);
    for (const char* key : {"lvfont_large", "lvfont_small"}) {
        QToolButton* button = window->ctlToolBar1()->Buttons(QString::fromLatin1(key))->toolButton();
        // A mouse click on the visible button goes through Qt's event handling, unlike the click()
        // call in clickButton().
        QTest::mouseClick(button, Qt::LeftButton);
        SCOPED_TRACE(key);
        EXPECT_TRUE(shows(list, 1, QStringLiteral("A rather long item name, shown whole")));
        EXPECT_TRUE(shows(list, 2, QStringLiteral("2024-01-02")));
    }
    // Large comes first and small last, so the column must have shrunk again after growing. One
    // pixel is allowed for rounding in the font's measures.
    EXPECT_LE(list.header()->sectionSize(2), small + 1) << "a smaller font narrows the columns again";
}
