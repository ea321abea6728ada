/*
 * Drives an image list, a toolbar, a list box, text boxes, a tab control and a few small controls
 * the way a program and its user would, then reads their state back. Expected failures run in a
 * lambda under errorNumber, which yields the number to compare, so a test continues after them.
 * The toolbar tests share a fixture that builds a fresh fourteen-button toolbar and two picture
 * lists for each test. Where mouse, keyboard or visibility matters, the window is shown and waited
 * for before events are sent. Signals are counted with QSignalSpy or gathered by a connected
 * lambda.
 */
#include "controls/commandbutton.h"
#include "controls/imagelist.h"
#include "controls/label.h"
#include "controls/listbox.h"
#include "controls/picturebox.h"
#include "controls/tabcontrol.h"
#include "controls/textbox.h"
#include "controls/toolbar.h"
#include "platform/error.h"

#include "tests/support/testing.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// RGB32 has no alpha channel, which makes these the opaque pictures that a mask colour applies to.
// The default corner is an invalid QColor, so the corner pixel is painted only when a caller
// passes a colour.
QImage solid(QColor color, int size, QColor corner = {})
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    if (corner.isValid())
        image.setPixelColor(0, 0, corner);
    return image;
}

// Samples the middle, well away from the corner pixel that solid() may paint: for a 16 by 16
// picture that is pixel (8, 8).
QColor centreOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The same grey as the list's default mask colour, 0x00C0C0C0. Its three channels are equal, so
// the order of red and blue in the number makes no difference.
const QColor maskGrey(0xC0, 0xC0, 0xC0);

} // namespace

// ---------------------------------------------------------------------------------
// ImageList

TEST(ImageList, MaskColourBecomesTransparentInOpaquePicturesOnly)
{
    // The defaults are checked first because the first two pictures below rely on them: masking is
    // on, and the colour is this grey.
    ImageList list;
    EXPECT_EQ(list.MaskColor(), 0x00C0C0C0u);
    EXPECT_EQ(list.UseMaskColor(), True);

    list.Add("opaque", solid(Qt::red, 16, maskGrey));
    // ARGB32 carries its own alpha, so masking must leave this picture alone: its grey corner has
    // to come back grey although the mask is still on.
    QImage withAlpha(16, 16, QImage::Format_ARGB32);
    withAlpha.fill(QColor(0, 0, 255, 128));
    withAlpha.setPixelColor(0, 0, maskGrey);
    list.Add("alpha", withAlpha);
    // Switched off only once "opaque" is in. That picture is read back later and must still have
    // its transparent corner, so the flag affects later pictures and not those already held.
    list.setUseMaskColor(False);
    list.Add("unmasked", solid(Qt::red, 16, maskGrey));

    const QImage opaque = list.ListImages("opaque").Picture.toImage();
    // Only the alpha of the corner is compared, since the colour of a fully transparent pixel
    // shows nowhere. The red centre on the next line proves that the rest of the picture was kept.
    EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 0);
    EXPECT_EQ(opaque.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(list.ListImages("alpha").Picture.toImage().pixelColor(0, 0), maskGrey);
    EXPECT_EQ(list.ListImages("unmasked").Picture.toImage().pixelColor(0, 0), maskGrey);
}

