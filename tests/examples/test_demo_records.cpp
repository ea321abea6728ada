// The demo host's answers to Delete, Find and Query on its sample database.
#include "demowindowtest.h"

#include "querywindow/frmquerya.h"

using platform::MsgResult;

namespace {

class DemoRecordsTest : public DemoWindowTest {
protected:
    QString shownId() { return box("ItemID").Text(); }
    std::int32_t itemsInFile() { return rows(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0).toInt(); }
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
    clickButton(toolbar(), QStringLiteral("next"));
    desktop.queueInput(QStringLiteral("2"));
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("delete"));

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

    clickButton(toolbar(), QStringLiteral("next"));
    EXPECT_EQ(shownId(), QStringLiteral("13"));
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(DemoRecordsTest, AQueryResultIsBrowsedWhenTheUserSaysYes)
{
    queueRequery("SELECT * FROM Items WHERE Qty < 100 ORDER BY ItemID");
    desktop.queueAnswer(MsgResult::Yes);
    clickButton(toolbar(), QStringLiteral("query"));

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(toolbar().DBRecordset(), toolbar().RequeryRecordset());
    EXPECT_EQ(toolbar().DBRecordset()->RecordCount(), 6);
    EXPECT_EQ(shownId(), QStringLiteral("2"));
}

TEST_F(DemoRecordsTest, OtherwiseTheWindowKeepsItsListAndTheItemShown)
{
    const std::shared_ptr<ado::Recordset> own = toolbar().DBRecordset();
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

} // namespace
