// The SQL builder on tab "Advanced" of the query window: its word lists, the statement
// text that clicks build, Requery with its confirmations, Clear and the focus selection.

#include "querywindow/bas_commona.h"
#include "querywindow/frmquerya.h"

#include "ado/recordset.h"
#include "controls/commandbutton.h"
#include "controls/frame.h"
#include "controls/label.h"
#include "controls/listbox.h"
#include "controls/listview.h"
#include "controls/tabcontrol.h"
#include "controls/textbox.h"
#include "platform/twips.h"

#include "tests/querywindow/querywindowtesting.h"
#include "tests/support/scripteddesktop.h"
#include "tests/support/sqlitefixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The rows are picked so that each condition used below has a known count: F = 'A' matches two
// rows, F = 'B' one, Qty < 3 two and Qty > 1 two. A changed or added row shifts the row counts,
// the surviving rows and the notes that the tests expect.
const char* const BuilderSql =
    "CREATE TABLE T(F TEXT, Qty INTEGER, Note TEXT);"
    "INSERT INTO T VALUES('A', 1, 'first');"
    "INSERT INTO T VALUES('B', 2, 'second');"
    "INSERT INTO T VALUES('A', 3, 'third');";

const QString Sure = QStringLiteral("Are you sure you want to perform selected query?");
const QString DeleteWarning = QStringLiteral(
    "This query contains DELETE clause, you can not restore records after DELETE query. Do you want to still proceed?");

// Reads the entries in the order in which the list shows them, so a sorted list comes back sorted.
// The index runs from 0 to ListCount() - 1.
QStringList entries(const platform::ListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.ListCount(); ++i)
        texts << list.List(i);
    return texts;
}

// Gives each test a database of its own with the three rows of T, and a scripted desktop that
// answers and records the boxes. GoogleTest builds the fixture anew for every test, so rows that
// one test deletes are there again for the next.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() : db(QString::fromUtf8(BuilderSql)) {}

    // A window loaded on `sql` over table `table`, shown with tab "Advanced" in front.
    std::unique_ptr<frmQueryA> openOn(const QString& sql = QStringLiteral("SELECT * FROM T"),
                                      const QString& table = QStringLiteral("T"))
    {
        auto window = std::make_unique<frmQueryA>();
        // The members are set before Show(), because loading the window fills the list and the
        // builder's word lists from them.
        window->moDBToMapToLV = db.connection();
        // With an empty `sql` the recordset member stays unset, which is how
        // FieldListWithoutARecordset gets its window.
        if (!sql.isEmpty())
            window->moRSToMapToLV = openRecordset(db.connection(), sql);
        window->msTEToMapToLV = table;
        window->msQueryWindowTitle = QStringLiteral("Items");
        window->Show();
        // Tabs count from 0, so 1 is "Advanced". It has to be in front for the mouse clicks on its
        // lists, and a later change to tab 0 then shows that a refresh took place.
        window->SSTab1()->setTab(1);
        return window;
    }

    // A mouse click on the entry `text` of `list`, as the user makes it.
    static void click(platform::ListBox& list, const QString& text)
    {
        // The match is on the whole entry, so "FROM T" does not also find "FROM T WHERE".
        const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A failed ASSERT leaves only this helper, not the calling test. It also keeps first()
        // from being called on an empty result.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect() gives a position relative to the viewport, so an entry scrolled out of
        // view would have its centre outside and the click would miss it.
        list.scrollToItem(found.first());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.first()).center());
    }

    // Runs Requery as the button does, with the answers queued for its boxes.
    void requery(frmQueryA& window, std::initializer_list<MsgResult> answers)
    {
        // The answers are queued before the click, since click() returns only after the handler
        // has shown its boxes. They are used in the order of the boxes: {Yes, No} says Yes to the
        // delete warning and No to "Sure?".
        for (MsgResult answer : answers)
            desktop.queueAnswer(answer);
        window.cmdRequery()->click();
        // Tests count the list's rows right after this call, so the list is synced first.
        window.ctlRSLV()->sync();
    }

    // Members are destroyed in reverse order, the database first and then the desktop. The windows
    // are locals of the test bodies and are gone before either.
    ScriptedDesktop desktop;
    SqliteFixture db;
};

} // namespace