TEST(ImageList, IndexesAreOneBasedAndKeysExact)
{
    ImageList list;
    list.Add("IMG1", solid(Qt::red, 32));
    list.Add("IMG3", solid(Qt::blue, 32));
    // Inserting at index 2 pushes "IMG3" from 2 to 3, so the order becomes IMG1, IMG2, IMG3 and
    // then the picture without a key.
    list.Add("IMG2", solid(Qt::green, 32), 2);
    // An empty key means no key: the picture counts and is reached as number 4, but looking up ""
    // raises the same 35601 as an unknown key.
    list.Add("", solid(Qt::black, 32));

    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ImageWidth(), 32);
    EXPECT_EQ(list.ImageHeight(), 32);
    EXPECT_EQ(list.ListImages(2).Key, "IMG2");
    EXPECT_EQ(list.ListImages("IMG3").Index, 3);
    EXPECT_EQ(list.ListImages(4).Key, "");

    // Key lookup minds the case, so "img1" does not find "IMG1".
    EXPECT_EQ(errorNumber([&] { list.ListImages("img1"); }), 35601);
    EXPECT_EQ(errorNumber([&] { list.ListImages(""); }), 35601);
    // Valid indexes run from 1 to Count(), so 0 and 5 lie just outside a list of four.
    EXPECT_EQ(errorNumber([&] { list.ListImages(0); }), 35600);
    EXPECT_EQ(errorNumber([&] { list.ListImages(5); }), 35600);
    EXPECT_EQ(errorNumber([&] { list.Add("IMG1", solid(Qt::red, 32)); }), 35602);
    EXPECT_EQ(errorNumber([&] { list.Add("IMG9", solid(Qt::red, 32), 7); }), 35600);
    // The list took its 32 by 32 size from the pictures, as nothing here set one. With pictures in
    // it, setting another size raises 35611.
    EXPECT_EQ(errorNumber([&] { list.setImageWidth(16); }), 35611);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(errorNumber([&] { list.ListImages("IMG1"); }), 35601);
}

// ---------------------------------------------------------------------------------
// Toolbar

namespace {

// One row serves both as input to SetUp() and as the expected state in the lookup test. The index
// is the one-based place on the toolbar, and an empty key stands for a button without one.
struct ButtonRow {
    int index;
    const char* key;
    std::int16_t style;
};

// The navigation toolbar's buttons: plain, separators and two drop-downs.
const ButtonRow navigationButtons[] = {
    {1, "new", tbrDefault},    {2, "save", tbrDefault},  {3, "print", tbrDefault},
    {4, "", tbrSeparator},     {5, "first", tbrDefault}, {6, "previous", tbrDefault},
    {7, "next", tbrDefault},   {8, "last", tbrDefault},  {9, "", tbrSeparator},
    {10, "action", tbrDropdown}, {11, "query", tbrDropdown}, {12, "", tbrSeparator},
    {13, "cancel", tbrDefault}, {14, "", tbrDefault},
};

// Makes ten pictures of a single colour, keyed "IMG1" to "IMG10", so the colour of a drawn pixel
// tells which list it came from.
ImageList* pictures(QObject* owner, QColor color, int size)
{
    auto* list = new ImageList(owner);
    for (int i = 1; i <= 10; ++i)
        list->Add(QStringLiteral("IMG%1").arg(i), solid(color, size));
    return list;
}

// Everything is created with host as its parent or owner and held here by plain pointers. The
// picture lists exist after SetUp() but are not yet given to the toolbar, so a test begins with a
// toolbar that has no pictures.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(600, 200);
        toolbar = new Toolbar(&host);
        // Adding in table order is what gives the buttons the indexes 1 to 14 that the table
        // promises.
        for (const ButtonRow& row : navigationButtons)
            toolbar->AddButton(row.key, row.style, QStringLiteral("tip %1").arg(row.index));
        ToolbarButton* action = toolbar->Buttons("action");
        // The order of these three calls fixes the menu indexes that later tests use: refresh is
        // 1, delete is 2 and edit is 3.
        action->AddButtonMenu("refresh", "&Refresh");
        action->AddButtonMenu("delete", "&Delete");
        action->AddButtonMenu("edit", "&Edit");
        colour16 = pictures(&host, Qt::red, 16);
        grey16 = pictures(&host, Qt::gray, 16);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void useLists(ImageList* normal, ImageList* disabled)
    {
        // The normal list has to be set before any setImage(), which raises 35613 without it.
        toolbar->setImageList(normal);
        toolbar->setDisabledImageList(disabled);
        const char* keys[] = {"new", "save", "print", "first", "previous", "next", "last", "action", "query", "cancel"};
        // Pictures are numbered over the keyed buttons only. "next" is the sixth key and gets
        // "IMG6" although it is button 7, because the separator at index 4 takes no picture.
        int n = 1;
        for (const char* key : keys)
            toolbar->Buttons(key)->setImage(QStringLiteral("IMG%1").arg(n++));
    }

    QWidget host;
    Toolbar* toolbar = nullptr;
    ImageList* colour16 = nullptr;
    ImageList* grey16 = nullptr;
};

} // namespace

