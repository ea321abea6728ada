// Desktop, Form, UserControl and key preview, driven through Qt's own event paths.

#include "platform/desktop.h"
#include "platform/errorbox.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/qtdesktop.h"
#include "platform/twips.h"
#include "platform/usercontrol.h"
#include "tests/support/scripteddesktop.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A window with a line edit two levels down, so that an ignored key climbs through a
// frame before it reaches the window.
class TestForm : public Form {
public:
    // The children get the window or the frame as parent, so Qt deletes them with the form and the
    // raw pointers below stay valid as long as it lives. The outer layout keeps its margins, and
    // the mouse test needs that uncovered strip to press on the window itself.
    TestForm()
    {
        auto* layout = new QVBoxLayout(this);
        frame = new QFrame(this);
        auto* inner = new QVBoxLayout(frame);
        edit = new QLineEdit(frame);
        inner->addWidget(edit);
        label = new QLabel(QStringLiteral("label"), this);
        layout->addWidget(frame);
        layout->addWidget(label);
        resize(300, 200);
    }

    int loads = 0;
    int unloads = 0;
    // Form code does not touch this value; a test sets it to 42 before an unload to show that the
    // object keeps its state while it is not loaded.
    int member = 0;
    // Lets a test act from inside Form_Load, for instance by unloading the window or throwing. An
    // empty function is skipped.
    std::function<void()> onLoad;

    QFrame* frame;
    QLineEdit* edit;
    QLabel* label;

protected:
    // The count goes up before the hook runs, so a load whose hook throws or unloads the window is
    // still counted.
    void Form_Load() override
    {
        ++loads;
        if (onLoad)
            onLoad();
    }
    void Form_Unload() override { ++unloads; }
};

// One key press as the handlers receive it. The shift mask adds 1 for Shift, 2 for Ctrl and 4 for
// Alt, so Ctrl+Shift is 3 and Ctrl+Alt is 6.
struct Key {
    std::int16_t code;
    std::int16_t shift;
    bool operator==(const Key&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints a press as
// {78, 3} instead of as raw bytes.
void PrintTo(const Key& key, std::ostream* os)
{
    *os << "{" << key.code << ", " << key.shift << "}";
}

// QTest::keyClick with modifiers also sends the presses of the modifier keys themselves. Recorders
// filter these out so that one click leaves one entry.
bool isModifierKey(std::int16_t code)
{
    return code == 16 || code == 17 || code == 18;
}

// Shows a window and waits until the window system has made it the active one.
void showActive(QWidget& window)
{
    // ASSERT_TRUE needs a function returning void, which is why this helper gives back no result.
    // Handlers that must see the first activation have to be connected before the call.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class WindowsTest : public ::testing::Test {
protected:
    // Installs itself as the current desktop for the length of one test. Being in the base
    // fixture, it is built before the windows of derived fixtures and destroyed after them, so
    // they find it in place throughout. Answers still queued at its end fail the test.
    ScriptedDesktop desktop;
};

// ---------------------------------------------------------------- key preview

class KeyPreviewTest : public WindowsTest {
protected:
    // The focus is set after the window has become active because QApplication::focusWidget()
    // reports a widget of the active window; the final assertion guards the starting point that
    // the tests share.
    void SetUp() override
    {
        form.setKeyPreview(True);
        // This recorder is the first handler connected, and Qt calls direct connections in that
        // order. Handlers that a test adds therefore run after the press has been recorded.
        QObject::connect(&form, &Form::KeyDown, &form, [this](std::int16_t& code, std::int16_t& shift) {
            if (isModifierKey(code))
                return;
            keys.push_back({code, shift});
            // A snapshot of the edit at preview time, so a test can tell whether the character had
            // already been inserted.
            editTextAtPreview = form.edit->text();
        });
        showActive(form);
        form.edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form.edit);
    }

    TestForm form;
    std::vector<Key> keys;
    QString editTextAtPreview;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Key expected;
};

TEST_F(KeyPreviewTest, EachPressIsPreviewedOnceWithItsCodeAndMask)
{
    // Several of these the line edit ignores, so Qt hands them on to the frame and the
    // window: they must still be raised only once.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, {65, 0}},
        {Qt::Key_T, Qt::ControlModifier, {84, 2}},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, {78, 3}},
        {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, {78, 6}},
        {Qt::Key_F5, Qt::ShiftModifier, {116, 1}},
        {Qt::Key_Escape, Qt::NoModifier, {27, 0}},
        {Qt::Key_PageDown, Qt::AltModifier, {34, 4}},
        {Qt::Key_PageUp, Qt::AltModifier | Qt::ShiftModifier, {33, 5}},
        {Qt::Key_Menu, Qt::NoModifier, {93, 0}},
    };
    for (const KeyCase& c : cases) {
        // Clearing per case makes the comparison check the number of previews too: a press raised
        // again on its way up would leave two entries instead of one.
        keys.clear();
        // Sending to the window handle takes the route of real input, where Qt itself picks the
        // focused widget. Ctrl+Shift+N must arrive as code 78 with mask 2 + 1 = 3.
        QTest::keyClick(form.windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(keys, (std::vector<Key>{c.expected})) << "Qt key " << c.key;
    }
}

TEST_F(KeyPreviewTest, WindowSeesTheKeyBeforeTheFocusedChildAndDoesNotConsumeIt)
{
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    // This must hold before the snapshot means anything, since the snapshot is also empty when no
    // handler has run.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(editTextAtPreview, QString());
    EXPECT_EQ(form.edit->text(), QStringLiteral("a"));
}

