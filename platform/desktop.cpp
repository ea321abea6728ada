/*
 * Routes message boxes, input boxes and beeps through one replaceable desktop. msgBox and inputBox
 * pack their arguments into a request, settle the title and hand it to whatever Desktop::current()
 * returns at that moment. That is the installed desktop, or a QtDesktop made on demand while the
 * pointer is null.
 */
#include "desktop.h"

#include "qtdesktop.h"

namespace platform {

namespace {

// Function-local so that it is made on first use, inside the running application.
QtDesktop& defaultDesktop()
{
    static QtDesktop desktop;
    return desktop;
}

// Not owned: an installed desktop must stay alive until another one, or nullptr, replaces it.
Desktop* installedDesktop = nullptr;

} // namespace

std::vector<MsgResult> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return {MsgResult::OK};
    case MsgButtons::OKCancel:
        return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel:
        return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo:
        return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel:
        return {MsgResult::Retry, MsgResult::Cancel};
    }
    // Reached only by a value outside the enumeration, such as 6 cast to it; the list is never
    // empty.
    return {MsgResult::OK};
}

Desktop::~Desktop() = default;

Desktop& Desktop::current()
{
    return installedDesktop ? *installedDesktop : defaultDesktop();
}

Desktop* Desktop::install(Desktop* desktop)
{
    // Asks current(), not the raw pointer, so the result is never null and can be passed back to
    // install() to undo this call.
    Desktop* previous = &current();
    installedDesktop = desktop;
    return previous;
}

QString appTitle()
{
    return QStringLiteral("korvane");
}

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title, int defaultButton)
{
    MessageBoxRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    request.title = title.isEmpty() ? appTitle() : title;
    return Desktop::current().messageBox(request);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    InputBoxRequest request;
    request.prompt = prompt;
    request.title = title.isEmpty() ? appTitle() : title;
    request.defaultText = defaultText;
    return Desktop::current().inputBox(request);
}

void beep()
{
    Desktop::current().beep();
}

} // namespace platform