TEST_F(ToolbarTest, ButtonsByIndexAndByExactKey)
{
    ASSERT_EQ(toolbar->ButtonCount(), 14);
    for (const ButtonRow& row : navigationButtons) {
        ToolbarButton* button = toolbar->Buttons(row.index);
        EXPECT_EQ(button->Index(), row.index);
        EXPECT_EQ(button->Key(), row.key);
        EXPECT_EQ(button->Style(), row.style);
        EXPECT_EQ(button->Enabled(), True);
        // Rows with an empty key are skipped, since "" finds no button. For the rest, key and
        // index must lead to the same object and not to two equal ones.
        if (*row.key) {
            EXPECT_EQ(toolbar->Buttons(row.key), button) << row.key;
        }
    }
    EXPECT_EQ(toolbar->Buttons("action")->ButtonMenus("delete")->Index(), 2);
    EXPECT_EQ(toolbar->Buttons("action")->ButtonMenus(3)->Key(), "edit");
    EXPECT_EQ(toolbar->Buttons("action")->ButtonMenus(1)->Parent(), toolbar->Buttons(10));

    // The first three differ from "new" by case or a trailing blank. "refresh" is the key of a
    // button menu under "action", which is not searched when looking for buttons.
    for (const char* key : {"New", "NEW", "new ", "", "refresh"})
        EXPECT_EQ(errorNumber([&] { toolbar->Buttons(QString::fromUtf8(key)); }), 35601) << key;
    EXPECT_EQ(errorNumber([&] { toolbar->Buttons(0); }), 35600);
    EXPECT_EQ(errorNumber([&] { toolbar->Buttons(15); }), 35600);
    EXPECT_EQ(errorNumber([&] { toolbar->Buttons("action")->ButtonMenus("Refresh"); }), 35601);
    EXPECT_EQ(errorNumber([&] { toolbar->AddButton("new"); }), 35602);
    // The check for duplicates holds for renaming as well as for adding.
    EXPECT_EQ(errorNumber([&] { toolbar->Buttons(14)->setKey("save"); }), 35602);
    // Button menu keys are unique within their button only.
    ToolbarButton* action = toolbar->Buttons("action");
    EXPECT_EQ(errorNumber([&] { action->AddButtonMenu("edit", "again"); }), 35602);
    EXPECT_EQ(errorNumber([&] { action->ButtonMenus(1)->setKey("delete"); }), 35602);
    // A refused add or rename must leave no trace: there are still three entries, and the first
    // keeps its old key.
    EXPECT_EQ(action->ButtonMenuCount(), 3);
    EXPECT_EQ(action->ButtonMenus(1)->Key(), "refresh");
    // Setting an entry to the key it already has is no duplicate and must not raise, so the
    // comparison has to leave out the entry itself.
    action->ButtonMenus(1)->setKey("refresh");
    toolbar->Buttons("query")->AddButtonMenu("edit", "&Edit");
}

TEST_F(ToolbarTest, PictureNeedsTheNormalImageList)
{
    ToolbarButton* button = toolbar->Buttons("new");
    EXPECT_EQ(errorNumber([&] { button->setImage("IMG1"); }), 35613);
    EXPECT_EQ(errorNumber([&] { button->setImage(1); }), 35613);
    // The two failed calls must not have stored anything.
    EXPECT_TRUE(button->Image().isEmpty());
    // The second list alone does not count.
    toolbar->setDisabledImageList(grey16);
    EXPECT_EQ(errorNumber([&] { button->setImage("IMG1"); }), 35613);

    toolbar->setImageList(colour16);
    // With a list in place the errors come from the lookup itself: 35601 for a key in the wrong
    // case, and 35600 for index 11 in a list of ten.
    EXPECT_EQ(errorNumber([&] { button->setImage("img1"); }), 35601);
    EXPECT_EQ(errorNumber([&] { button->setImage(11); }), 35600);
    button->setImage("IMG1");
    EXPECT_EQ(button->Image().toText(), "IMG1");

    // Clearing the lists keeps the setting but draws no picture; the next picture fails.
    toolbar->setImageList(nullptr);
    toolbar->setDisabledImageList(nullptr);
    EXPECT_EQ(button->Image().toText(), "IMG1");
    EXPECT_TRUE(button->toolButton()->icon().isNull());
    EXPECT_EQ(errorNumber([&] { toolbar->Buttons("save")->setImage("IMG2"); }), 35613);

    // A list that is destroyed is let go of.
    toolbar->setImageList(colour16);
    toolbar->setDisabledImageList(grey16);
    // The list is deleted while the toolbar still uses it. The toolbar has to drop that pointer
    // and keep the other list, and the fixture's own pointer must not be used after this.
    delete grey16;
    EXPECT_EQ(toolbar->DisabledImageList(), nullptr);
    EXPECT_EQ(toolbar->ImageList(), colour16);
    delete colour16;
    EXPECT_EQ(toolbar->ImageList(), nullptr);
    EXPECT_TRUE(button->toolButton()->icon().isNull());
}

