#pragma once

#include "tests/support/scripteddesktop.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testhostform.h"
#include "tests/support/testing.h"
#include "toolbar/ctlzevratoolbara.h"

#include "ado/recordset.h"
#include "controls/toolbar.h"
#include "platform/error.h"
#include "platform/menu.h"

#include <QString>
#include <QStringList>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// The child controls of a toolbar instance, reached as its host could: by name.
inline platform::Toolbar& toolbarOf(korvane::ctlZEVRAToolbarA& control)
{
    auto* toolbar = control.findChild<platform::Toolbar*>(QStringLiteral("Toolbar1"));
    EXPECT_NE(toolbar, nullptr);
    return *toolbar;
}

inline platform::Menu& popupOf(korvane::ctlZEVRAToolbarA& control)
{
    auto* menu = control.findChild<platform::Menu*>(QStringLiteral("mnuPopUp"), Qt::FindDirectChildrenOnly);
    EXPECT_NE(menu, nullptr);
    return *menu;
}

// `name`(`index`) of the popup menu: mnuPopUpItem, mnuPopUpAction or mnuPopupQuery.
inline platform::Menu& itemOf(korvane::ctlZEVRAToolbarA& control, const char* name, std::int16_t index)
{
    platform::Menu* item = popupOf(control).find(QLatin1String(name), index);
    EXPECT_NE(item, nullptr) << name << "(" << index << ")";
    return *item;
}

// A click on the body of a button, as the user makes it (a disabled button ignores it).
inline void clickButton(korvane::ctlZEVRAToolbarA& control, int index)
{
    toolbarOf(control).Buttons(index)->toolButton()->click();
}

inline void clickButton(korvane::ctlZEVRAToolbarA& control, const QString& key)
{
    toolbarOf(control).Buttons(key)->toolButton()->click();
}

// The choice of a button menu, as the drop-down reports it.
inline void chooseButtonMenu(korvane::ctlZEVRAToolbarA& control, const QString& buttonKey, const QString& menuKey)
{
    platform::Toolbar& toolbar = toolbarOf(control);
    emit toolbar.ButtonMenuClick(toolbar.Buttons(buttonKey)->ButtonMenus(menuKey));
}

// A table of items in the Items table, and the recordsets the moves are tried on.
inline const char* itemsSql()
{
    return "CREATE TABLE Items(ItemID INTEGER PRIMARY KEY, Name TEXT);"
           "INSERT INTO Items VALUES(1, 'one'), (2, 'two'), (3, 'three'), (4, 'four'), (5, 'five');"
           "CREATE TABLE Empty(ItemID INTEGER PRIMARY KEY, Name TEXT);";
}

inline std::shared_ptr<ado::Recordset> openItems(SqliteFixture& db, const char* sql, std::int32_t cursorType)
{
    auto rs = ado::Recordset::create();
    rs->Open(QLatin1String(sql), db.connection(), cursorType, ado::adLockPessimistic);
    return rs;
}

// A host window with the toolbar bound to its own recordset, and the scripted desktop.
class ToolbarHostTest : public ::testing::Test {
protected:
    ToolbarHostTest() : db(QLatin1String(itemsSql()))
    {
        control().setParentForm(&host);
        host.log.clear();
    }

    korvane::ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    // Binds a recordset and forgets what binding it logged.
    void bind(std::shared_ptr<ado::Recordset> rs)
    {
        control().setDBRecordset(std::move(rs));
        host.log.clear();
    }

    ScriptedDesktop desktop;
    SqliteFixture db;
    TestHostForm host;
};
