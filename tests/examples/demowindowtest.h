#pragma once

#include "itemswindow.h"
#include "sampledatabase.h"

#include "tests/toolbar/toolbartesting.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "controls/textbox.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Qt's own dialogs and modal loops in place of the scripted desktop, for as long as it lives.
struct RealDialogs {
    platform::Desktop* scripted = platform::Desktop::install(nullptr);
    ~RealDialogs() { platform::Desktop::install(scripted); }
};

// The demo window, loaded, over a sample database made afresh in a data folder of its own.
class DemoWindowTest : public ::testing::Test {
protected:
    DemoWindowTest()
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        databasePath = ensureSampleDatabase();
        open();
    }
    ~DemoWindowTest() override
    {
        window.reset();
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // A new window in place of the one before, as the next run of the demo makes it.
    void open()
    {
        window = std::make_unique<ItemsWindow>(databasePath, designFilePath());
        window->Load();
    }

    korvane::ctlZEVRAToolbarA& toolbar() { return *window->toolbar(); }

    // Shows the window as the demo does and makes it the active one, for keys and pixels.
    void showActive()
    {
        window->Show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A key press as the user makes it: to the window, which hands it to its focus widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    platform::TextBox& box(const char* field)
    {
        auto* b = window->findChild<platform::TextBox*>(QStringLiteral("txt") + QLatin1String(field));
        EXPECT_NE(b, nullptr) << field;
        return *b;
    }

    // The rows of a query, each its values joined by "|", through a connection of its own.
    QStringList rows(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=") + databasePath);
        auto rs = ado::Recordset::create();
        rs->Open(sql, connection, ado::adOpenKeyset, ado::adLockPessimistic);
        QStringList out;
        while (rs->Eof() == platform::False) {
            QStringList values;
            for (ado::Field f : rs->fields())
                values << f.Value().toText();
            out << values.join(u'|');
            rs->MoveNext();
        }
        return out;
    }

    QTemporaryDir dir;
    ScriptedDesktop desktop;
    QString databasePath;
    std::unique_ptr<ItemsWindow> window;

private:
    QByteArray m_oldDataHome;
};
