// The demo window on QtDesktop, driven by keys on the focused widget: the host's own
// boxes (print dialog, "Not saved"), the query window with its search and the export
// component's dialog; and the demo program itself, run as a child process.
#include "boxanswerer.h"

#include "itemswindow.h"
#include "sampledatabase.h"

#include "controls/textbox.h"
#include "listexport/ctlquillet.h"
#include "listexport/exportdialog.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QLatin1String(n);
    return out;
}

// Where a key pressed in `window` goes (offscreen, a window that a box gave back the
// activation to may have no focus widget of the application's).
QWidget* focusOf(QWidget* window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

// The demo window over a fresh sample database, shown and active, on the real desktop.
class DemoOnDesktop : public ::testing::Test {
protected:
    DemoOnDesktop()
    {
        platform::Desktop::install(nullptr);
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        window = std::make_unique<ItemsWindow>(ensureSampleDatabase(), designFilePath());
        window->Show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box("Name").setFocus();
    }
    ~DemoOnDesktop() override
    {
        window.reset();
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    platform::TextBox& box(const char* field)
    {
        return *window->findChild<platform::TextBox*>(QStringLiteral("txt") + QLatin1String(field));
    }

    // A key on the widget with the focus, then time for a box to come back.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        ASSERT_TRUE(boxes.waitAllClosed());
        QTest::qWait(100);
        ASSERT_TRUE(boxes.waitAllClosed());
    }

    QTemporaryDir dir;
    std::unique_ptr<ItemsWindow> window;
    BoxAnswerer boxes;

private:
    QByteArray m_oldDataHome;
};

TEST_F(DemoOnDesktop, CtrlPOpensThePrintDialogOnce)
{
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(boxes.opened, list({"Print item"}));
}

TEST_F(DemoOnDesktop, CtrlSShowsNotSavedOnce)
{
    press(Qt::Key_N, Qt::ControlModifier);
    box("Name").setText(QString());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes.opened, list({"Not saved"}));
}

// Ctrl+Q opens the query window; there Ctrl+F opens its search once and Esc closes it.
TEST_F(DemoOnDesktop, CtrlFInTheQueryWindowSearchesOnce)
{
    boxes.answer = [](const QString& title, QWidget* box, QWidget* focus) {
        if (!title.startsWith(QLatin1String("Query Window")))
            return false;
        QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(100);
        QTest::keyClick(focusOf(box), Qt::Key_Escape);
        return true;
    };
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(boxes.opened, list({"Query Window : Items", "Find Text..."}));
    EXPECT_TRUE(window->isVisible());
}

// The export component's dialog opens over the query window that holds the component (owned
// by it and centred on it), exports on Enter, closes on Esc, and after an export says where the file went.
TEST_F(DemoOnDesktop, ExportDialogIsOwnedClosesOnEscAndSaysWhereTheFileWent)
{
    const QString file = dir.filePath(QStringLiteral("items.csv"));
    QWidget* queryWindow = nullptr;
    QWidget* owner = nullptr;
    bool overOwner = false;
    QString written;
    int exports = 0;
    boxes.answer = [&](const QString& title, QWidget* box, QWidget*) {
        if (title.startsWith(QLatin1String("Query Window"))) {
            queryWindow = box;
            auto* button = box->findChild<tesmarin::ctlQuillet*>()->findChild<QPushButton*>();
            // Once to close the dialog by Esc, once to export.
            button->click();
            button->click();
            QTest::qWait(100);
            QTest::keyClick(focusOf(box), Qt::Key_Escape);
            return true;
        }
        if (auto* dialog = qobject_cast<tesmarin::ExportDialog*>(box)) {
            owner = dialog->parentWidget();
            overOwner = owner && owner->frameGeometry().contains(dialog->frameGeometry().center());
            if (exports++ == 0)
                return false;  // Esc
            // Enter, with the focus on a choice of target, presses Export.
            QTest::keyClick(focusOf(dialog), Qt::Key_Return);
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->isVisible() && label->text().startsWith(QLatin1String("Exported")))
                    written = label->text();
            }
            QTest::keyClick(focusOf(dialog), Qt::Key_Escape);
            return true;
        }
        if (title == QLatin1String("Export")) {  // the file dialog
            auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QString());
            typeAndEnter(name, file);
            return true;
        }
        return false;
    };
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(boxes.opened.count(QLatin1String("Query Window : Items")), 1);
    EXPECT_EQ(exports, 2);
    EXPECT_EQ(owner, queryWindow);
    EXPECT_TRUE(overOwner) << "the dialog opens over the query window";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(written, QStringLiteral("Exported to ") + file);
}

// Starts the demo program offscreen over a data folder of its own.
void startDemo(QProcess& demo, const QTemporaryDir& data, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(KORVANE_DEMO_PROGRAM), arguments);
}

// The program, started offscreen, ends with status 0 when its window is unloaded by a key.
class DemoProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoProgram, EndsWhenItsWindowIsUnloaded)
{
    QTemporaryDir data;
    QProcess demo;
    startDemo(demo, data, {QStringLiteral("--keys"), QLatin1String(GetParam())});
    ASSERT_TRUE(demo.waitForStarted(5000));
    const bool ended = demo.waitForFinished(10000);
    if (!ended) {
        demo.kill();
        demo.waitForFinished(2000);
    }
    ASSERT_TRUE(ended) << "still running";
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
}

// Esc, the popup's Close item (Ctrl+O), the close button's access key; Ctrl+F and Esc
// in its box first.
INSTANTIATE_TEST_SUITE_P(Keys, DemoProgram, ::testing::Values("Esc", "Ctrl+O", "Alt+C", "Ctrl+F,Esc,Esc"),
                         [](const auto& info) {
                             QString name = QLatin1String(info.param);
                             name.remove(QLatin1Char('+')).replace(QLatin1Char(','), QLatin1Char('_'));
                             return name.toStdString();
                         });

// A picture size the toolbar has no pictures for is refused before any window opens.
TEST(DemoProgramOptions, WrongPictureSizeIsToldAsSuch)
{
    for (const char* size : {"64", "-1", "x"}) {
        QTemporaryDir data;
        QProcess demo;
        startDemo(demo, data, {QStringLiteral("--icon-size"), QLatin1String(size)});
        ASSERT_TRUE(demo.waitForFinished(10000)) << size;
        EXPECT_EQ(demo.exitCode(), 2) << size;
        EXPECT_TRUE(demo.readAllStandardError().contains("--icon-size takes 0 (16 pixels), 1 (32), 2 (48) or 3 (64)"))
            << size;
    }
}

} // namespace
