// One key press runs one command on the real desktop: QtDesktop's own message and input
// boxes, popup menu and modal loops, the key pressed on the widget that has the focus and
// each box answered by key presses once it is up. A box that comes back after it was
// answered is the same press previewed a second time.
#include "boxanswerer.h"

#include "tests/toolbar/toolbartesting.h"

#include "controls/commandbutton.h"
#include "controls/textbox.h"
#include "controls/toolbar.h"
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/types.h"

#include <QApplication>
#include <QTest>

#include <functional>

using korvane::ctlZEVRAToolbarA;

namespace {

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QLatin1String(n);
    return out;
}

// The before and after events of the host's log.
QStringList commandEvents(const QStringList& log)
{
    QStringList out;
    for (const QString& entry : log) {
        if (entry.startsWith(QLatin1String("OnBefore")) || entry.startsWith(QLatin1String("OnAfter")))
            out << entry;
    }
    return out;
}

enum class Focus { CloseButton, TextBox, Control };

const char* focusName(Focus focus)
{
    switch (focus) {
    case Focus::CloseButton: return "CloseButton";
    case Focus::TextBox: return "TextBox";
    case Focus::Control: return "Control";
    }
    return "";
}

void PrintTo(Focus focus, std::ostream* out)
{
    *out << focusName(focus);
}

struct ModalKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool editing;          // in the new/edit state instead of browsing
    const char* typed;     // typed into the input box, then Enter; nullptr: Esc
    QStringList events;    // the command's before and after events, in order
    QStringList boxes;     // the boxes that open, in order
    bool unloads = false;  // the window is unloaded
};

void PrintTo(const ModalKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

const ModalKeyCase modalKeyCases[] = {
    {"CtrlD", Qt::Key_D, Ctrl, false, nullptr, list({"OnBeforeActionDelete"}), list({"Delete..."})},
    {"CtrlDDeleting", Qt::Key_D, Ctrl, false, "2", list({"OnBeforeActionDelete", "OnAfterActionDelete"}),
     list({"Delete..."})},
    {"CtrlF", Qt::Key_F, Ctrl, false, nullptr, list({"OnBeforeQueryFind"}), list({"Find..."})},
    {"CtrlFFinding", Qt::Key_F, Ctrl, false, "3", list({"OnBeforeQueryFind", "OnAfterQueryFind"}),
     list({"Find..."})},
    {"CtrlFNotFound", Qt::Key_F, Ctrl, false, "99", list({"OnBeforeQueryFind"}), list({"Find...", "Not Found..."})},
    {"CtrlQ", Qt::Key_Q, Ctrl, false, nullptr, list({"OnBeforeQueryQuery", "OnAfterQueryQuery"}),
     list({"Query Window : Items"})},
    {"MenuKey", Qt::Key_Menu, None, false, nullptr, {}, list({"menu"})},
    {"CtrlN", Qt::Key_N, Ctrl, false, nullptr, list({"OnBeforeNew", "OnAfterNew"}), {}},
    {"CtrlS", Qt::Key_S, Ctrl, true, nullptr, list({"OnBeforeSave", "OnAfterSave"}), {}},
    {"CtrlP", Qt::Key_P, Ctrl, false, nullptr, list({"OnBeforePrint", "OnAfterPrint"}), {}},
    {"CtrlI", Qt::Key_I, Ctrl, false, nullptr, list({"OnBeforeFirst", "OnAfterFirst"}), {}},
    {"CtrlU", Qt::Key_U, Ctrl, false, nullptr, list({"OnBeforePrevious", "OnAfterPrevious"}), {}},
    {"CtrlT", Qt::Key_T, Ctrl, false, nullptr, list({"OnBeforeNext", "OnAfterNext"}), {}},
    {"CtrlL", Qt::Key_L, Ctrl, false, nullptr, list({"OnBeforeLast", "OnAfterLast"}), {}},
    {"CtrlE", Qt::Key_E, Ctrl, true, nullptr, list({"OnBeforeCancel", "OnAfterCancel"}), {}},
    {"F5", Qt::Key_F5, None, false, nullptr, list({"OnBeforeActionRefresh", "OnAfterActionRefresh"}), {}},
    {"CtrlO", Qt::Key_O, Ctrl, false, nullptr, {}, {}, true},
    {"Esc", Qt::Key_Escape, None, false, nullptr, {}, {}, true},
};

// A shown host window on QtDesktop, wired, over the Items table on its second row, with a
// text box beside the toolbar and the close button.
class RealDesktopHostBase : public ::testing::Test {
protected:
    RealDesktopHostBase() : db(QLatin1String(itemsSql()))
    {
        platform::Desktop::install(nullptr);
        textBox = new platform::TextBox(&host);
        textBox->setGeometry(10, 120, 120, 24);
        host.resize(700, 260);
        control().setParentForm(&host);
        control().setAssTableName(QStringLiteral("Items"));
        control().setTE0ColumnPrimaryKey(platform::Variant(QStringLiteral("ItemID")));
        control().setTitle(QStringLiteral("Items"));
        control().setDBConnection(db.connection());
        rs = openItems(db, "SELECT * FROM Items ORDER BY ItemID", ado::adOpenKeyset);
        rs->MoveFirst();
        rs->MoveNext();
        control().setDBRecordset(rs);
        QObject::connect(&control(), &ctlZEVRAToolbarA::KeyDown, [this](std::int16_t& code, std::int16_t& shift) {
            if (code < 16 || code > 18) {
                keyDowns.push_back(code);
                shifts.push_back(shift);
            }
            if (onKeyDown)
                onKeyDown(code, shift);
        });
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    ctlZEVRAToolbarA& control() { return *host.toolbar(); }

    QWidget* focusTarget(Focus focus)
    {
        switch (focus) {
        case Focus::CloseButton: return host.closeButton();
        case Focus::TextBox: return textBox;
        case Focus::Control: return &control();
        }
        return nullptr;
    }

    void giveFocus(QWidget* target)
    {
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 2000));
    }

    SqliteFixture db;
    TestHostForm host;
    platform::TextBox* textBox = nullptr;
    std::shared_ptr<ado::Recordset> rs;
    std::vector<std::int16_t> keyDowns;
    std::vector<std::int16_t> shifts;
    std::function<void(std::int16_t& code, std::int16_t& shift)> onKeyDown;
};