TEST_F(BuilderTest, DesignOfTabAdvanced)
{
    auto window = openOn();
    platform::Frame* frame = window->Frame2();
    EXPECT_EQ(frame->Caption(), QStringLiteral("Visual Requery"));

    // Positions and sizes are in twips, relative to the frame. At 15 twips to the pixel, for
    // example, a left edge of 120 becomes 8 and a width of 1575 becomes 105.
    struct Place {
        QWidget* control;
        double left, top, width, height;
    } const places[] = {
        {window->lstAction(), 120, 240, 1575, 5130},    {window->lstFields(), 1800, 240, 2175, 5130},
        {window->lstClause1(), 4080, 240, 2895, 5130},  {window->lstClause2(), 7080, 240, 1455, 5130},
        {window->lstOperators(), 8640, 240, 735, 5130}, {window->lstAlphabets(), 9480, 240, 735, 5130},
        {window->txtSQLString(), 120, 5520, 10095, 975}, {window->cmdRequery(), 7080, 6600, 1575, 375},
        {window->cmdClear(), 8760, 6600, 1455, 375},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        // geometry() is relative to the parent widget, so the numbers mean something only once the
        // parent is known to be the frame.
        EXPECT_EQ(p.control->parentWidget(), frame);
        EXPECT_EQ(p.control->geometry(), QRect(platform::twipsToPixels(p.left), platform::twipsToPixels(p.top),
                                               platform::twipsToPixels(p.width), platform::twipsToPixels(p.height)));
    }

    // Statement kinds and fields keep the order in which they were added; for the fields that is
    // the recordset's order. The other four lists sort themselves.
    EXPECT_EQ(window->lstAction()->Sorted(), platform::False);
    EXPECT_EQ(window->lstFields()->Sorted(), platform::False);
    for (platform::ListBox* sorted :
         {window->lstClause1(), window->lstClause2(), window->lstOperators(), window->lstAlphabets()})
        EXPECT_EQ(sorted->Sorted(), platform::True) << sorted->objectName().toStdString();
    EXPECT_EQ(window->txtSQLString()->MultiLine(), platform::True);
    EXPECT_EQ(window->cmdRequery()->Caption(), QStringLiteral("&Requery"));
    EXPECT_EQ(window->cmdRequery()->ToolTipText(), QStringLiteral("Click here to requery recordset."));
    EXPECT_EQ(window->cmdClear()->Caption(), QStringLiteral("Clear"));
    EXPECT_EQ(window->cmdClear()->ToolTipText(), QStringLiteral("Click here to Clear SQL box."));

    // The Tab key's round through the frame.
    QStringList round;
    QWidget* w = window->lstAction();
    // The focus chain runs through every widget of the window, inner ones included, so only direct
    // children of the frame are noted. The walk starts at lstAction and ends when it comes round
    // to it; the limit of 20 names lies well above the nine expected.
    do {
        if (w->parentWidget() == frame)
            round << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window->lstAction() && round.size() < 20);
    // The round does not follow the places on the screen. FocusInTheStatementBoxSelectsItsText
    // relies on txtSQLString coming right after lstFields.
    EXPECT_EQ(round, (QStringList{"lstAction", "lstFields", "txtSQLString", "lstClause1", "cmdClear", "lstOperators",
                                  "lstAlphabets", "cmdRequery", "lstClause2"}));
}