// The widget overload of keyClick delivers to the named widget instead of letting the window
// choose the focused one. Preview must work for both routes, and for a receiver that does not hold
// the focus.
TEST_F(KeyPreviewTest, KeySentStraightToAWidgetIsPreviewedOnce)
{
    QTest::keyClick(form.edit, Qt::Key_Escape);   // ignored by the edit, climbs up
    QTest::keyClick(&form, Qt::Key_F5);           // straight to the window that holds the focus
    QTest::keyClick(form.label, Qt::Key_B);       // a widget without the focus
    EXPECT_EQ(keys, (std::vector<Key>{{27, 0}, {116, 0}, {66, 0}}));
}

// Both parameters are references passed from handler to handler. Ctrl+Shift+N starts as {78, 3},
// the first handler makes it {84, 2}, and the second must see that pair.
TEST_F(KeyPreviewTest, HandlersShareKeyCodeAndShift)
{
    std::vector<Key> seenByLaterHandler;
    // Drops the fixture's recorder, so the two handlers below are the ones left and their order is
    // plain.
    QObject::disconnect(&form, &Form::KeyDown, nullptr, nullptr);
    QObject::connect(&form, &Form::KeyDown, &form, [](std::int16_t& code, std::int16_t& shift) {
        if (code == 78) {
            code = 84;
            shift = 2;
        }
    });
    QObject::connect(&form, &Form::KeyDown, &form, [&](std::int16_t& code, std::int16_t& shift) {
        if (!isModifierKey(code))
            seenByLaterHandler.push_back({code, shift});
    });
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(seenByLaterHandler, (std::vector<Key>{Key{84, 2}}));
}

TEST_F(KeyPreviewTest, OnlyTrueTurnsPreviewOn)
{
    // A Boolean of 1 is nonzero yet differs from True, and it must leave preview off just as False
    // does.
    for (Boolean off : {False, Boolean(1)}) {
        form.setKeyPreview(off);
        QTest::keyClick(form.windowHandle(), Qt::Key_A);
        EXPECT_TRUE(keys.empty()) << "KeyPreview " << off;
    }
    form.setKeyPreview(True);
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    EXPECT_EQ(keys.size(), 1u);
    // The edit takes all three presses, two with preview off and one with it on; the setting
    // decides whether the window sees a key, not whether the child gets it.
    EXPECT_EQ(form.edit->text(), QStringLiteral("aaa"));
}

TEST_F(KeyPreviewTest, UnloadInsideKeyDownEndsThePreviewOfThatKey)
{
    int escapes = 0;
    QObject::connect(&form, &Form::KeyDown, &form, [&](std::int16_t& code, std::int16_t&) {
        if (code == 27) {
            ++escapes;
            // Unloading from within the signal is possible because the form is a member of the
            // fixture: the object outlives its own unload while Qt is still delivering the event.
            form.Unload();
        }
    });
    // The edit ignores Esc, so Qt carries it on to the frame after the window has hidden
    // and the focus has left it.
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    // One escape means that the climb to the frame raised no second preview, even though the
    // window was unloaded in between.
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.unloads, 1);
    // Unload on a window that is not loaded does nothing, so Form_Unload stays at one run.
    form.Unload();
    EXPECT_EQ(form.unloads, 1);
}

TEST_F(KeyPreviewTest, AnErrorInKeyDownShowsTheErrorBoxAndTheKeyGoesOn)
{
    QObject::connect(&form, &Form::KeyDown, &form, [](std::int16_t&, std::int16_t&) {
        // Qt does not support exceptions leaving an event handler, so the preview has to catch
        // this one. It becomes a box with the error number as its title, and the letter still
        // reaches the edit.
        throw Error::typeMismatch();
    });
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("13"));
    EXPECT_EQ(desktop.lastBox().text, QStringLiteral("Type mismatch"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("a"));
}

// ---------------------------------------------------------------- load and unload

TEST_F(WindowsTest, FormLoadRunsOncePerLoadAndTheObjectLivesOn)
{
    TestForm form;
    int loadedSignals = 0;
    int unloadedSignals = 0;
    QObject::connect(&form, &Form::Loaded, &form, [&] { ++loadedSignals; });
    QObject::connect(&form, &Form::Unloaded, &form, [&] { ++unloadedSignals; });

    form.Load();
    // A second Load of a loaded window must not run Form_Load again. Load alone also leaves the
    // window hidden.
    form.Load();
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    // Show finds the window loaded already, so it makes it visible and the load count stays at
    // one.
    form.Show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.loads, 1);

    form.member = 42;
    form.Unload();
    // Repeated on purpose: Form_Unload and the Unloaded signal belong to the change from loaded to
    // unloaded, not to each call.
    form.Unload();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.unloads, 1);
    EXPECT_EQ(form.member, 42);

    // Showing an unloaded form loads it afresh, which brings both Form_Load and the Loaded signal
    // to two.
    form.Show();
    EXPECT_EQ(form.loads, 2);
    EXPECT_EQ(loadedSignals, 2);
    EXPECT_EQ(unloadedSignals, 1);
}

TEST_F(WindowsTest, TitleBarCloseAndPlainShowGoThroughUnloadAndLoad)
{
    TestForm form;
    // This is the plain QWidget call, not Form::Show. It has to load the window as well, and
    // QWidget's close() below has to unload it.
    form.show();
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(form.loads, 1);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.unloads, 1);
}

