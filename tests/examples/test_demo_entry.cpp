// The demo window's data entry: a move while an entry is open, numbers beyond 32 bits,
// the row an insert or an update wrote.
#include "demowindowtest.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using platform::MsgResult;

namespace {

// Adds what the entry tests share: the state of a toolbar button by its key, the row count in the
// file, a typed but unsaved new item, and a second writer whose changes the window does not make
// itself. Tests that press keys call showActive() first, since the keys go to the window's native
// handle.
class DemoEntryTest : public DemoWindowTest {
protected:
    bool enabled(const char* key)
    {
        return toolbarOf(toolbar()).Buttons(QLatin1String(key))->Enabled() == platform::True;
    }
    // The count is read from the file through rows(), not from the window's recordset, so an entry
    // that is only typed does not show in it.
    std::int32_t itemsInFile() { return rows(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0).toInt(); }
    // Leaves the entry open and unsaved, with the number still empty and the date as New filled it
    // in.
    void typeNewItem()
    {
        press(Qt::Key_N, Qt::ControlModifier);
        box("Name").setText(QStringLiteral("Chisel"));
        box("Price").setText(QStringLiteral("12.5"));
        box("Qty").setText(QStringLiteral("3"));
    }
    // Another writer on the same file, through a connection of its own.
    void otherWriter(const char* sql)
    {
        // The connection lives only for this call, and the path is quoted as a value of the
        // connection string.
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=") + ado::Connection::quoted(databasePath));
        connection->Execute(QLatin1String(sql));
    }
};

// ---------------------------------------------------------------- a move while an entry is open

struct MoveCase {
    const char* name;
    Qt::Key key;
    // The item number expected after a move from item 2, where both tests stand before they start
    // the new entry.
    const char* shownAfterYes;
};

class MoveWhileEntering : public DemoEntryTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveWhileEntering, YesShowsTheRecordAndBrowsesAndNothingIsSaved)
{
    showActive();
    press(Qt::Key_Right, Qt::AltModifier);  // on item 2, so that Previous has somewhere to go
    typeNewItem();
    // The answer is queued before the key is pressed, because the question opens and is answered
    // within that press.
    desktop.queueAnswer(MsgResult::Yes);
    press(GetParam().key, Qt::AltModifier);

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().text, QStringLiteral("Discard the changes to this item?"));
    EXPECT_EQ(desktop.lastBox().buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(desktop.lastBox().icon, platform::MsgIcon::Question);
    // The index counts from 0, so with Yes and No as the buttons 1 is No.
    EXPECT_EQ(desktop.lastBox().defaultButton, 1) << "No, which keeps what was typed, is the default";
    EXPECT_EQ(box("ItemID").Text(), QLatin1String(GetParam().shownAfterYes));
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item %1 of 36").arg(QLatin1String(GetParam().shownAfterYes)));
    EXPECT_TRUE(box("Name").isReadOnly());
    EXPECT_FALSE(enabled("save"));
    EXPECT_TRUE(enabled("new"));

    // The move has ended the entry, so this press must neither write the discarded item nor open
    // another box.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(itemsInFile(), 36) << "Save is off in the browse state";
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

TEST_P(MoveWhileEntering, NoKeepsTheEntryAndSaveWritesWhatWasTypedOnce)
{
    showActive();
    press(Qt::Key_Right, Qt::AltModifier);
    typeNewItem();
    desktop.queueAnswer(MsgResult::No);
    press(GetParam().key, Qt::AltModifier);

    EXPECT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(box("ItemID").Text(), QString());
    EXPECT_EQ(box("Name").Text(), QStringLiteral("Chisel"));
    EXPECT_EQ(box("Qty").Text(), QStringLiteral("3"));
    EXPECT_FALSE(box("Name").isReadOnly());
    EXPECT_TRUE(enabled("save"));
    EXPECT_TRUE(toolbar().StatusCaption().startsWith(QStringLiteral("New item")));

    press(Qt::Key_S, Qt::ControlModifier);
    // The first press saves and ends the entry, so the second must find nothing to save. The query
    // takes every number above 36, so a second copy of the row would show up as well.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Price, Qty FROM Items WHERE ItemID > 36")),
              QStringList{QStringLiteral("Chisel|12.5|3")});
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("37"));
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