// The lists keep the sizes of the design: in the window's font every word shows whole,
// and "A" to "Z" fit without scrolling.
TEST_F(BuilderTest, EveryWordShowsWholeInItsList)
{
    auto window = openOn();
    // Lets pending layout and font events run before any width is measured.
    QCoreApplication::processEvents();
    for (platform::ListBox* list : {window->lstAction(), window->lstFields(), window->lstClause1(),
                                    window->lstClause2(), window->lstOperators(), window->lstAlphabets()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // An item view draws its text inside a focus margin on either side.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // The margin is taken off on both sides: a style value of 2 makes a margin of 3, so a
        // viewport 100 pixels wide leaves 94 for the text.
        const int room = list->viewport()->width() - 2 * margin;
        for (const QString& entry : entries(*list))
            EXPECT_LE(list->fontMetrics().horizontalAdvance(entry), room) << entry.toStdString();
    }
    // A scroll bar whose maximum is 0 has nowhere to go, so all 26 letters are in view at once.
    EXPECT_EQ(window->lstAlphabets()->verticalScrollBar()->maximum(), 0);
}

TEST_F(BuilderTest, NewWindowFillsTheSixLists)
{
    auto window = openOn();
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(entries(*window->lstAction()),
              (QStringList{"SELECT", "SELECT DISTINCT", "DELETE", "UPDATE", "INSERT INTO"}));
    EXPECT_EQ(entries(*window->lstFields()), (QStringList{"*", "F", "Qty", "Note"})) << "the recordset's order";
    // Three of the eight entries are built from the table name "T": the name alone, "FROM T" and
    // "FROM T WHERE".
    EXPECT_EQ(entries(*window->lstClause1()),
              (QStringList{"ASC", "DESC", "FROM T", "FROM T WHERE", "ORDER BY", "T", "VALUES", "WHERE"}));
    EXPECT_EQ(entries(*window->lstClause2()), (QStringList{"AND", "AVG", "BETWEEN", "COUNT", "HAVING", "IN", "LIKE",
                                                           "MAX", "MIN", "NOT", "OR", "SUM", "vbNullString"}));
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    EXPECT_EQ(entries(*window->lstAlphabets()), letters);

    // The operators in the list box's own order: all twelve, "=<" and no "<=".
    QStringList operators = entries(*window->lstOperators());
    // Only the order is checked here: is_sorted fails as soon as an entry compares less than the
    // one before it. Which entries there are is checked separately below.
    EXPECT_TRUE(std::is_sorted(operators.begin(), operators.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }));
    // Sorting both sides by the same rule takes the list box's order out of the comparison; a
    // missing, extra or doubled operator still makes the lists differ.
    operators.sort();
    QStringList expected{"=", ">", ">=", "<", "=<", "<>", "%", ",", "'", "\"", "(", ")"};
    expected.sort();
    EXPECT_EQ(operators, expected);

    EXPECT_EQ(window->txtSQLString()->Text(), QString());
    for (platform::ListBox* list : {window->lstAction(), window->lstFields(), window->lstClause1(),
                                    window->lstClause2(), window->lstOperators(), window->lstAlphabets()}) {
        // An index of -1 means that no entry is selected, so filling a list neither picks a word
        // nor sets the tooltip that a click would set.
        EXPECT_EQ(list->ListIndex(), -1) << list->objectName().toStdString();
        EXPECT_EQ(list->ToolTipText(), QString()) << list->objectName().toStdString();
    }
}

// The table name is put between fixed words without any test for emptiness. "FROM " keeps its
// trailing blank, "FROM  WHERE" has two blanks in a row, and the entry for the name alone becomes
// an empty one that sorts first.
TEST_F(BuilderTest, EmptyTableNameGivesEntriesWithTheirBlanks)
{
    auto window = openOn(QStringLiteral("SELECT * FROM T"), QString());
    EXPECT_EQ(entries(*window->lstClause1()),
              (QStringList{"", "ASC", "DESC", "FROM ", "FROM  WHERE", "ORDER BY", "VALUES", "WHERE"}));
}

