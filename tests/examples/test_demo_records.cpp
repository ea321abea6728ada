// The demo host's answers to Delete, Find and Query on its sample database.
#include "demowindowtest.h"

#include "querywindow/frmquerya.h"

#include "controls/commandbutton.h"
#include "controls/listview.h"
#include "controls/recordview.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

using platform::MsgResult;

namespace {

// A click (or a double click) on row `row` of the query window's list, as the user makes it.
void clickRow(frmQueryA& window, int row, bool twice = false)
{
    // The window lays itself out once it has shown: rows are where they are drawn.
    QCoreApplication::sendPostedEvents();
    platform::ListView* list = window.ctlRSLV();
    // The list is synced before its view's model is asked for an index.
    list->sync();
    platform::RecordView* view = list->view();
    // Scrolling comes first because visualRect answers in viewport coordinates. A row further down
    // the list would otherwise have its centre outside the visible part, and the click would miss
    // it.
    view->scrollTo(view->model()->index(row, 0));
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // Through the window, as the window system delivers them: a double click is two
    // presses and releases.
    QWindow* handle = window.windowHandle();
    // The press goes to the top-level window handle, so the row's centre is carried over from the
    // viewport's coordinates to the window's.
    const QPoint at = view->viewport()->mapTo(&window, rect.center());
    if (twice)
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
}

// Reads an outcome from two sides, the window's own boxes and a separate SELECT on the database.
// Scripts and answers are queued before the click that uses them up.
class DemoRecordsTest : public DemoWindowTest {
protected:
    QString shownId() { return box("ItemID").Text(); }
    // Counts with its own SELECT instead of asking the toolbar's recordset, so a deletion that
    // reached only one of the two shows up.
    std::int32_t itemsInFile() { return rows(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0).toInt(); }
    // Has to be called before the click that opens the query window, and the next modal form must
    // be that window. The lambda keeps just the pointer, so sql has to live until then, as a
    // string literal does.
    void queueRequery(const char* sql)
    {
        desktop.queueModal([sql](platform::Form& form) {
            QString text = QLatin1String(sql);
            qobject_cast<frmQueryA*>(&form)->ConnectRS_Requery(text);
        });
    }
};

TEST_F(DemoRecordsTest, DeleteRemovesTheItemAndTheWindowReadsItsListAgain)
{
    // Item 2 is brought up first so that the deleted item is the one on show and the window has to
    // find another.
    clickButton(toolbar(), QStringLiteral("next"));
    desktop.queueInput(QStringLiteral("2"));
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("delete"));

    // The file and the toolbar's recordset are counted separately: the row must be gone from the
    // database, and the list must have been read again.
    EXPECT_EQ(itemsInFile(), 35);
    EXPECT_EQ(toolbar().DBRecordset()->RecordCount(), 35);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(shownId(), QStringLiteral("3")) << "the next item takes the deleted one's place";
}