TEST_F(ToolbarTest, DisabledButtonDrawsFromTheSecondList)
{
    useLists(colour16, grey16);
    ToolbarButton* next = toolbar->Buttons("next");
    next->setEnabled(False);
    EXPECT_EQ(next->Enabled(), False);
    EXPECT_FALSE(next->toolButton()->isEnabled());

    const QIcon icon = next->toolButton()->icon();
    // The button hands out one QIcon holding a picture for each mode, so both can be asked for
    // here: red from the normal list and grey from the second.
    EXPECT_EQ(centreOf(icon.pixmap(QSize(16, 16), QIcon::Normal)), QColor(Qt::red));
    EXPECT_EQ(centreOf(icon.pixmap(QSize(16, 16), QIcon::Disabled)), QColor(Qt::gray));

    // The second list is looked up by the index that the key ("IMG6") has in the normal list.
    auto* blueAt6 = new ImageList(&host);
    // No key here matches "IMG6", so a lookup by key would fail. Only picture 6 is blue, so a blue
    // result proves that the index was used.
    for (int i = 1; i <= 10; ++i)
        blueAt6->Add(QStringLiteral("other%1").arg(i), solid(i == 6 ? Qt::blue : Qt::gray, 16));
    toolbar->setDisabledImageList(blueAt6);
    EXPECT_EQ(centreOf(next->toolButton()->icon().pixmap(QSize(16, 16), QIcon::Disabled)), QColor(Qt::blue));
}