// A statement kind replaces the whole text. Fields and clauses are appended with a blank in front,
// operators and letters without one. So "SELECT", " *", " FROM T", " WHERE", " F", "=", "'", "A"
// and "'" add up to the statement expected first.
TEST_F(BuilderTest, ClicksBuildTheStatement)
{
    auto window = openOn();
    platform::TextBox& text = *window->txtSQLString();

    click(*window->lstAction(), QStringLiteral("SELECT"));
    click(*window->lstFields(), QStringLiteral("*"));
    click(*window->lstClause1(), QStringLiteral("FROM T"));
    click(*window->lstClause1(), QStringLiteral("WHERE"));
    click(*window->lstFields(), QStringLiteral("F"));
    click(*window->lstOperators(), QStringLiteral("="));
    click(*window->lstOperators(), QStringLiteral("'"));
    click(*window->lstAlphabets(), QStringLiteral("A"));
    click(*window->lstOperators(), QStringLiteral("'"));
    EXPECT_EQ(text.Text(), QStringLiteral("SELECT * FROM T WHERE F='A'"));

    // Each list's tooltip holds the entry last clicked in that list, so the fields show "F" and no
    // longer "*".
    EXPECT_EQ(window->lstAction()->ToolTipText(), QStringLiteral("SELECT"));
    EXPECT_EQ(window->lstFields()->ToolTipText(), QStringLiteral("F"));
    EXPECT_EQ(window->lstClause1()->ToolTipText(), QStringLiteral("WHERE"));
    EXPECT_EQ(window->lstOperators()->ToolTipText(), QStringLiteral("'"));
    EXPECT_EQ(window->lstAlphabets()->ToolTipText(), QStringLiteral("A"));
    EXPECT_EQ(window->lstClause2()->ToolTipText(), QString()) << "not clicked";

    // A statement kind discards everything built before it.
    click(*window->lstAction(), QStringLiteral("DELETE"));
    EXPECT_EQ(text.Text(), QStringLiteral("DELETE"));

    // The blank comes also before the first word and after a blank already there; the
    // same entry clicked again is appended again.
    window->cmdClear()->click();
    EXPECT_EQ(text.Text(), QString());
    click(*window->lstClause2(), QStringLiteral("vbNullString"));
    EXPECT_EQ(text.Text(), QStringLiteral(" vbNullString"));
    // The box already ends in a blank and each field brings its own, so "x " plus " Qty" plus "
    // Qty" has two blanks after the x.
    text.setText(QStringLiteral("x "));
    click(*window->lstFields(), QStringLiteral("Qty"));
    click(*window->lstFields(), QStringLiteral("Qty"));
    EXPECT_EQ(text.Text(), QStringLiteral("x  Qty Qty"));
    click(*window->lstAlphabets(), QStringLiteral("Z"));
    click(*window->lstAlphabets(), QStringLiteral("Z"));
    EXPECT_EQ(text.Text(), QStringLiteral("x  Qty QtyZZ"));

    // Moving through a list with the arrow keys appends every entry passed.
    window->cmdClear()->click();
    window->lstClause2()->setFocus();
    click(*window->lstClause2(), QStringLiteral("AND"));
    // The click made "AND" the current entry; the two keys go on to "AVG" and "BETWEEN", its
    // neighbours in sorted order.
    QTest::keyClick(window->lstClause2(), Qt::Key_Down);
    QTest::keyClick(window->lstClause2(), Qt::Key_Down);
    EXPECT_EQ(text.Text(), QStringLiteral(" AND AVG BETWEEN"));
    EXPECT_EQ(window->lstClause2()->ToolTipText(), QStringLiteral("BETWEEN"));
    EXPECT_TRUE(desktop.boxes().empty());
}

// Which statements warn before "Sure?": "DELETE" in capitals as the first six characters.
TEST_F(BuilderTest, DeleteWarningOnlyForTheCapitalWordAtTheStart)
{
    // Only the first six characters count, compared with their case. "DELETED" therefore warns
    // too, while a leading blank shifts the word out of place and a DELETE further on goes
    // unnoticed.
    struct Case {
        const char* text;
        bool warns;
    } const cases[] = {
        {"DELETE FROM T WHERE Qty = 1", true},
        {"DELETE", true},
        {"DELETED", true},
        {" DELETE FROM T", false},
        {"delete from T", false},
        {"Delete from T", false},
        {"SELECT * FROM T WHERE Note <> 'DELETE'", false},
        {"", false},
    };
    auto window = openOn();
    // Kept to compare by pointer: a statement that ran would have put another recordset into the
    // member.
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the boxes of the previous case, so that the counts below belong to this one alone.
        desktop.clear();
        window->txtSQLString()->setText(QString::fromUtf8(c.text));
        // The last answer is No in either case, so none of the statements runs and all cases can
        // share one window and one table.
        if (c.warns)
            requery(*window, {MsgResult::Yes, MsgResult::No});
        else
            requery(*window, {MsgResult::No});

        ASSERT_EQ(desktop.boxes().size(), c.warns ? 2u : 1u);
        if (c.warns) {
            const platform::MessageBoxRequest& warning = desktop.boxes().front();
            EXPECT_EQ(warning.text, DeleteWarning);
            EXPECT_EQ(warning.title, QStringLiteral("Confirmation..."));
            EXPECT_EQ(warning.buttons, MsgButtons::YesNo);
            EXPECT_EQ(warning.icon, MsgIcon::Question);
            EXPECT_EQ(warning.defaultButton, 0) << "Yes";
        }
        // Without a warning this is the only box; with one it is the second, so "Sure?" comes last
        // either way.
        const platform::MessageBoxRequest& sure = desktop.lastBox();
        EXPECT_EQ(sure.text, Sure);
        EXPECT_EQ(sure.title, QStringLiteral("Sure?"));
        EXPECT_EQ(sure.buttons, MsgButtons::YesNo);
        EXPECT_EQ(sure.icon, MsgIcon::Question);
        EXPECT_EQ(sure.defaultButton, 0) << "Yes";
        EXPECT_EQ(window->moRSToMapToLV, before);
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"3"});
}

