/*
 * Checks control arrays of menus: elements loaded at run time from a design element, where they
 * land among their siblings, and how they leave again. Each test builds its own QueryMenu, loads
 * elements through item 0 or a later element, and reads the tree back by name and index. Refused
 * calls are recognised by the error number they raise.
 */
#include "platform/error.h"
#include "platform/menu.h"

#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A popup menu in the shape of the quick-query menu: arrays headed by a design element 0.
struct QueryMenu {
    QueryMenu()
    {
        sum = root.addChild("mnuPopupQuerySum", "SUM");
        // The third argument is the array index. The exit item is added without one, so loading an
        // element from it fails with 343.
        sumItem0 = sum->addChild("mnuPopupQuerySumItem", "-", 0);
        exit = root.addChild("mnuExit", "&Exit");
    }
    Menu root{"mnuPopupQuery", "Query"};
    Menu* sum;
    Menu* sumItem0;
    Menu* exit;
};

} // namespace

TEST(Menu, ControlArraysGrowAfterTheirLastElement)
{
    QueryMenu menu;
    EXPECT_TRUE(menu.sum->hasSubMenu());
    EXPECT_TRUE(menu.sumItem0->isSeparator());

    Menu* one = menu.sumItem0->loadElement(1);
    Menu* two = menu.sumItem0->loadElement(2);
    menu.sum->addChild("sepAfter", "-");
    // Loaded from element 1 while a separator already follows the array: the new item still goes
    // right behind element 2, before the separator.
    Menu* three = one->loadElement(3);
    EXPECT_EQ(one->Caption(), "");
    EXPECT_EQ(one->Enabled(), True);
    EXPECT_EQ(one->Visible(), True);
    EXPECT_EQ(three->parentMenu(), menu.sum);

    const std::vector<Menu*> expected{menu.sumItem0, one, two, three, menu.sum->child("sepAfter")};
    EXPECT_EQ(menu.sum->children(), expected);
    EXPECT_EQ(menu.sum->child("mnuPopupQuerySumItem", 2), two);
    EXPECT_EQ(menu.root.find("mnuPopupQuerySumItem", 3), three);
    EXPECT_EQ(menu.root.find("mnuPopupQuerySumItem", 4), nullptr);
    EXPECT_EQ(two->arrayElements(), (std::vector<Menu*>{menu.sumItem0, one, two, three}));

    // Index 2 is taken (360), a plain item is no array (343), and a design element cannot be
    // unloaded (362).
    EXPECT_EQ(errorNumber([&] { menu.sumItem0->loadElement(2); }), 360);
    EXPECT_EQ(errorNumber([&] { menu.exit->loadElement(1); }), 343);
    EXPECT_EQ(errorNumber([&] { menu.sumItem0->unloadElement(); }), 362);
}

TEST(Menu, UnloadingRemovesOnlyRunTimeElements)
{
    QueryMenu menu;
    for (std::int16_t i = 1; i <= 3; ++i)
        menu.sumItem0->loadElement(i)->setCaption(QStringLiteral("col%1").arg(i));

    QPointer<Menu> unloaded = menu.sum->child("mnuPopupQuerySumItem", 2);
    unloaded->unloadElement();
    // Released at once: nothing of it waits for the event loop.
    EXPECT_TRUE(unloaded.isNull());
    // Four items less one: the elements 0, 1 and 3 remain.
    EXPECT_EQ(menu.sum->children().size(), 3u);
    EXPECT_EQ(menu.sum->child("mnuPopupQuerySumItem", 2), nullptr);
    // The index is free again.
    EXPECT_EQ(menu.sumItem0->loadElement(2)->Caption(), "");

    QPointer<Menu> loaded = menu.sum->child("mnuPopupQuerySumItem", 3);
    menu.root.unloadRunTimeElements();
    EXPECT_TRUE(loaded.isNull());
    EXPECT_EQ(menu.sum->children(), std::vector<Menu*>{menu.sumItem0});
    EXPECT_EQ(menu.root.children().size(), 2u);
}

TEST(Menu, ElementMayUnloadItselfFromItsOwnClick)
{
    QueryMenu menu;
    Menu* element = menu.sumItem0->loadElement(1);
    int clicks = 0;
    QPointer<Menu> alive(element);
    // The handler runs inside click(), so deleting the element at once would destroy the sender
    // during its own signal. It leaves the menu immediately and is deleted later.
    QObject::connect(element, &Menu::Click, [&] {
        ++clicks;
        element->unloadElement();
    });
    element->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menu.sum->children().size(), 1u);
    EXPECT_FALSE(alive.isNull());
    // No event loop runs here, so the pending deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