// Alt+PageUp moves on like Alt+Right, from item 2 to 3, and Alt+PageDown moves back like Alt+Left,
// from 2 to 1.
INSTANTIATE_TEST_SUITE_P(AltKeys, MoveWhileEntering,
                         ::testing::Values(MoveCase{"Next", Qt::Key_Right, "3"}, MoveCase{"PageUp", Qt::Key_PageUp, "3"},
                                           MoveCase{"Previous", Qt::Key_Left, "1"},
                                           MoveCase{"PageDown", Qt::Key_PageDown, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoEntryTest, AnEditKeptThroughAMoveUpdatesTheItemBeingEdited)
{
    showActive();
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    box("Qty").setText(QStringLiteral("7"));
    // No box may move the record under the edit: if the refused move left the recordset on item 2,
    // the save could change the wrong row.
    desktop.queueAnswer(MsgResult::No);
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("1"));
    EXPECT_TRUE(toolbar().StatusCaption().startsWith(QStringLiteral("Editing item 1")));

    press(Qt::Key_S, Qt::ControlModifier);
    // Both rows are read. Item 1 has the typed 7, and item 2, where the move would have gone,
    // still has the sample's 74.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemID, Qty FROM Items WHERE ItemID IN (1, 2) ORDER BY ItemID")),
              (QStringList{QStringLiteral("1|7"), QStringLiteral("2|74")}));
    EXPECT_EQ(itemsInFile(), 36);
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("1"));
}

TEST_F(DemoEntryTest, AnEntryWithNothingTypedEndsWithoutAQuestion)
{
    showActive();
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    // No answer is queued, as an edit in which nothing was changed has nothing to discard and the
    // move goes straight to item 2.
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("2"));
    EXPECT_FALSE(enabled("save"));
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 2 of 36"));
}

TEST_F(DemoEntryTest, TheDiscardQuestionIsARealMessageBox)
{
    // From here to the end of the test the boxes are Qt's own, so queued answers do not apply and
    // each box has to be clicked.
    const RealDialogs realDialogs;
    showActive();
    press(Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(&box("Name"), QStringLiteral("Chisel"));
    QTest::keyClicks(&box("Price"), QStringLiteral("2"));
    QTest::keyClicks(&box("Qty"), QStringLiteral("1"));

    QStringList answered;
    // Clicks `button` of the next message box once it waits in its own loop.
    auto answer = [&answered](QMessageBox::StandardButton button) {
        // press() does not return while the message box runs its modal loop, so the click has to
        // come from a timer that fires inside that loop.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &answered, button] {
            auto* messageBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Until the box is up a tick does nothing, and the next one looks again 10 ms later.
            if (!messageBox)
                return;
            poll->deleteLater();
            // The timer is stopped before the click, so that one call of answer() deals with
            // exactly one box. deleteLater() only takes effect later, when control is back in an
            // event loop.
            poll->stop();
            answered << messageBox->text();
            EXPECT_EQ(messageBox->defaultButton(), messageBox->button(QMessageBox::No));
            messageBox->button(button)->click();
        });
        poll->start(10);
    };
    // The timer has to be running before the key press that opens the box.
    answer(QMessageBox::No);
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(box("Name").Text(), QStringLiteral("Chisel"));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Qty FROM Items WHERE ItemID > 36")),
              QStringList{QStringLiteral("Chisel|1")});

    press(Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(&box("Name"), QStringLiteral("Gouge"));
    answer(QMessageBox::Yes);
    press(Qt::Key_Left, Qt::AltModifier);
    // The saved Chisel is item 37 and was the current record when the second entry began, so
    // Previous leads to 36.
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("36"));
    EXPECT_FALSE(enabled("save"));
    EXPECT_EQ(answered, QStringList(2, QStringLiteral("Discard the changes to this item?")));
    // The 36 sample items and the Chisel; the discarded Gouge was never written.
    EXPECT_EQ(itemsInFile(), 37);
}

// ---------------------------------------------------------------- numbers

struct QuantityCase {
    const char* typed;
    const char* stored;  // nullptr: refused, nothing saved
};

class Quantities : public DemoEntryTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(Quantities, AreSavedAsTheNumberTypedOrRefusedWithABox)
{
    clickButton(toolbar(), QStringLiteral("new"));
    box("Name").setText(QStringLiteral("Bulk nails"));
    box("Price").setText(QStringLiteral("1"));
    box("Qty").setText(QLatin1String(GetParam().typed));
    clickButton(toolbar(), QStringLiteral("save"));

    if (GetParam().stored) {
        EXPECT_TRUE(desktop.boxes().empty());
        // The cast gives the digits as SQLite holds them, without a Double on the way that could
        // round them. typeof shows that the value was stored as an integer and not as a real
        // number.
        EXPECT_EQ(rows(QStringLiteral("SELECT CAST(Qty AS TEXT), typeof(Qty) FROM Items WHERE ItemID = 37")),
                  QStringList{QLatin1String(GetParam().stored) + QStringLiteral("|integer")});
        EXPECT_EQ(box("Qty").Text(), QLatin1String(GetParam().stored)) << "read back as it was saved";
    } else {
        ASSERT_EQ(desktop.boxes().size(), 1u);
        EXPECT_EQ(desktop.lastBox().title, QStringLiteral("Not saved"));
        EXPECT_EQ(desktop.lastBox().text,
                  QStringLiteral("The quantity must be a whole number from 0 to 9223372036854775807."));
        EXPECT_EQ(itemsInFile(), 36);
        EXPECT_TRUE(enabled("save")) << "the entry stays open";
    }
}