TEST_F(BuilderTest, NoAtEitherQuestionRunsNothing)
{
    auto window = openOn();
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    window->txtSQLString()->setText(QStringLiteral("DELETE FROM T"));

    // Only one answer is queued, because No to the warning ends the action before "Sure?" is
    // asked.
    requery(*window, {MsgResult::No});
    EXPECT_EQ(boxTitles(desktop), QStringList{"Confirmation..."}) << "No to the warning asks nothing more";

    desktop.clear();
    requery(*window, {MsgResult::Yes, MsgResult::No});
    EXPECT_EQ(boxTitles(desktop), (QStringList{"Confirmation...", "Sure?"}));

    EXPECT_EQ(db.rows(QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{"3"});
    EXPECT_EQ(window->moRSToMapToLV, before);
    // A refresh brings tab 0 to the front, so the tab still being 1 shows that none took place.
    EXPECT_EQ(window->SSTab1()->Tab(), 1) << "no refresh";
    EXPECT_EQ(window->txtSQLString()->Text(), QStringLiteral("DELETE FROM T"));
}

TEST_F(BuilderTest, EmptyTextAsksAndDoesNothing)
{
    auto window = openOn();
    const ado::RecordsetPtr before = window->moRSToMapToLV;
    // A refresh writes "Query Window : Items" into the caption. The odd text is a marker that
    // would be lost if one ran.
    window->setCaption(QStringLiteral("changed"));
    requery(*window, {MsgResult::Yes});
    EXPECT_EQ(boxTitles(desktop), QStringList{"Sure?"});
    EXPECT_EQ(window->moRSToMapToLV, before);
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    EXPECT_EQ(window->Caption(), QStringLiteral("changed")) << "no refresh";
}

// A statement that the database refuses: one box titled with the number alone, and the
// window as it was. Blanks alone are no empty text: they are sent and refused.
TEST_F(BuilderTest, RefusedStatementChangesNothing)
{
    for (const char* sql : {"SELEKT * FROM T", "SELECT * FROM NoSuchTable", "   "}) {
        SCOPED_TRACE(sql);
        // Qty < 3 holds for two of the three rows. The count of 2 further down therefore tells the
        // old contents from a reload of the whole table.
        auto window = openOn(QStringLiteral("SELECT * FROM T WHERE Qty < 3"));
        const ado::RecordsetPtr before = window->moRSToMapToLV;
        // The click sets the tooltip that must outlast the failure. It also replaces the statement
        // text, so the text under test has to be set after it.
        click(*window->lstAction(), QStringLiteral("SELECT"));
        window->txtSQLString()->setText(QString::fromUtf8(sql));
        desktop.clear();

        requery(*window, {MsgResult::Yes});
        // The two boxes are "Sure?" and the error. No answer is queued for the second.
        ASSERT_EQ(boxTitles(desktop).size(), 2);
        const platform::MessageBoxRequest& error = desktop.lastBox();
        bool numeric = false;
        // Only the flag is used: the title has to be a whole number with nothing around it,
        // whichever number the database error gives.
        error.title.toInt(&numeric);
        EXPECT_TRUE(numeric) << "the number alone: " << error.title.toStdString();
        EXPECT_EQ(error.icon, MsgIcon::Critical);
        EXPECT_FALSE(error.text.isEmpty());

        EXPECT_EQ(window->moRSToMapToLV, before);
        EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 2);
        EXPECT_EQ(window->SSTab1()->Tab(), 1);
        EXPECT_EQ(window->txtSQLString()->Text(), QString::fromUtf8(sql));
        EXPECT_EQ(entries(*window->lstFields()), (QStringList{"*", "F", "Qty", "Note"}));
        EXPECT_EQ(window->lstAction()->ToolTipText(), QStringLiteral("SELECT"));
    }
}

