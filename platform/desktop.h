#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

class Form;
class Menu;

// Message-box buttons, icons and answers, with the environment's numbers.
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The buttons of a box with `buttons`, in the order the box shows them, each as the
// answer it gives.
std::vector<MsgResult> buttonsOf(MsgButtons buttons);

// Screen mouse pointer values.
inline constexpr int DefaultPointer = 0;
inline constexpr int ArrowPointer = 1;

struct MessageBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;  // 0 the first button, 1 the second, ...
    QString title;          // already resolved: appTitle() when the caller gave none
};

struct InputBoxRequest {
    QString prompt;
    QString title;          // already resolved
    QString defaultText;
};

// The one seam for every modal wait of the library. QtDesktop shows real Qt dialogs;
// tests install a scripted desktop that answers from a queue and records every request.
class Desktop {
public:
    virtual ~Desktop();

    virtual MsgResult messageBox(const MessageBoxRequest& request) = 0;
    // The typed text; an empty string when the user cancels.
    virtual QString inputBox(const InputBoxRequest& request) = 0;
    virtual void beep() = 0;
    // Pops `menu` up at a screen position and returns when it has closed; the chosen
    // item's Click (and the Click of every sub-menu title that was opened) has run by then.
    virtual void popupMenu(Menu& menu, const QPoint& globalPos) = 0;
    // Waits until `form`, already loaded and shown, is unloaded.
    virtual void runModal(Form& form) = 0;

    // The screen's MousePointer (0 default, 1 arrow, ...); applies to the whole application.
    int mousePointer() const { return m_mousePointer; }
    virtual void setMousePointer(int pointer) { m_mousePointer = pointer; }

    // The installed desktop (a QtDesktop unless something else was installed).
    static Desktop& current();
    // Installs `desktop` (not owned) and returns the one it replaces; nullptr restores QtDesktop.
    static Desktop* install(Desktop* desktop);

private:
    int m_mousePointer = DefaultPointer;
};

// The application title: the default title of message and input boxes.
QString appTitle();

// Conveniences over Desktop::current(); an empty title means appTitle().
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = {}, int defaultButton = 0);
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
void beep();

} // namespace platform