TEST_F(ToolbarTest, ButtonSizeFollowsThePictures)
{
    useLists(colour16, grey16);
    // Height() is in twips, while the height of the tool button on the next line is in pixels.
    const double small = toolbar->Height();
    const int smallButton = toolbar->Buttons("new")->toolButton()->height();

    ImageList* colour64 = pictures(&host, Qt::red, 64);
    useLists(colour64, pictures(&host, Qt::gray, 64));
    // The pictures grow by 64 - 16 = 48 pixels. Asking for 40 leaves some play for margins, and
    // the factor turns pixels into twips.
    EXPECT_GT(toolbar->Height(), small + 40 * TwipsPerPixel);
    EXPECT_GE(toolbar->Buttons("new")->toolButton()->height(), 64);

    // A caption goes under the picture and makes every button taller alike.
    useLists(colour16, grey16);
    EXPECT_EQ(toolbar->Height(), small);
    toolbar->Buttons("new")->setCaption("&New");
    EXPECT_EQ(toolbar->Buttons("new")->toolButton()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // "save" has no caption of its own, so its growth shows that the tallest button sets the
    // height for the whole row.
    EXPECT_GT(toolbar->Buttons("save")->toolButton()->height(), smallButton);
    EXPECT_EQ(toolbar->Buttons("save")->toolButton()->height(), toolbar->Buttons("new")->toolButton()->height());
    toolbar->Buttons("new")->setCaption("");
    EXPECT_EQ(toolbar->Height(), small);
}

TEST_F(ToolbarTest, ClicksOnEnabledButtonsOnly)
{
    QSignalSpy clicks(toolbar, &Toolbar::ButtonClick);
    // "first" is the fifth button, as the separator at index 4 counts too.
    QTest::mouseClick(toolbar->Buttons("first")->toolButton(), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<ToolbarButton*>(), toolbar->Buttons(5));

    toolbar->Buttons("first")->setEnabled(False);
    QTest::mouseClick(toolbar->Buttons("first")->toolButton(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    // The button without a key is an ordinary button.
    QTest::mouseClick(toolbar->Buttons(14)->toolButton(), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).value<ToolbarButton*>()->Key(), "");
}

TEST_F(ToolbarTest, DropDownBodyClicksAndArrowOpensTheButtonMenus)
{
    QSignalSpy clicks(toolbar, &Toolbar::ButtonClick);
    QSignalSpy choices(toolbar, &Toolbar::ButtonMenuClick);
    ToolbarButton* action = toolbar->Buttons("action");
    QToolButton* widget = action->toolButton();
    ASSERT_EQ(widget->popupMode(), QToolButton::MenuButtonPopup);

    // Three pixels from the left edge is the body of the button. The press further down, three
    // pixels from the right edge, lands on the arrow.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, widget->height() / 2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<ToolbarButton*>(), action);

    // Both changes are made before the menu opens, and the entries read from the open menu must
    // show them.
    action->ButtonMenus("edit")->setEnabled(False);
    action->ButtonMenus("refresh")->setText("Re&fresh");
    // The press alone must open the menu and return while it is open, because the lines after it
    // inspect the menu and click in it.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(widget->width() - 3, widget->height() / 2));
    QMenu* menu = widget->menu();
    ASSERT_TRUE(menu->isVisible());
    // Opening the menu is no ButtonClick, so the count stays at the one click on the body.
    // Choosing an entry later must not raise it either.
    EXPECT_EQ(clicks.count(), 1);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0)->text(), "Re&fresh");
    EXPECT_FALSE(entries.at(2)->isEnabled());

    // Actions count from 0, so entry 1 is the second button menu, "delete".
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries.at(1)).center());
    ASSERT_EQ(choices.count(), 1);
    EXPECT_EQ(choices.at(0).at(0).value<ToolbarButtonMenu*>()->Key(), "delete");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ToolbarTest, DockedAtTheTopItSpansItsParent)
{
    // The position and the width are in twips, 15 to a pixel. 120 is 8 pixels and 3000 is 200,
    // both whole, so they read back unchanged.
    toolbar->Move(120, 0, 3000);
    EXPECT_EQ(toolbar->Left(), 120);
    EXPECT_EQ(toolbar->Width(), 3000);

    // Alignment 1 puts the toolbar at the parent's origin and gives it the parent's width.
    toolbar->setAlign(1);
    EXPECT_EQ(toolbar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(toolbar->width(), host.width());
    // While the toolbar is docked its place is not the caller's to choose, so this Move() must
    // have no effect on the position.
    toolbar->Move(10, 10);
    EXPECT_EQ(toolbar->geometry().topLeft(), QPoint(0, 0));
    // Only the parent is resized; the toolbar has to notice that and follow from 600 to 450
    // pixels.
    host.resize(450, 200);
    EXPECT_EQ(toolbar->width(), 450);
    EXPECT_EQ(toolbar->Height(), heightTwips(toolbar));
}

// ---------------------------------------------------------------------------------
// ListBox

TEST(ListBox, SortedListKeepsItsOwnOrderWithCaseIgnored)
{
    ListBox sorted;
    sorted.setSorted(True);
    ListBox plain;
    const QStringList added{"AND", "OR", "NOT", "IN", "MAX", "MIN", "AVG", "LIKE", "COUNT", "SUM",
                            "BETWEEN", "HAVING", "vbNullString"};
    for (const QString& entry : added) {
        sorted.AddItem(entry);
        plain.AddItem(entry);
    }
    QStringList sortedEntries;
    QStringList plainEntries;
    for (int i = 0; i < sorted.ListCount(); ++i) {
        sortedEntries << sorted.List(i);
        plainEntries << plain.List(i);
    }
    EXPECT_EQ(sortedEntries, (QStringList{"AND", "AVG", "BETWEEN", "COUNT", "HAVING", "IN", "LIKE", "MAX",
                                          "MIN", "NOT", "OR", "SUM", "vbNullString"}));
    EXPECT_EQ(plainEntries, added);
    // Adding entries selects nothing, so the index stays -1 and the text stays empty.
    EXPECT_EQ(sorted.ListIndex(), -1);
    EXPECT_EQ(sorted.Text(), "");
    // Entries count from 0, so with thirteen of them the last valid index is 12.
    EXPECT_EQ(errorNumber([&] { sorted.List(13); }), 381);

    // An empty entry sorts first; a mixed-case word among capitals by its letters.
    sorted.AddItem("");
    sorted.AddItem("avg2");
    EXPECT_EQ(sorted.List(0), "");
    // The list now starts "", AND, AVG, avg2. If case counted, "avg2" would come after every word
    // in capitals, since small letters have higher codes.
    EXPECT_EQ(sorted.List(3), "avg2");
}

TEST(ListBox, ClickForEveryUserSelection)
{
    QWidget host;
    auto* list = new ListBox(&host);
    list->resize(200, 300);
    auto* other = new TextBox(&host);
    other->move(0, 310);
    for (const char* entry : {"SELECT", "SELECT DISTINCT", "DELETE"})
        list->AddItem(entry);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    QStringList chosen;
    // The text is read inside the handler, so the selection must already have changed when Click
    // is emitted.
    QObject::connect(list, &ListBox::Click, [&] { chosen << list->Text(); });

    other->setFocus();
    list->setFocus();  // the focus alone selects nothing
    EXPECT_TRUE(chosen.isEmpty());

    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // A second click on the entry already selected still counts as a Click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);  // already at the end: no change, no Click
    // Trace: two clicks on the second entry, Down to "DELETE", a Down that finds no further entry,
    // and Up back to the second one. That makes four Clicks.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(chosen, (QStringList{"SELECT DISTINCT", "SELECT DISTINCT", "DELETE", "SELECT DISTINCT"}));

    // Filling and clearing are no selections.
    list->Clear();
    list->AddItem("X");
    EXPECT_EQ(chosen.size(), 4);
    EXPECT_EQ(list->ListIndex(), -1);
}

// ---------------------------------------------------------------------------------
// TextBox, TabControl and the small controls

TEST(TextBox, SelectionByStartAndLength)
{
    QWidget host;
    auto* box = new TextBox(&host);
    box->setMultiLine(True);
    box->setText("SELECT *\nFROM T");
    int gotFocus = 0;
    // The handler selects the whole text as the focus arrives, and that selection must survive the
    // rest of the focus change.
    QObject::connect(box, &TextBox::GotFocus, [&] {
        ++gotFocus;
        box->setSelStart(0);
        box->setSelLength(int(box->Text().size()));
    });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    box->setFocus();
    EXPECT_EQ(gotFocus, 1);
    EXPECT_EQ(box->SelStart(), 0);
    // 15 is 8 characters for "SELECT *", one line feed and 6 for "FROM T".
    EXPECT_EQ(box->SelLength(), 15);

    // Setting the start drops the selection, so the length must be set after the start and not
    // before it.
    box->setSelStart(7);
    EXPECT_EQ(box->SelLength(), 0);
    // Too large a length is cut to what remains, 15 - 7 = 8, and a start past the end becomes 15.
    // A negative length is the case that raises an error.
    box->setSelLength(100);
    EXPECT_EQ(box->SelLength(), 8);
    box->setSelStart(100);
    EXPECT_EQ(box->SelStart(), 15);
    EXPECT_EQ(errorNumber([&] { box->setSelLength(-1); }), 380);
    EXPECT_EQ(box->Text(), "SELECT *\nFROM T");
}

TEST(TextBox, TextIsTheCharactersAsHeld)
{
    struct Case {
        const char* label;
        QString text;     // set, or typed
        QString expected; // what Text() gives
    };
    const QChar nbsp(0x00A0);
    // The Unicode line and paragraph separators are expected back as line feeds. Everything else,
    // including trailing line feeds and the byte-order mark, has to come back unchanged.
    const Case cases[] = {
        {"no-break space", QStringLiteral("Jean") + nbsp + QStringLiteral("Dupont"),
         QStringLiteral("Jean") + nbsp + QStringLiteral("Dupont")},
        {"line feed", QStringLiteral("SELECT *\nFROM t"), QStringLiteral("SELECT *\nFROM t")},
        {"line separator", QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"),
         QStringLiteral("a\nb")},
        {"paragraph separator", QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"),
         QStringLiteral("a\nb")},
        {"blanks, tab, byte-order mark", QStringLiteral("  a\tb ") + QChar(0xFEFF) + QStringLiteral("  "),
         QStringLiteral("  a\tb ") + QChar(0xFEFF) + QStringLiteral("  ")},
        {"trailing line feeds", QStringLiteral("x\n\n"), QStringLiteral("x\n\n")},
        {"empty", QString(), QString()},
    };
    QWidget host;
    auto* box = new TextBox(&host);
    box->setMultiLine(True);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const Case& c : cases) {
        // Names the row in a failure message, since every row runs the same check.
        SCOPED_TRACE(c.label);
        box->setText(c.text);
        EXPECT_EQ(box->Text(), c.expected);
    }

    // Typed by the user: the no-break space and the Enter key.
    box->setText(QString());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("name = 'Jean") + nbsp + QStringLiteral("Dupont'"));
    // The Enter key must be held as a single line feed, the same as one set from code.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->Text(), QStringLiteral("name = 'Jean") + nbsp + QStringLiteral("Dupont'\nx"));
}