TEST_F(WindowsTest, FormLoadThatUnloadsLeavesTheWindowHidden)
{
    TestForm form;
    // The window is unloaded before Form_Load has returned, so whoever started the load must look
    // at the state again before showing anything.
    form.onLoad = [&] { form.Unload(); };
    form.Show();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    form.ShowModal();
    // ShowModal must return without starting a modal wait, because a window that is already gone
    // could not end one. The load count of two comes from one attempt by Show and one by
    // ShowModal.
    EXPECT_EQ(desktop.modalShows(), 0);
    EXPECT_EQ(form.loads, 2);
}

// A Form_Load that fails passes its error to whoever loaded the window, which stays
// loaded with what Form_Load had done: the next Unload clears it up (the quick-query
// menu form relies on this to drop the menu entries of a failed build).
TEST_F(WindowsTest, FormLoadThatFailsPassesItsErrorAndLeavesTheWindowLoaded)
{
    TestForm form;
    int loadedSignals = 0;
    QObject::connect(&form, &Form::Loaded, &form, [&] { ++loadedSignals; });
    form.onLoad = [] { throw Error::objectNotSet(); };

    // Load and Show must treat a failing Form_Load alike, so both go through the same checks.
    const std::function<void()> loadings[] = {[&] { form.Load(); }, [&] { form.Show(); }};
    for (const std::function<void()>& load : loadings) {
        try {
            load();
            // Reached when the call returns normally; without it a swallowed error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 91);
        }
        EXPECT_TRUE(form.isLoaded());
        EXPECT_FALSE(form.isVisible());
        // Loaded is not emitted for a failed load, so listeners do not take the window for ready.
        EXPECT_EQ(loadedSignals, 0);
        EXPECT_EQ(form.loads, 1) << "a loaded window does not run Form_Load again";
        // The hook still throws, so this line coming back quietly shows that Form_Load was not
        // entered again.
        form.Load();
        EXPECT_EQ(form.loads, 1);

        form.Unload();
        EXPECT_FALSE(form.isLoaded());
        EXPECT_EQ(form.unloads, 1);
        // Both counters start from zero for the second way of loading, so the same expected values
        // hold in each round.
        form.loads = 0;
        form.unloads = 0;
    }

    form.onLoad = nullptr;
    form.Show();
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowsTest, UnloadUnloadsTheRunTimeElementsOfTheWindowsMenus)
{
    TestForm form;
    auto* root = new Menu(QStringLiteral("mnuPopup"), QStringLiteral("Popup"));
    // Parenting the menu to the form is what makes it one of the window's menus, whose loaded
    // elements Unload must find.
    root->setParent(&form);
    Menu* design = root->addChild(QStringLiteral("mnuItem"), QStringLiteral("-"), 0);
    design->loadElement(1)->setCaption(QStringLiteral("one"));
    form.Show();
    form.Unload();
    // Element 1 came from loadElement at run time and goes with the unload. Element 0 was there by
    // design and must remain the very same object, since callers may hold its pointer.
    EXPECT_EQ(root->child(QStringLiteral("mnuItem"), 1), nullptr);
    EXPECT_EQ(root->child(QStringLiteral("mnuItem"), 0), design);
    form.Show();
    // Index 1 is free again after the unload, so a Form_Load that fills the menu can run on every
    // load.
    EXPECT_NO_THROW(design->loadElement(1));
}

TEST_F(WindowsTest, CaptionAndActiveControl)
{
    TestForm form;
    form.setCaption(QStringLiteral("Query Window : "));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Query Window : "));
    EXPECT_EQ(form.Caption(), QStringLiteral("Query Window : "));
    showActive(form);
    form.edit->setFocus();
    EXPECT_EQ(form.ActiveControl(), form.edit);
    // The window stays active but no child holds the focus, and that must give null rather than
    // the last control used.
    form.edit->clearFocus();
    EXPECT_EQ(form.ActiveControl(), nullptr);
}

// ---------------------------------------------------------------- modal show

TEST_F(WindowsTest, ShowModalRunsTheScriptWhileTheWindowIsModalAndReturnsOnUnload)
{
    TestForm form;
    form.setKeyPreview(True);
    QObject::connect(&form, &Form::KeyDown, &form, [&](std::int16_t& code, std::int16_t&) {
        if (code == 27)
            form.Unload();
    });
    bool ran = false;
    // The script has to be queued before ShowModal, which does not return until the window is
    // done. Inside it the Esc press goes through key preview to the handler above, and that
    // unloads the form.
    desktop.queueModal([&](Form& shown) {
        ran = true;
        EXPECT_EQ(&shown, &form);
        EXPECT_TRUE(shown.isLoaded());
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.windowModality(), Qt::ApplicationModal);
        QTest::keyClick(shown.windowHandle(), Qt::Key_Escape);
    });
    form.ShowModal();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(desktop.modalShows(), 1);
    // Zero shows that the script's own unload ended the modal show, not the scripted desktop
    // stepping in.
    EXPECT_EQ(desktop.modalsClosedByDesktop(), 0);
    // Modality is taken back afterwards, so a later plain Show does not block the other windows.
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
}

TEST_F(WindowsTest, ShowModalWithoutScriptIsClosedByTheDesktop)
{
    TestForm form;
    // With no script queued the scripted desktop closes the window itself. The call returns
    // instead of hanging, and the form still goes through its normal unload.
    form.ShowModal();
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.unloads, 1);
    EXPECT_EQ(desktop.modalsClosedByDesktop(), 1);
}

