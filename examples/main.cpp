// korvane-demo: a data-entry window over the sample stock, with the navigation toolbar.
//
//   korvane-demo [--icon-size 0..3] [--captions|--no-captions] [--status-bar|--no-status-bar]
//                [--screenshot FILE]
//
// The toolbar's settings are kept in the window design beside the database; the options
// change them for this run and, when the window is closed, for the next ones.
// --screenshot shows the window, renders it to a PNG and exits.
#include "itemswindow.h"
#include "sampledatabase.h"

#include "toolbar/ctlzevratoolbara.h"

#include "controls/toolbar.h"
#include "platform/error.h"
#include "platform/types.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

void fail(const QString& what)
{
    std::fprintf(stderr, "korvane-demo: %s\n", what.toLocal8Bit().constData());
}

// Lets the window lay itself out and paint, however long the platform takes to map it.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Each key goes to the focus widget of its moment, from a timer of its own, so that a key
// meant for a box that an earlier key opened reaches it while the box waits.
void pressLater(const QKeySequence& keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination key = keys[i];
        QTimer::singleShot(300 * (i + 1), qApp, [key] {
            QWidget* target = QApplication::focusWidget();
            if (!target) {
                // A window that a closed box gave the activation back to may not have it yet.
                QWidget* window = QApplication::activeModalWidget();
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!window && w->isVisible())
                        window = w;
                }
                if (!window)
                    return;
                target = window->focusWidget() ? window->focusWidget() : window;
            }
            const QPointer<QWidget> alive(target);
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            if (alive)
                QCoreApplication::sendEvent(alive, &release);
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvane-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A data-entry window over a sample database, with the korvane toolbar."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Render the window to a PNG and exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption iconSize(QStringLiteral("icon-size"), QStringLiteral("Picture size: 0 16, 1 32, 2 48, 3 64 pixels."),
                                      QStringLiteral("n"));
    const QCommandLineOption captions(QStringLiteral("captions"), QStringLiteral("Show the button captions."));
    const QCommandLineOption noCaptions(QStringLiteral("no-captions"), QStringLiteral("Hide the button captions."));
    const QCommandLineOption statusBar(QStringLiteral("status-bar"), QStringLiteral("Show the status strip."));
    const QCommandLineOption noStatusBar(QStringLiteral("no-status-bar"), QStringLiteral("Hide the status strip."));
    // For screenshots of the new/edit state: runs the New command once the window shows.
    QCommandLineOption newState(QStringLiteral("new-state"), QStringLiteral("Start a new item."));
    newState.setFlags(QCommandLineOption::HiddenFromHelp);
    // For tests of the program itself: presses keys ("Ctrl+F,Esc") on whatever has the
    // focus, one every 300 ms once the window shows.
    QCommandLineOption keys(QStringLiteral("keys"), QStringLiteral("Press these keys."), QStringLiteral("keys"));
    keys.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({screenshot, iconSize, captions, noCaptions, statusBar, noStatusBar, newState, keys});
    parser.process(app);

    // The toolbar takes any size and fails only when it lays out its pictures; a wrong
    // value on the command line is told as such.
    int pictureSize = -1;
    if (parser.isSet(iconSize)) {
        bool ok = false;
        pictureSize = parser.value(iconSize).toInt(&ok);
        if (!ok || pictureSize < 0 || pictureSize > 3) {
            fail(QStringLiteral("--icon-size takes 0 (16 pixels), 1 (32), 2 (48) or 3 (64), not \"%1\"")
                     .arg(parser.value(iconSize)));
            return 2;
        }
    }

    try {
        ItemsWindow window(ensureSampleDatabase(), designFilePath());
        korvane::ctlZEVRAToolbarA* toolbar = window.toolbar();
        if (pictureSize >= 0)
            toolbar->setToolbarIconSize(pictureSize);
        if (parser.isSet(captions) || parser.isSet(noCaptions))
            toolbar->setToolbarCaptions(parser.isSet(captions) ? platform::True : platform::False);
        if (parser.isSet(statusBar) || parser.isSet(noStatusBar))
            toolbar->setStatusBar(parser.isSet(statusBar) ? platform::True : platform::False);

        // The demo's only window: when it is unloaded (Esc, its close button, Close in the
        // popup menu, the title bar) the program ends, once the unload has finished.
        QObject::connect(&window, &platform::Form::Unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        window.Show();
        if (parser.isSet(newState)) {
            if (auto* buttons = toolbar->findChild<platform::Toolbar*>(QStringLiteral("Toolbar1")))
                buttons->Buttons(QStringLiteral("new"))->toolButton()->click();
        }
        if (parser.isSet(screenshot)) {
            settle();
            const QString file = parser.value(screenshot);
            if (!window.grab().save(file, "PNG")) {
                fail(QStringLiteral("cannot write %1").arg(file));
                return 1;
            }
            return 0;
        }
        if (parser.isSet(keys))
            pressLater(QKeySequence::fromString(parser.value(keys)));
        return app.exec();
    } catch (const platform::Error& e) {
        fail(QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()));
        return 1;
    }
}