TEST(TabControl, TabSwitchingBringsItsPageToTheFront)
{
    TabControl tabs(nullptr, 2);
    tabs.resize(700, 500);
    tabs.setTabCaption(0, "General");
    tabs.setTabCaption(1, "Advanced");
    // The frame sits on the second page, so its visibility shows whether that page is the one in
    // front.
    auto* frame = new QWidget(tabs.page(1));
    frame->setGeometry(8, 32, 100, 100);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));

    QSignalSpy clicks(&tabs, &TabControl::Click);
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_TRUE(tabs.page(0)->isVisible());
    EXPECT_FALSE(frame->isVisible());
    // A page spans the control, so children keep the design's coordinates.
    EXPECT_EQ(tabs.page(1)->geometry(), tabs.rect());

    tabs.setTab(1);
    EXPECT_EQ(tabs.Tab(), 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(tabs.page(0)->isVisible());
    // Choosing the tab already in front is no change, so only one Click is counted.
    tabs.setTab(1);
    ASSERT_EQ(clicks.count(), 1);
    // The argument of Click is the tab that was left, here 0, and not the new one.
    EXPECT_EQ(clicks.at(0).at(0).value<std::int16_t>(), 0);

    auto* bar = tabs.findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs.Tab(), 0);
    EXPECT_EQ(tabs.TabCaption(1), "Advanced");
    EXPECT_EQ(errorNumber([&] { tabs.setTab(2); }), 380);
    EXPECT_EQ(errorNumber([&] { tabs.page(-1); }), 380);
}