TEST_F(BuilderTest, ConfirmedStatementRunsAsWrittenAndRefreshes)
{
    auto window = openOn();
    // Leaves "OR" in the tooltip, to be looked for after the refill. The word it adds to the
    // statement is overwritten next.
    click(*window->lstClause2(), QStringLiteral("OR"));
    // Typed by the user, line break and trailing blank included.
    const QString sql = QStringLiteral("SELECT Note, F\nFROM T WHERE Qty > 1 ");
    window->txtSQLString()->setText(sql);

    requery(*window, {MsgResult::Yes});
    EXPECT_EQ(boxTitles(desktop), QStringList{"Sure?"});
    ASSERT_TRUE(window->moRSToMapToLV);
    EXPECT_EQ(window->moRSToMapToLV->Source(), sql) << "sent unchanged";
    EXPECT_EQ(window->moRSToMapToLV->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(window->moRSToMapToLV->LockType(), ado::adLockPessimistic);
    EXPECT_EQ(window->SSTab1()->Tab(), 0) << "tab General in front";
    EXPECT_EQ(window->Caption(), QStringLiteral("Query Window : Items"));
    // Qty > 1 holds for the rows with 2 and 3. The status text must give the same count.
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 2);
    EXPECT_EQ(window->lblStatus()->Caption(), QStringLiteral("Total Records : 2"));
    EXPECT_EQ(entries(*window->lstFields()), (QStringList{"*", "Note", "F"})) << "the new recordset's fields";
    EXPECT_EQ(entries(*window->lstAction()).size(), 5) << "refilled, not doubled";
    EXPECT_EQ(window->lstClause2()->ToolTipText(), QStringLiteral("OR")) << "a refill keeps the tooltip";
    EXPECT_EQ(window->lstClause2()->ListIndex(), -1);
    EXPECT_EQ(window->txtSQLString()->Text(), sql);
}

TEST_F(BuilderTest, TypedStatementRunsCharacterForCharacter)
{
    const QChar nbsp(0x00A0);
    // An UPDATE yields no rows, so the list ends up empty. A comment after the semicolon is no
    // second statement and all three rows appear. A real second statement has the whole text
    // refused before any of it takes effect, so the note stays 'second'.
    const struct {
        const char* label;
        QString typed;
        int rows;             // rows listed after the run; -1: refused, the window as it was
        QString secondNote;   // Note of the row F = 'B' afterwards
    } cases[] = {
        {"no-break space kept", QStringLiteral("UPDATE T SET Note = 'Jean") + nbsp + QStringLiteral("Dupont' WHERE F = 'B'"),
         0, QStringLiteral("Jean") + nbsp + QStringLiteral("Dupont")},
        {"trailing comment", QStringLiteral("SELECT * FROM T; -- all rows"), 3, QStringLiteral("second")},
        {"second statement", QStringLiteral("SELECT * FROM T; UPDATE T SET Note = 'x'"), -1, QStringLiteral("second")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto window = openOn(QStringLiteral("SELECT * FROM T WHERE Qty < 3"));
        platform::TextBox* box = window->txtSQLString();
        box->setFocus();
        // The text goes in as single key presses, not through setText(), so the box's own handling
        // of typed characters is covered as well. The check after it makes sure nothing was
        // altered on the way in.
        QTest::keyClicks(box, c.typed);
        ASSERT_EQ(box->Text(), c.typed);
        desktop.clear();

        requery(*window, {MsgResult::Yes});
        if (c.rows < 0) {
            // "Sure?" comes first, then the refusal. The list still has the two rows of Qty < 3.
            ASSERT_EQ(desktop.boxes().size(), 2u);
            EXPECT_EQ(desktop.lastBox().text, QStringLiteral("Only one statement can be run at a time."));
            EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 2);
        } else {
            EXPECT_EQ(window->SSTab1()->Tab(), 0);
            EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), c.rows);
        }
        EXPECT_EQ(db.rows(QStringLiteral("SELECT Note FROM T WHERE F = 'B'")), QStringList{c.secondNote});
        // The cases share one database, and the later ones expect the note 'second' again after
        // the first has changed it.
        db.exec(QStringLiteral("UPDATE T SET Note = 'second' WHERE F = 'B'"));
    }
}