TEST(QtDesktopTest, RunModalWaitsInANestedLoopUntilTheWindowIsUnloaded)
{
    // This test avoids the WindowsTest fixture, whose scripted desktop would take over. The cast
    // confirms that the real Qt desktop is current before a true modal wait begins.
    ASSERT_EQ(dynamic_cast<QtDesktop*>(&Desktop::current()), &Desktop::current());
    TestForm form;
    bool modalWhileWaiting = false;
    // Posted before ShowModal and delivered when an event loop runs, which here is the nested loop
    // of the modal wait. The Unload inside it is what lets ShowModal return.
    QMetaObject::invokeMethod(&form, [&] {
        modalWhileWaiting = form.isVisible() && QApplication::activeModalWidget() == &form;
        form.Unload();
    }, Qt::QueuedConnection);
    form.ShowModal();
    EXPECT_TRUE(modalWhileWaiting);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(form.unloads, 1);
}

// ---------------------------------------------------------------- mouse and activation

TEST_F(WindowsTest, MouseDownReportsButtonMaskAndTwipsOnTheWindowOnly)
{
    TestForm form;
    showActive(form);
    struct Press {
        std::int16_t button;
        std::int16_t shift;
        float x;
        float y;
        bool operator==(const Press&) const = default;
    };
    // Button values are 1 for left, 2 for right and 4 for middle. Positions arrive in twips at 15
    // to the pixel, so (3, 4) is reported as (45, 60) and (6, 2) as (90, 30).
    std::vector<Press> presses;
    QObject::connect(&form, &Form::MouseDown, &form, [&](std::int16_t b, std::int16_t s, float x, float y) {
        presses.push_back({b, s, x, y});
    });
    const QPoint corner(3, 4);
    // The point must lie in the layout margin. Were a child under it, the press through the window
    // handle would go to that child instead of the window.
    ASSERT_EQ(form.childAt(corner), nullptr);

    QTest::mousePress(form.windowHandle(), Qt::RightButton, Qt::ShiftModifier, corner);
    QTest::mouseRelease(form.windowHandle(), Qt::RightButton, Qt::ShiftModifier, corner);
    QTest::mousePress(&form, Qt::LeftButton, Qt::ControlModifier, corner);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::ControlModifier, corner);
    QTest::mousePress(&form, Qt::MiddleButton, Qt::NoModifier, QPoint(6, 2));
    QTest::mouseRelease(&form, Qt::MiddleButton, Qt::NoModifier, QPoint(6, 2));
    // The label ignores the press and Qt hands it to the window: it is not the window's.
    QTest::mousePress(form.label, Qt::RightButton);
    QTest::mouseRelease(form.label, Qt::RightButton);

    // Three entries for four presses: the one on the label is left out, and releases add nothing.
    // The coordinates are whole numbers that a float holds exactly, so plain equality is enough.
    EXPECT_EQ(presses, (std::vector<Press>{{2, 1, 45.f, 60.f}, {1, 2, 45.f, 60.f}, {4, 0, 90.f, 30.f}}));
}

TEST_F(WindowsTest, ActivateIsRaisedEachTimeTheWindowBecomesActive)
{
    TestForm form;
    TestForm other;
    int activations = 0;
    QObject::connect(&form, &Form::Activate, &form, [&] { ++activations; });
    showActive(form);
    EXPECT_EQ(activations, 1);
    showActive(other);
    // The form is still visible, so show() changes nothing here and the second signal comes from
    // activation alone.
    showActive(form);
    EXPECT_EQ(activations, 2);
}

// ---------------------------------------------------------------- colours

QColor pixelAt(QWidget& widget, const QPoint& pos)
{
    // grab() renders the widget together with its children, also when it is not on screen, so
    // colours can be checked without showing a window.
    return widget.grab().toImage().pixelColor(pos);
}

TEST_F(WindowsTest, BackColorPaintsTheWindowAndTheControl)
{
    Form form;
    form.resize(100, 100);
    form.setBackColor(rgb(255, 192, 128));
    // Red sits in the lowest byte: 255 is FF, 192 is C0 in the next byte and 128 is 80 above that,
    // giving 0x0080C0FF. QColor's own packed form has red and blue the other way round.
    EXPECT_EQ(form.BackColor(), 0x0080C0FFu);
    EXPECT_EQ(pixelAt(form, QPoint(50, 50)), QColor(255, 192, 128));
    form.setBackColor(sysButtonFace);
    // A system colour is a token rather than a red-green-blue value, so the expected pixel is
    // found through the same conversion that maps it to a real colour.
    EXPECT_EQ(pixelAt(form, QPoint(50, 50)), toQColor(sysButtonFace));

    auto* control = new UserControl(&form);
    control->setGeometry(10, 10, 40, 40);
    control->setUserControlBackColor(rgb(0, 0, 255));
    EXPECT_EQ(control->UserControlBackColor(), rgb(0, 0, 255));
    // The control covers pixels 10 to 49 both ways, so (20, 20) lies on it, while (80, 80) below
    // must still show the window's colour.
    EXPECT_EQ(pixelAt(form, QPoint(20, 20)), QColor(0, 0, 255));
    EXPECT_EQ(pixelAt(form, QPoint(80, 80)), toQColor(sysButtonFace));
}

// ---------------------------------------------------------------- user control

class ShowCounter : public UserControl {
public:
    using UserControl::UserControl;
    int shows = 0;
    bool fail = false;

protected:
    // Counting comes before the throw, so a failing show can still be told from one that did not
    // happen.
    void UserControl_Show() override
    {
        ++shows;
        if (fail)
            throw Error::objectNotSet();
    }
};