TEST_F(DemoRecordsTest, FindShowsTheItemAndBrowsingGoesOnFromIt)
{
    desktop.queueInput(QStringLiteral("12"));
    chooseButtonMenu(toolbar(), QStringLiteral("query"), QStringLiteral("find"));
    EXPECT_EQ(shownId(), QStringLiteral("12"));
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 12 of 36"));

    // Going on to 13 proves that the recordset itself stands on item 12, not just that the boxes
    // were filled with it.
    clickButton(toolbar(), QStringLiteral("next"));
    EXPECT_EQ(shownId(), QStringLiteral("13"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(DemoRecordsTest, AQueryResultIsBrowsedWhenTheUserSaysYes)
{
    // ORDER BY makes the first row certain: item 2 is the lowest number among the 6 items with Qty
    // below 100.
    queueRequery("SELECT * FROM Items WHERE Qty < 100 ORDER BY ItemID");
    desktop.queueAnswer(MsgResult::Yes);
    clickButton(toolbar(), QStringLiteral("query"));

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().buttons, platform::MsgButtons::YesNo);
    // Compares pointers: the toolbar browses the very recordset the query window made, not another
    // one with equal rows.
    EXPECT_EQ(toolbar().DBRecordset(), toolbar().RequeryRecordset());
    EXPECT_EQ(toolbar().DBRecordset()->RecordCount(), 6);
    EXPECT_EQ(shownId(), QStringLiteral("2"));
}

TEST_F(DemoRecordsTest, OtherwiseTheWindowKeepsItsListAndTheItemShown)
{
    const std::shared_ptr<ado::Recordset> own = toolbar().DBRecordset();
    // Moves off the first item, so that keeping item 2 can be told from a jump back to the start.
    clickButton(toolbar(), QStringLiteral("next"));
    queueRequery("SELECT * FROM Items WHERE Qty < 100");
    desktop.queueAnswer(MsgResult::No);
    clickButton(toolbar(), QStringLiteral("query"));
    EXPECT_EQ(toolbar().DBRecordset(), own);
    EXPECT_EQ(shownId(), QStringLiteral("2")) << "not left at the end where the query window walked it";

    // Nothing to adopt: no question.
    desktop.clear();
    clickButton(toolbar(), QStringLiteral("query"));
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(toolbar().DBRecordset(), own);
    EXPECT_EQ(shownId(), QStringLiteral("2"));
}

TEST_F(DemoRecordsTest, TheRowClickedInTheQueryWindowIsTheItemShownAfterIt)
{
    for (const bool twice : {false, true}) {
        // Rows count from 0, so row 9 of the list in ItemID order is item 10.
        desktop.queueModal([twice](platform::Form& form) { clickRow(*qobject_cast<frmQueryA*>(&form), 9, twice); });
        clickButton(toolbar(), QStringLiteral("query"));
        EXPECT_EQ(shownId(), QStringLiteral("10")) << (twice ? "double click" : "click");
        EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 10 of 36"));
        clickButton(toolbar(), QStringLiteral("next"));
        EXPECT_EQ(shownId(), QStringLiteral("11")) << "browsing goes on from it";
        // Back to item 1, so that the double click starts from the same place as the single click
        // did.
        clickButton(toolbar(), QStringLiteral("first"));
    }
    EXPECT_TRUE(desktop.boxes().empty());
}

// Without a click the adopted result opens on item 2, as tested above. Item 10 here shows that the
// chosen row wins over the first one.
TEST_F(DemoRecordsTest, TheRowClickedInABrowsedQueryResultIsTheItemShown)
{
    desktop.queueModal([this](platform::Form& form) {
        auto& query = *qobject_cast<frmQueryA*>(&form);
        QString text = QStringLiteral("SELECT * FROM Items WHERE Qty < 100 ORDER BY ItemID");
        query.ConnectRS_Requery(text);
        // The list is refreshed between the requery and the click, so that row 2 is a row of the
        // new result.
        query.RefreshMe();
        clickRow(query, 2);  // items 2, 9, 10, ...: the third is 10
    });
    desktop.queueAnswer(MsgResult::Yes);
    clickButton(toolbar(), QStringLiteral("query"));
    EXPECT_EQ(toolbar().DBRecordset()->RecordCount(), 6);
    EXPECT_EQ(shownId(), QStringLiteral("10"));
}

TEST_F(DemoRecordsTest, AClickedRowThatIsNoItemKeepsTheItemShown)
{
    clickButton(toolbar(), QStringLiteral("next"));
    desktop.queueModal([](platform::Form& form) {
        auto& query = *qobject_cast<frmQueryA*>(&form);
        // The result has no ItemID column, so the first column of the clicked row holds a name
        // that matches no item number.
        QString text = QStringLiteral("SELECT Name FROM Items ORDER BY Name");
        query.ConnectRS_Requery(text);
        query.RefreshMe();
        clickRow(query, 0);
    });
    clickButton(toolbar(), QStringLiteral("query"));
    // Proves that the click did arrive; otherwise item 2 would stay on show merely because nothing
    // was chosen.
    EXPECT_EQ(toolbar().LV0ColumnPrimaryKey().toText(), QStringLiteral("Allen key set"));
    EXPECT_EQ(shownId(), QStringLiteral("2"));
}

TEST_F(DemoRecordsTest, ADoubleClickInTheRealQueryWindowChoosesTheItem)
{
    const RealDialogs realDialogs;
    showActive();
    bool clicked = false;
    auto* poll = new QTimer(qApp);
    // The key press below does not come back while the query window is open, so the click has to
    // come from a timer that runs inside the modal loop.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &clicked] {
        auto* query = qobject_cast<frmQueryA*>(QApplication::activeModalWidget());
        if (!query)
            return;
        poll->deleteLater();
        // Stopped before the click, whose event handling could let the timer fire a second time.
        poll->stop();
        clickRow(*query, 9, true);
        clicked = true;
        // Closing the window ends its modal loop and lets the key press return.
        query->cmdClose()->click();
    });
    poll->start(10);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(shownId(), QStringLiteral("10"));
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 10 of 36"));
}

} // namespace
