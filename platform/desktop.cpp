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

Desktop* installedDesktop = nullptr;

} // namespace

Desktop::~Desktop() = default;

Desktop& Desktop::current()
{
    return installedDesktop ? *installedDesktop : defaultDesktop();
}

Desktop* Desktop::install(Desktop* desktop)
{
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