TEST_F(WindowsTest, UserControlShowRunsEachTimeTheControlIsShown)
{
    TestForm form;
    auto* control = new ShowCounter(form.frame);
    EXPECT_EQ(control->shows, 0);
    // The control was created before its window appeared, so Qt shows it along with its parents.
    // The hook follows that show event and not construction.
    form.Show();
    EXPECT_EQ(control->shows, 1);
    form.Unload();
    form.Show();
    EXPECT_EQ(control->shows, 2);
    // Hiding and showing the control by itself counts too; the window takes no part in the third
    // run.
    control->hide();
    control->show();
    EXPECT_EQ(control->shows, 3);
}

TEST_F(WindowsTest, AnErrorInUserControlShowEndsInTheErrorBox)
{
    TestForm form;
    auto* control = new ShowCounter(&form);
    // Set before Show, because the hook runs inside it. The error is thrown during a Qt event and
    // must end in the box instead of leaving form.Show().
    control->fail = true;
    form.Show();
    EXPECT_EQ(control->shows, 1);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("91"));
}

TEST_F(WindowsTest, UserControlSizeContainerAndRefresh)
{
    TestForm form;
    auto* control = new UserControl(form.frame);
    control->setHeight(600);
    control->setWidth(1500);
    // At 15 twips to the pixel, 600 becomes 40 and 1500 becomes 100. The lower-case getters are
    // Qt's and give pixels, while the capitalised ones give the twips back.
    EXPECT_EQ(control->height(), 40);
    EXPECT_EQ(control->width(), 100);
    EXPECT_EQ(control->Height(), 600);
    EXPECT_EQ(control->Width(), 1500);
    // The direct parent is the frame, so the search has to climb until it meets a Form.
    EXPECT_EQ(control->ContainerForm(), &form);

    UserControl loose;
    EXPECT_EQ(loose.ContainerForm(), nullptr);
    QWidget plain;
    auto* onPlain = new UserControl(&plain);
    // The climb ends at a top-level widget that is no Form, which gives null just as having no
    // parent does.
    EXPECT_EQ(onPlain->ContainerForm(), nullptr);

    form.Show();
    EXPECT_NO_THROW(control->Refresh());
}

// A user control with a line edit inside, recording its own key preview.
class KeyRecorder : public UserControl {
public:
    explicit KeyRecorder(QWidget* parent)
        : UserControl(parent)
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        setUserControlKeyPreview(True);
    }
    QLineEdit* edit;
    std::vector<Key> keys;
    // Shared between the window's handler in the fixture and the hook below. Each appends its own
    // name, which makes the order of the two previews visible.
    std::vector<QString> order;
    QString editTextAtPreview;
    bool fail = false;

protected:
    // Recording comes before the throw, so a failing press still shows in keys and order. The
    // references carry whatever the window's handlers left in them.
    void UserControl_PreviewKeyDown(std::int16_t& code, std::int16_t& shift) override
    {
        if (isModifierKey(code))
            return;
        keys.push_back({code, shift});
        order.push_back(QStringLiteral("control"));
        editTextAtPreview = edit->text();
        if (fail)
            throw Error::typeMismatch();
    }
};

class UserControlKeyPreviewTest : public WindowsTest {
protected:
    void SetUp() override
    {
        // The control joins the frame and its layout before the window is shown, so it appears
        // with the window and its edit can take the focus.
        control = new KeyRecorder(form.frame);
        form.frame->layout()->addWidget(control);
        // The form's own preview stays off in this fixture, so this handler is idle until a test
        // turns it on.
        QObject::connect(&form, &Form::KeyDown, &form, [this](std::int16_t& code, std::int16_t&) {
            if (!isModifierKey(code))
                control->order.push_back(QStringLiteral("window"));
            if (code == 78)
                code = windowTurnsNInto;
        });
        showActive(form);
        control->edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control->edit);
    }

    TestForm form;
    KeyRecorder* control = nullptr;
    // The default maps N to itself, which leaves the key unchanged. A test sets another code, or
    // 0, to see what the control receives.
    std::int16_t windowTurnsNInto = 78;
};

TEST_F(UserControlKeyPreviewTest, EachPressInsideIsPreviewedOnceBeforeTheReceiver)
{
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, {65, 0}},              // the edit takes it
        {Qt::Key_Escape, Qt::ShiftModifier, {27, 1}},      // the edit ignores it: it climbs
        {Qt::Key_N, Qt::ControlModifier, {78, 2}},
        {Qt::Key_Menu, Qt::NoModifier, {93, 0}},
    };
    for (const KeyCase& c : cases) {
        control->keys.clear();
        QTest::keyClick(form.windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(control->keys, (std::vector<Key>{c.expected})) << "Qt key " << c.key;
        // A is the first case, so the edit must still be empty at its preview; later cases would
        // find the letter there.
        if (c.key == Qt::Key_A) {
            EXPECT_EQ(control->editTextAtPreview, QString());  // the edit got it afterwards
        }
    }
    EXPECT_EQ(control->edit->text(), QStringLiteral("a"));
}

TEST_F(UserControlKeyPreviewTest, OnlyPressesInsideTheControlAndOnlyWithPreviewOn)
{
    // This edit is in the same frame as the control but outside it, so a press here must pass the
    // control by.
    form.edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(control->keys.empty());

    control->edit->setFocus();
    for (Boolean off : {False, Boolean(1)}) {
        control->setUserControlKeyPreview(off);
        QTest::keyClick(form.windowHandle(), Qt::Key_A);
        EXPECT_TRUE(control->keys.empty()) << "preview " << off;
    }
}