class RealDesktopHost : public RealDesktopHostBase,
                        public ::testing::WithParamInterface<std::tuple<ModalKeyCase, Focus>> {};

TEST_P(RealDesktopHost, OnePressRunsItsCommandOnce)
{
    const auto& [c, focus] = GetParam();
    if (c.editing)
        control().SetControls_New();
    giveFocus(focusTarget(focus));
    host.log.clear();

    BoxAnswerer boxes;
    boxes.answer = [&](const QString& title, QWidget*, QWidget* boxFocus) {
        if (c.typed && title.endsWith(QLatin1String("...")) && title != QLatin1String("Find Text...")) {
            typeAndEnter(boxFocus, QLatin1String(c.typed));
            return true;
        }
        return false;
    };
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    ASSERT_TRUE(boxes.waitAllClosed());
    // Time for a second box, should the press come round again.
    QTest::qWait(100);
    ASSERT_TRUE(boxes.waitAllClosed());

    EXPECT_EQ(boxes.opened, c.boxes);
    EXPECT_EQ(commandEvents(host.log), c.events);
    EXPECT_EQ(keyDowns.size(), 1u);
    EXPECT_EQ(host.isVisible(), !c.unloads);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, RealDesktopHost,
                         ::testing::Combine(::testing::ValuesIn(modalKeyCases),
                                            ::testing::Values(Focus::CloseButton, Focus::TextBox, Focus::Control)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + focusName(std::get<1>(info.param));
                         });

using RealDesktopKeys = RealDesktopHostBase;

// With captions on, "&New" is also the button's access key: Alt+N reaches the host's
// KeyDown first, and a KeyDown that cancels or changes the key keeps the button from it.
TEST_F(RealDesktopKeys, AccessKeyIsRaisedFirstAndHonoursTheHostsChange)
{
    control().setToolbarCaptions(platform::True);
    const struct {
        const char* name;
        std::int16_t setCode;  // -1 leaves the key as it is
        QStringList events;
    } cases[] = {
        {"as pressed", -1, list({"OnBeforeNew", "OnAfterNew"})},
        {"cancelled", 0, {}},
        {"made Ctrl+T's code", 84, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control().SetControls_Cancel();
        giveFocus(textBox);
        host.log.clear();
        keyDowns.clear();
        shifts.clear();
        onKeyDown = [&](std::int16_t& code, std::int16_t&) {
            if (code == 78 && c.setCode >= 0)
                code = c.setCode;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        // An access key clicks its button with a short animation.
        QTest::qWait(400);
        EXPECT_EQ(commandEvents(host.log), c.events);
        EXPECT_EQ(keyDowns, std::vector<std::int16_t>{78});
        EXPECT_EQ(shifts, std::vector<std::int16_t>{platform::AltMask});
    }
}

// The control takes the focus from a click on it and from Tab, and a key pressed there
// runs its shortcut once.
TEST_F(RealDesktopKeys, FocusEntersTheControlByClickAndTab)
{
    giveFocus(textBox);
    platform::Toolbar& buttons = toolbarOf(control());
    QTest::mouseClick(&buttons, Qt::LeftButton, {}, QPoint(buttons.width() - 2, 2));
    EXPECT_EQ(QApplication::focusWidget(), &control());

    giveFocus(textBox);
    bool reached = false;
    for (int i = 0; i < 4 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == &control();
    }
    EXPECT_TRUE(reached);

    host.log.clear();
    keyDowns.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(commandEvents(host.log), list({"OnBeforeNext", "OnAfterNext"}));
    EXPECT_EQ(keyDowns.size(), 1u);
}

// Keys with no US character still reach KeyDown, with the code of their place.
TEST_F(RealDesktopKeys, KeysWithoutAUsCharacterAreRaised)
{
    const struct {
        Qt::Key key;
        std::int16_t code;
    } cases[] = {
        {Qt::Key_Adiaeresis, 0xDE}, {Qt::Key_Odiaeresis, 0xBA}, {Qt::Key_Udiaeresis, 0xDB},
        {Qt::Key_ssharp, 0xBD}, {Qt::Key_Eacute, '2'}, {Qt::Key_Agrave, '0'},
    };
    giveFocus(textBox);
    for (const auto& c : cases) {
        keyDowns.clear();
        QTest::keyClick(textBox, c.key);
        EXPECT_EQ(keyDowns, std::vector<std::int16_t>{c.code}) << c.key;
    }
    // And the text box still gets them.
    EXPECT_EQ(textBox->Text().size(), 6);
}

} // namespace