TEST(SmallControls, CaptionsVisibilityAndEvents)
{
    QWidget host;
    auto* strip = new PictureBox(&host);
    strip->setBorderStyle(0);
    // These are whole multiples of 15 twips, for example 10215 / 15 = 681 pixels, so the sizes
    // read back exactly.
    strip->Move(120, 360, 10215, 255);
    auto* label = new Label(strip);
    // The label is taller than the strip that holds it, 975 against 255 twips, and must keep its
    // own height.
    label->Move(0, 0, 10215, 975);
    label->setCaption("Ready & waiting");
    auto* close = new CommandButton(&host);
    close->setCaption("&Close");
    close->setToolTipText("Click here to close this window.");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    EXPECT_EQ(strip->Width(), 10215);
    EXPECT_EQ(strip->Height(), 255);
    EXPECT_EQ(label->Height(), 975);
    strip->setVisible(False);
    EXPECT_EQ(strip->Visible(), False);
    // The label was never hidden itself: it disappears with its parent, keeps its caption, and is
    // needed visible again for the double click below.
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->Caption(), "Ready & waiting");
    strip->setVisible(True);
    EXPECT_EQ(strip->Visible(), True);

    QSignalSpy doubleClicks(label, &Label::DblClick);
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);

    QSignalSpy clicks(close, &CommandButton::Click);
    QTest::mouseClick(close, Qt::LeftButton);
    // A mouse click and a call of click() must each emit Click once, which gives two.
    close->click();
    EXPECT_EQ(clicks.count(), 2);
}