TEST_F(UserControlKeyPreviewTest, ComesAfterTheWindowAndTakesWhatItsHandlersLeft)
{
    form.setKeyPreview(True);
    windowTurnsNInto = 84;
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    // The window's handler ran first and changed 78 to 84. It left the mask alone, so the control
    // gets {84, 2} for Ctrl+N.
    EXPECT_EQ(control->order, (std::vector<QString>{QStringLiteral("window"), QStringLiteral("control")}));
    EXPECT_EQ(control->keys, (std::vector<Key>{{84, 2}}));

    // A code of 0 from the window's handler cancels the key for the control: its preview hook is
    // not called at all.
    windowTurnsNInto = 0;
    control->keys.clear();
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(control->keys.empty());
}

TEST_F(UserControlKeyPreviewTest, AnErrorShowsTheErrorBoxAndTheKeyGoesOn)
{
    control->fail = true;
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("13"));
    EXPECT_EQ(control->edit->text(), QStringLiteral("a"));
}

// ---------------------------------------------------------------- desktop conveniences

TEST_F(WindowsTest, BoxesTakeTheApplicationTitleWhenGivenNone)
{
    // Answers are queued ahead because the box call returns at once with the next one. The OK box
    // further down needs none, having a single button.
    desktop.queueAnswer(MsgResult::No);
    EXPECT_EQ(msgBox(QStringLiteral("Delete?"), MsgButtons::YesNo, MsgIcon::Question, {}, 1), MsgResult::No);
    EXPECT_EQ(msgBox(QStringLiteral("Done"), MsgButtons::OK, MsgIcon::Information, QStringLiteral("Find")),
              MsgResult::OK);
    ASSERT_EQ(desktop.boxes().size(), 2u);
    const MessageBoxRequest& ask = desktop.boxes()[0];
    EXPECT_EQ(ask.text, QStringLiteral("Delete?"));
    EXPECT_EQ(ask.title, appTitle());
    // Checked against the literal as well, since a changed appTitle() would move both sides of the
    // comparison above together.
    EXPECT_EQ(ask.title, QStringLiteral("korvane"));
    EXPECT_EQ(ask.icon, MsgIcon::Question);
    EXPECT_EQ(ask.buttons, MsgButtons::YesNo);
    // The default button is counted from zero, so 1 means the second button, which is No in a
    // Yes/No box.
    EXPECT_EQ(ask.defaultButton, 1);
    EXPECT_EQ(desktop.boxes()[1].title, QStringLiteral("Find"));

    desktop.queueInput(QStringLiteral("42"));
    // An empty queued input is an answer in its own right and stands for a cancelled box. The
    // default text "7" is passed along but does not step in for it.
    desktop.queueInput(QString());
    EXPECT_EQ(inputBox(QStringLiteral("Enter text to find"), QStringLiteral("Find Text...")), QStringLiteral("42"));
    EXPECT_EQ(inputBox(QStringLiteral("Key"), {}, QStringLiteral("7")), QString());
    ASSERT_EQ(desktop.inputBoxes().size(), 2u);
    EXPECT_EQ(desktop.inputBoxes()[0].title, QStringLiteral("Find Text..."));
    EXPECT_EQ(desktop.inputBoxes()[1].title, QStringLiteral("korvane"));
    EXPECT_EQ(desktop.inputBoxes()[1].defaultText, QStringLiteral("7"));

    beep();
    beep();
    EXPECT_EQ(desktop.beeps(), 2);
}

TEST(ScriptedDesktopTest, FailsOnBoxesItWasNotToldOfAndOnAnswersLeftOver)
{
    // The macro demands exactly one non-fatal failure with the given text. Each block builds its
    // own desktop so that what its destructor reports falls inside the macro, and the inner
    // comparison has to succeed or there would be two.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDesktop desktop;
            EXPECT_EQ(msgBox(QStringLiteral("Sure?"), MsgButtons::YesNo), MsgResult::Yes);
        },
        "unexpected box \"Sure?\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDesktop desktop;
            EXPECT_EQ(inputBox(QStringLiteral("Key")), QString());
        },
        "unexpected input box");
    // Yes does not fit a box that has an OK button alone. The refused answer must not be reported
    // a second time as left over.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDesktop desktop;
            desktop.queueAnswer(MsgResult::Yes);
            msgBox(QStringLiteral("Saved"));
        },
        "is no button of box");
    // No box is opened here; the failure comes when the desktop is destroyed with its input still
    // queued.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDesktop desktop;
            desktop.queueInput(QStringLiteral("x"));
        },
        "was never asked for");
}

TEST(ScriptedDesktopTest, InstallsItselfAndRestoresTheDesktopBefore)
{
    // Each scripted desktop puts back the one it replaced, so nested ones must end in the reverse
    // order of their creation, as scopes ensure.
    Desktop* before = &Desktop::current();
    {
        ScriptedDesktop outer;
        EXPECT_EQ(&Desktop::current(), &outer);
        {
            ScriptedDesktop inner;
            EXPECT_EQ(&Desktop::current(), &inner);
        }
        EXPECT_EQ(&Desktop::current(), &outer);
    }
    EXPECT_EQ(&Desktop::current(), before);
}

TEST_F(WindowsTest, MousePointerSetsAreRecorded)
{
    desktop.setMousePointer(ArrowPointer);
    desktop.setMousePointer(DefaultPointer);
    EXPECT_EQ(desktop.mousePointer(), DefaultPointer);
    EXPECT_EQ(desktop.mousePointerSets(), (std::vector<int>{1, 0}));
}

