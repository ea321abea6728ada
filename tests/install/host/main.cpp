// korvane-host: opens the host window over a fresh SQLite file, moves to the next record
// with the toolbar's Ctrl+T and closes the window with its close button.
#include "hostwindow.h"

#include "controls/commandbutton.h"
#include "platform/error.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

bool writeDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    // Both statements run from one string; sqlite3_exec stops at the first that fails, and after a
    // failed open it is not called at all.
    const bool written = opened && sqlite3_exec(db,
        "CREATE TABLE Items (ItemID INTEGER PRIMARY KEY, Name TEXT);"
        "INSERT INTO Items VALUES (1, 'Anchor'), (2, 'Bolt'), (3, 'Chain');",
        nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return written;
}

int fail(const QString& what)
{
    std::fprintf(stderr, "korvane-host: %s\n", what.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared outside the try block, so the window is destroyed before the folder with its
    // database is removed.
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("items.db"));
    if (!dir.isValid() || !writeDatabase(database))
        return fail(QStringLiteral("cannot write %1").arg(database));

    try {
        HostWindow window(database);
        window.Show();
        if (window.shownName() != QLatin1String("Anchor"))
            return fail(QStringLiteral("first record shows \"%1\"").arg(window.shownName()));

        // Ctrl+T carries the control character as its text: T is 0x54, less 0x40 gives 0x14.
        QKeyEvent next(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier, QStringLiteral("\x14"));
        // sendEvent delivers before it returns, so the name can be checked at once and the event
        // may live on the stack.
        QApplication::sendEvent(&window, &next);
        if (window.shownName() != QLatin1String("Bolt"))
            return fail(QStringLiteral("Ctrl+T shows \"%1\", not the next record").arg(window.shownName()));

        window.closeButton()->click();
        if (window.isLoaded())
            return fail(QStringLiteral("the close button left the window loaded"));
    } catch (const platform::Error& e) {
        return fail(QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()));
    }
    std::puts("korvane-host: ok");
    return 0;
}