// 2147483648 is 2^31, the first value too big for a signed 32-bit integer, and 9007199254740993 is
// 2^53 + 1, which a Double would round to a neighbour. 9223372036854775807 is 2^63 - 1, the
// largest signed 64-bit integer, so one more is refused. 1e12 is accepted because it stands for a
// whole number in range, while 2.5 is not whole and -1 is below 0.
INSTANTIATE_TEST_SUITE_P(
    Typed, Quantities,
    ::testing::Values(QuantityCase{"3000000000", "3000000000"}, QuantityCase{"2147483648", "2147483648"},
                      QuantityCase{"1e12", "1000000000000"},
                      QuantityCase{"9007199254740993", "9007199254740993"},
                      QuantityCase{"9223372036854775807", "9223372036854775807"},
                      QuantityCase{"9223372036854775808", nullptr}, QuantityCase{"1e19", nullptr},
                      QuantityCase{"-1", nullptr}, QuantityCase{"2.5", nullptr}));

TEST_F(DemoEntryTest, AnItemNumberedBeyond32BitsIsEditedInPlace)
{
    // Beyond 2^53 too, where a Double between would skip to a neighbour.
    otherWriter("INSERT INTO Items VALUES (9007199254740993, 'Far item', 1, 3000000000, '2024-01-01')");
    clickButton(toolbar(), QStringLiteral("action"));  // Refresh
    // The row was added behind the window's back, so it is the last record only after the refresh
    // above.
    clickButton(toolbar(), QStringLiteral("last"));
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(box("Qty").Text(), QStringLiteral("3000000000"));

    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    box("Qty").setText(QStringLiteral("3000000001"));
    clickButton(toolbar(), QStringLiteral("save"));
    EXPECT_TRUE(desktop.boxes().empty());
    // The changed row is still the only one above 36, so the update found it by its exact number
    // and no second row was inserted.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(ItemID AS TEXT), Qty FROM Items WHERE ItemID > 36")),
              QStringList{QStringLiteral("9007199254740993|3000000001")});
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("9007199254740993"));
    EXPECT_FALSE(enabled("save"));
}

TEST_F(DemoEntryTest, AnUpdateThatFindsNoRowSaysSoAndSavesNothing)
{
    clickButton(toolbar(), QStringLiteral("next"));
    chooseButtonMenu(toolbar(), QStringLiteral("action"), QStringLiteral("edit"));
    box("Qty").setText(QStringLiteral("1"));
    // The row goes after the edit was opened, so the window still shows item 2 while its update
    // matches no row.
    otherWriter("DELETE FROM Items WHERE ItemID = 2");
    clickButton(toolbar(), QStringLiteral("save"));

    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("Not saved"));
    EXPECT_TRUE(desktop.lastBox().text.startsWith(QStringLiteral("Item 2 is no longer in the database")));
    // The 36 sample items less the deleted one: the save must not bring the item back, neither as
    // number 2 nor under a new number.
    EXPECT_EQ(itemsInFile(), 35);
    EXPECT_TRUE(rows(QStringLiteral("SELECT ItemID FROM Items WHERE ItemID = 2 OR ItemID > 36")).isEmpty());
    EXPECT_TRUE(enabled("save")) << "the entry stays open for Cancel";
}

// ---------------------------------------------------------------- the row an insert wrote

TEST_F(DemoEntryTest, AfterAnInsertTheWindowShowsItsOwnRowNotTheNewestOne)
{
    // Another writer's row lands right after each of ours, with a higher number.
    otherWriter("CREATE TRIGGER other_writer AFTER INSERT ON Items WHEN NEW.Name <> 'theirs' BEGIN "
                "INSERT INTO Items (Name, Price, Qty, Added) VALUES ('theirs', 1, 1, '2024-01-01'); END");
    clickButton(toolbar(), QStringLiteral("new"));
    box("Name").setText(QStringLiteral("ours"));
    box("Price").setText(QStringLiteral("1"));
    box("Qty").setText(QStringLiteral("1"));
    // The insert fires the trigger within the same statement: ours becomes 37 and theirs 38. The
    // trigger's WHEN clause leaves out rows named 'theirs', so its own insert does not call for
    // another.
    clickButton(toolbar(), QStringLiteral("save"));

    EXPECT_EQ(rows(QStringLiteral("SELECT ItemID, Name FROM Items WHERE ItemID > 36 ORDER BY ItemID")),
              (QStringList{QStringLiteral("37|ours"), QStringLiteral("38|theirs")}));
    // Looking up the highest number after the insert would show 38 here, the other writer's row.
    EXPECT_EQ(box("ItemID").Text(), QStringLiteral("37"));
    EXPECT_EQ(box("Name").Text(), QStringLiteral("ours"));
    // The total counts the other writer's row too, while the position is that of our own.
    EXPECT_EQ(toolbar().StatusCaption(), QStringLiteral("Item 37 of 38"));
}

} // namespace