TEST(QtDesktopTest, MousePointerHoldsOneOverrideCursor)
{
    QtDesktop qt;
    // Override cursors form a stack in Qt. It has to be empty at the start, or the null checks at
    // the end would prove nothing.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    qt.setMousePointer(ArrowPointer);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // Replaces the cursor in place of stacking a second one. After three sets in a row, one return
    // to the default must leave the stack empty.
    qt.setMousePointer(11);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    qt.setMousePointer(ArrowPointer);
    EXPECT_EQ(qt.mousePointer(), ArrowPointer);
    qt.setMousePointer(DefaultPointer);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Setting the default again must not pop the stack once more, as that could remove an override
    // set by somebody else.
    qt.setMousePointer(DefaultPointer);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(qt.mousePointer(), DefaultPointer);
}

// Runs `f` once the next modal wait has started its loop.
void whenModal(std::function<void()> f)
{
    // The call must come before the blocking one, since the queued function runs when that loop
    // handles events. Locals captured by reference stay alive because the blocking call is in the
    // same scope.
    QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

TEST(QtDesktopTest, MessageBoxShowsTheRequestAndReturnsTheButtonPressed)
{
    QtDesktop qt;
    MessageBoxRequest request;
    request.text = QStringLiteral("Are you sure you want to delete ?");
    request.title = QStringLiteral("Delete");
    request.buttons = MsgButtons::YesNo;
    request.icon = MsgIcon::Question;
    request.defaultButton = 1;
    bool checked = false;
    whenModal([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The assertion above leaves the lambda alone and not the test, so this flag tells the
        // test body that the checks were reached.
        checked = true;
        EXPECT_EQ(box->text(), request.text);
        EXPECT_EQ(box->windowTitle(), request.title);
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        // Yes is clicked although No is the default, so the result must come from the button
        // pressed. The click also ends the box's loop.
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(qt.messageBox(request), MsgResult::Yes);
    EXPECT_TRUE(checked);
}

TEST(QtDesktopTest, InputBoxReturnsTheTextOrEmptyOnCancel)
{
    QtDesktop qt;
    const InputBoxRequest request{QStringLiteral("Enter text to find"), QStringLiteral("Find Text..."), QStringLiteral("ab")};
    whenModal([&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), request.prompt);
        EXPECT_EQ(dialog->windowTitle(), request.title);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("ab"));
        // The text is changed from the default "ab", so the value returned must be what the dialog
        // held when it was accepted.
        dialog->setTextValue(QStringLiteral("abc"));
        dialog->accept();
    });
    EXPECT_EQ(qt.inputBox(request), QStringLiteral("abc"));
    whenModal([] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Text is typed before the cancel to show that it is thrown away and that the default does
        // not come back either.
        dialog->setTextValue(QStringLiteral("typed"));
        dialog->reject();
    });
    EXPECT_EQ(qt.inputBox(request), QString());
}

// ---------------------------------------------------------------- popup menus

// The command core's shape: items with shortcuts, separators, a sub-menu whose title's
// Click may change its entries, a hidden and a disabled entry.
struct PopupTree {
    PopupTree()
        : root(QStringLiteral("mnuPopUp"), QStringLiteral("&Popup"))
    {
        next = root.addChild(QStringLiteral("mnuPopUpItem"), QStringLiteral("Nex&t"), 7);
        next->setShortcutText(QStringLiteral("Ctrl+T"));
        // A caption of "-" makes a separator, which is why it is missing from the list of menus
        // connected below.
        root.addChild(QStringLiteral("mnuPopUpItem"), QStringLiteral("-"), 9);
        action = root.addChild(QStringLiteral("mnuPopUpItem"), QStringLiteral("&Action"), 10);
        refresh = action->addChild(QStringLiteral("mnuPopUpAction"), QStringLiteral("&Refresh"), 1);
        refresh->setShortcutText(QStringLiteral("F5"));
        remove = action->addChild(QStringLiteral("mnuPopUpAction"), QStringLiteral("&Delete"), 2);
        remove->setEnabled(False);
        hidden = root.addChild(QStringLiteral("mnuPopUpItem"), QStringLiteral("Hidden"), 12);
        hidden->setVisible(False);
        // Each entry logs its own caption when clicked, and a test reads the order from clicks.
        // The lambdas hold this tree's address, so the tree must stay where it was built.
        for (Menu* m : {next, action, refresh, remove, hidden})
            QObject::connect(m, &Menu::Click, m, [this, m] { clicks.push_back(m->Caption()); });
    }

    Menu root;
    Menu* next;
    Menu* action;
    Menu* refresh;
    Menu* remove;
    Menu* hidden;
    QStringList clicks;
};