TEST_F(BuilderTest, DeleteRunLeavesAClosedRecordset)
{
    auto window = openOn();
    window->txtSQLString()->setText(QStringLiteral("DELETE FROM T WHERE F = 'A'"));
    // Yes twice: once to the delete warning and once to "Sure?".
    requery(*window, {MsgResult::Yes, MsgResult::Yes});

    // The record viewer's own boxes for the closed recordset follow the two questions.
    EXPECT_EQ(boxTitles(desktop),
              (QStringList{"Confirmation...", "Sure?", "3704>FillLVControl", "3704>FillLVControl"}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT F FROM T")), QStringList{"B"});
    ASSERT_TRUE(window->moRSToMapToLV);
    // A statement without a result leaves a recordset that is set but closed, which is not the
    // same as the unset member of FieldListWithoutARecordset.
    EXPECT_EQ(window->moRSToMapToLV->State(), ado::adStateClosed);
    EXPECT_EQ(window->SSTab1()->Tab(), 0);
    EXPECT_EQ(window->ctlRSLV()->ColumnHeaders().Count(), 0);
    EXPECT_EQ(window->ctlRSLV()->ListItems().Count(), 0);
    // Field names cannot be read from a closed recordset, so only the fixed "*" is left. The
    // clause and letter lists do not depend on it and keep their 8 and 26 entries.
    EXPECT_EQ(entries(*window->lstFields()), QStringList{"*"});
    EXPECT_EQ(entries(*window->lstClause1()).size(), 8);
    EXPECT_EQ(entries(*window->lstAlphabets()).size(), 26);
    EXPECT_EQ(window->txtSQLString()->Text(), QStringLiteral("DELETE FROM T WHERE F = 'A'"));

    // A later statement with rows brings the fields back.
    window->txtSQLString()->setText(QStringLiteral("SELECT Qty FROM T"));
    desktop.clear();
    requery(*window, {MsgResult::Yes});
    EXPECT_EQ(boxTitles(desktop), QStringList{"Sure?"});
    EXPECT_EQ(entries(*window->lstFields()), (QStringList{"*", "Qty"}));
}

TEST_F(BuilderTest, FieldListWithoutARecordset)
{
    auto window = openOn(QString());
    // The record viewer shows boxes of its own for the missing recordset, so only those from
    // filling the field list are picked out.
    QStringList fieldBoxes;
    for (const auto& box : desktop.boxes())
        if (box.title.endsWith(QLatin1String(">FillOthers_Fields"))) {
            fieldBoxes << box.title;
            EXPECT_EQ(box.icon, MsgIcon::Critical);
            EXPECT_EQ(box.text, QStringLiteral("Object variable or With block variable not set"));
        }
    EXPECT_EQ(fieldBoxes, QStringList{"91>FillOthers_Fields"});
    // The "*" is there although the walk through the fields failed: one box for the whole walk,
    // and the entry that needs no recordset stays.
    EXPECT_EQ(entries(*window->lstFields()), QStringList{"*"});
    EXPECT_EQ(entries(*window->lstAction()).size(), 5) << "the other lists are filled all the same";
    EXPECT_EQ(entries(*window->lstOperators()).size(), 12);
}

TEST_F(BuilderTest, FocusInTheStatementBoxSelectsItsText)
{
    auto window = openOn();
    window->activateWindow();
    // Qt gives keyboard focus only to a widget of the active window; without this wait the focus
    // checks below could run too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->txtSQLString()->setText(QStringLiteral("SELECT *\nFROM T"));
    window->lstFields()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->lstFields());

    QTest::keyClick(window->lstFields(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->txtSQLString());
    EXPECT_EQ(window->txtSQLString()->SelStart(), 0);
    // "SELECT *" has 8 characters, the line break counts as 1 and "FROM T" has 6, which makes 15.
    EXPECT_EQ(window->txtSQLString()->SelLength(), 15);
    EXPECT_EQ(window->lstFields()->ListIndex(), -1) << "the focus alone selects no entry";
    EXPECT_TRUE(desktop.boxes().empty());

    // Any other control, or none, is left alone and shows nothing.
    window->txtSQLString()->setSelStart(3);
    window->lstClause1()->setFocus();
    korvane::basCommonA::SelectActiveText(*window);
    EXPECT_EQ(window->txtSQLString()->SelLength(), 0);
    // A form with no controls has none in focus, and the call must get by without one.
    platform::Form bare;
    korvane::basCommonA::SelectActiveText(bare);
    EXPECT_TRUE(desktop.boxes().empty());
}