TEST_F(WindowsTest, ScriptedPopupFiresTheTitlesOnThePathAndTheChosenItem)
{
    struct Case {
        QStringList path;
        bool enableDeleteOnOpen;
        QStringList clicks;
    };
    const Case cases[] = {
        {{QStringLiteral("Nex&t")}, false, {QStringLiteral("Nex&t")}},
        {{QStringLiteral("&Action"), QStringLiteral("&Refresh")}, false, {QStringLiteral("&Action"), QStringLiteral("&Refresh")}},
        {{QStringLiteral("&Action"), QStringLiteral("&Delete")}, false, {QStringLiteral("&Action")}},
        {{QStringLiteral("&Action"), QStringLiteral("&Delete")}, true, {QStringLiteral("&Action"), QStringLiteral("&Delete")}},
        {{QStringLiteral("&Action")}, false, {QStringLiteral("&Action")}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        // Every case gets a new tree, because enabling Delete in one would change the outcome of
        // the next.
        PopupTree tree;
        // The title's Click fires before the next step of the path is looked at. Delete starts
        // disabled, so choosing it fires the title alone, but when this handler enables it in
        // time, both fire.
        if (c.enableDeleteOnOpen)
            QObject::connect(tree.action, &Menu::Click, tree.remove, [&tree] { tree.remove->setEnabled(True); });
        desktop.queuePopupChoice(c.path);
        desktop.popupMenu(tree.root, QPoint(1, 2));
        // A path ending on the title fires that title, and an empty path stands for a menu
        // dismissed without a choice.
        EXPECT_EQ(tree.clicks, c.clicks) << c.path.join(QLatin1String(" > ")).toStdString();
    }
    ASSERT_EQ(desktop.popups().size(), std::size(cases));
    EXPECT_EQ(desktop.popups()[1].menuName, QStringLiteral("mnuPopUp"));
    EXPECT_EQ(desktop.popups()[1].position, QPoint(1, 2));

    PopupTree tree;
    // An invisible entry cannot be chosen by a user, so a script that names one is reported as a
    // mistake.
    EXPECT_NONFATAL_FAILURE(
        {
            desktop.queuePopupChoice({QStringLiteral("Hidden")});
            desktop.popupMenu(tree.root, QPoint());
        },
        "shows no entry \"Hidden\"");
}

TEST_F(WindowsTest, FormPopupMenuGoesThroughTheDesktop)
{
    TestForm form;
    PopupTree tree;
    form.PopupMenu(tree.root);
    ASSERT_EQ(desktop.popups().size(), 1u);
    EXPECT_EQ(desktop.popups()[0].menuName, QStringLiteral("mnuPopUp"));
    // With no choice queued the popup is recorded and treated as dismissed, so no entry fires.
    EXPECT_TRUE(tree.clicks.isEmpty());
}

// Flattens a menu into strings so that order, separators and enabled state can be compared in one
// go. A shortcut appears after a tab because it is part of the action's text.
QStringList entriesOf(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (!a->isEnabled())
            text += QStringLiteral(" (disabled)");
        texts << text;
    }
    return texts;
}

TEST(QtDesktopTest, PopupMenuShowsTheTreeAndRunsTheChoiceAfterItCloses)
{
    QtDesktop qt;
    PopupTree tree;
    // Changes an entry while its sub-menu is opening, so the test can tell entries filled after
    // the title's Click from ones prepared before it.
    QObject::connect(tree.action, &Menu::Click, tree.remove, [&tree] { tree.remove->setCaption(QStringLiteral("&Delete!")); });
    bool checked = false;
    QStringList clicksBeforeClose;
    whenModal([&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(entriesOf(popup),
                  (QStringList{QStringLiteral("Nex&t\tCtrl+T"), QStringLiteral("-"), QStringLiteral("&Action")}));
        // The shortcut is shown as text and not set on the action, which keeps Qt from binding the
        // key to the popup entry.
        for (const QAction* a : popup->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();

        QMenu* sub = popup->actions()[2]->menu();
        ASSERT_NE(sub, nullptr);
        sub->popup(QPoint(20, 20));
        // The title's Click ran as the sub-menu opened, and the entries show its change.
        EXPECT_EQ(tree.clicks, QStringList{QStringLiteral("&Action")});
        EXPECT_EQ(entriesOf(sub), (QStringList{QStringLiteral("&Refresh\tF5"), QStringLiteral("&Delete! (disabled)")}));
        sub->actions()[0]->trigger();
        // Copied while the popup is still open: the entry has been triggered, yet the title's
        // Click is the one logged so far.
        clicksBeforeClose = tree.clicks;
        checked = true;
        sub->hide();
        // Closing the outer popup ends the wait in popupMenu, and the chosen entry's Click follows
        // after that. A handler that opens a window thus does not run beneath an open menu.
        popup->hide();
    });
    qt.popupMenu(tree.root, QPoint(10, 10));
    EXPECT_TRUE(checked);
    EXPECT_EQ(clicksBeforeClose, QStringList{QStringLiteral("&Action")});
    EXPECT_EQ(tree.clicks, (QStringList{QStringLiteral("&Action"), QStringLiteral("&Refresh")}));
}

// ---------------------------------------------------------------- error boxes

TEST_F(WindowsTest, ErrorBoxTitles)
{
    struct Case {
        Error error;
        QString procedure;
        QString title;
    };
    const Case cases[] = {
        {Error::objectNotSet(), {}, QStringLiteral("91")},
        {Error(424, QStringLiteral("Object required")), QStringLiteral("SetParentForm"), QStringLiteral("424>SetParentForm")},
        {Error(-2147217865, QStringLiteral("no such table: Orders")), QStringLiteral("SetParentToolbar"),
         QStringLiteral("-2147217865>SetParentToolbar")},
    };
    for (const Case& c : cases) {
        // The title is the error number alone when the procedure is empty, and otherwise number,
        // ">" and procedure, as in "424>SetParentForm". Negative numbers keep their sign.
        showErrorBox(c.error, c.procedure);
        const MessageBoxRequest box = desktop.lastBox();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.error.description());
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
    }

    bool after = false;
    // trap returns false when the function throws, and shows the box itself, so callers can stop
    // without handling the error again.
    EXPECT_FALSE(trap(QStringLiteral("SetMe"), [&] {
        throw Error(5, QStringLiteral("Invalid procedure call or argument"));
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(desktop.lastBox().title, QStringLiteral("5>SetMe"));
    EXPECT_TRUE(userAction([] {}));
    // The three cases and the trapped error make four boxes; the userAction that ran through
    // returned true and added none.
    EXPECT_EQ(desktop.boxes().size(), std::size(cases) + 1);
}

} // namespace
