/*
 * Replaces the installed desktop for the lifetime of a ScriptedDesktop, so code that opens message
 * boxes, input boxes, popup menus or modal forms runs without a user. A test queues answers
 * beforehand, and each request takes the front one of its own queue and is recorded for later
 * inspection. Requests that do not fit the script are reported as non-fatal test failures and get
 * a fallback result, so the code under test carries on. The destructor reports whatever was queued
 * but never used.
 */
#include "scripteddesktop.h"

#include "platform/errorbox.h"
#include "platform/form.h"
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

std::string describe(const platform::MessageBoxRequest& r)
{
    // The four-argument form of arg() substitutes in one pass, so a box text that itself contains
    // something like %2 is left alone.
    return QStringLiteral("\"%1\" (title \"%2\", %3, %4)")
        .arg(r.text, r.title, toString(r.icon), toString(r.buttons))
        .toStdString();
}

// Tells whether the user could pick the entry: it has to be both visible and enabled.
bool shown(const platform::Menu* m)
{
    return m->Visible() != platform::False && m->Enabled() != platform::False;
}

} // namespace

// The toString overloads give readable names for failure messages. A value outside the enumeration
// falls through the switch and is shown as its number.
QString toString(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return QStringLiteral("OK");
    case MsgButtons::OKCancel: return QStringLiteral("OKCancel");
    case MsgButtons::AbortRetryIgnore: return QStringLiteral("AbortRetryIgnore");
    case MsgButtons::YesNoCancel: return QStringLiteral("YesNoCancel");
    case MsgButtons::YesNo: return QStringLiteral("YesNo");
    case MsgButtons::RetryCancel: return QStringLiteral("RetryCancel");
    }
    return QString::number(int(buttons));
}

QString toString(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QStringLiteral("no icon");
    case MsgIcon::Critical: return QStringLiteral("Critical");
    case MsgIcon::Question: return QStringLiteral("Question");
    case MsgIcon::Exclamation: return QStringLiteral("Exclamation");
    case MsgIcon::Information: return QStringLiteral("Information");
    }
    return QString::number(int(icon));
}

QString toString(MsgResult result)
{
    switch (result) {
    case MsgResult::OK: return QStringLiteral("OK");
    case MsgResult::Cancel: return QStringLiteral("Cancel");
    case MsgResult::Abort: return QStringLiteral("Abort");
    case MsgResult::Retry: return QStringLiteral("Retry");
    case MsgResult::Ignore: return QStringLiteral("Ignore");
    case MsgResult::Yes: return QStringLiteral("Yes");
    case MsgResult::No: return QStringLiteral("No");
    }
    return QString::number(int(result));
}

ScriptedDesktop::ScriptedDesktop()
{
    // The desktop replaced here is kept so that the destructor can put it back. Nested instances
    // must therefore be destroyed in reverse order of creation, or an already destroyed one could
    // be reinstalled.
    m_previous = platform::Desktop::install(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    platform::Desktop::install(m_previous);
    for (MsgResult answer : m_answers)
        ADD_FAILURE() << "message-box answer " << toString(answer).toStdString() << " was never asked for";
    for (const QString& text : m_inputs)
        ADD_FAILURE() << "input-box answer \"" << text.toStdString() << "\" was never asked for";
    for (const QStringList& path : m_popupChoices)
        ADD_FAILURE() << "popup choice \"" << path.join(QLatin1String(" > ")).toStdString()
                      << "\" was never asked for";
    if (!m_modalScripts.empty())
        ADD_FAILURE() << m_modalScripts.size() << " modal script(s) never ran";
}

// Without any box this fails the test and returns a default request, so the caller's own checks
// still run instead of reading from an empty list.
platform::MessageBoxRequest ScriptedDesktop::lastBox() const
{
    if (m_boxes.empty()) {
        ADD_FAILURE() << "no message box was shown";
        return {};
    }
    return m_boxes.back();
}

// Forgets pending answers as well as records, so answers dropped here are no longer reported by
// the destructor. The desktop stays installed, and the pointer last set is not changed.
void ScriptedDesktop::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_popupChoices.clear();
    m_modalScripts.clear();
    m_boxes.clear();
    m_inputBoxes.clear();
    m_popups.clear();
    m_pointerSets.clear();
    m_beeps = 0;
    m_modalShows = 0;
    m_closedByDesktop = 0;
}

MsgResult ScriptedDesktop::messageBox(const platform::MessageBoxRequest& request)
{
    // Recorded before any answer is chosen, so even an unexpected box can be inspected.
    m_boxes.push_back(request);
    const std::vector<MsgResult> buttons = platform::buttonsOf(request.buttons);
    if (m_answers.empty()) {
        // A box with only an OK button needs no script, since there is nothing to decide. Other
        // boxes without an answer fail the test and get their first button.
        if (request.buttons != MsgButtons::OK)
            ADD_FAILURE() << "unexpected box " << describe(request);
        return buttons.front();
    }
    const MsgResult answer = m_answers.front();
    m_answers.pop_front();
    // An answer must be one of the box's buttons: Yes for an OKCancel box fails and the first
    // button is returned. The bad answer has already left the queue, so later boxes still get the
    // answers meant for them.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        ADD_FAILURE() << "answer " << toString(answer).toStdString() << " is no button of box " << describe(request);
        return buttons.front();
    }
    return answer;
}

QString ScriptedDesktop::inputBox(const platform::InputBoxRequest& request)
{
    m_inputBoxes.push_back(request);
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box \"" << request.prompt.toStdString() << "\" (title \""
                      << request.title.toStdString() << "\")";
        // The null string lets the caller go on after the failure has been reported.
        return QString();
    }
    QString text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

void ScriptedDesktop::beep()
{
    ++m_beeps;
}

// Walks one queued path of captions, clicking each entry on the way down. With the path "File",
// "Open", the first round finds and clicks File, and the second searches File's children for Open.
// Without a queued path the menu is recorded and nothing is chosen, which is not a failure.
void ScriptedDesktop::popupMenu(platform::Menu& menu, const QPoint& globalPos)
{
    QStringList path;
    if (!m_popupChoices.empty()) {
        path = m_popupChoices.front();
        m_popupChoices.pop_front();
    }
    // The requested path is stored before the walk, so the record does not prove that its last
    // entry was reached.
    m_popups.push_back({menu.Name(), globalPos, path});

    platform::Menu* level = &menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        platform::Menu* entry = nullptr;
        for (platform::Menu* child : level->children()) {
            // Captions must match exactly, and hidden entries are passed over. If several visible
            // entries share a caption, the first one wins.
            if (child->Visible() != platform::False && child->Caption() == path[i]) {
                entry = child;
                break;
            }
        }
        if (!entry) {
            ADD_FAILURE() << "popup menu " << menu.Name().toStdString() << " shows no entry \""
                          << path[i].toStdString() << "\"";
            return;
        }
        // A disabled entry cannot be opened or chosen: the user's click does nothing.
        if (!shown(entry) || entry->isSeparator())
            return;
        const bool last = i == path.size() - 1;
        // Checked before the click, so an entry that cannot lead further down the path does not
        // run its handler.
        if (!last && !entry->hasSubMenu()) {
            ADD_FAILURE() << "entry \"" << path[i].toStdString() << "\" opens no sub-menu";
            return;
        }
        // A sub-menu title fires as its sub-menu opens; the handler may change the entries
        // below, which are looked up afterwards.
        platform::userAction([entry] { entry->click(); });
        // The entry is used again after its handler has run, so a handler along the path must not
        // delete its own entry.
        level = entry;
    }
}

void ScriptedDesktop::runModal(platform::Form& form)
{
    ++m_modalShows;
    if (!m_modalScripts.empty()) {
        // The script is moved out and its slot removed before it runs. A modal form opened from
        // inside the script then takes the next script, not this one again.
        std::function<void(platform::Form&)> script = std::move(m_modalScripts.front());
        m_modalScripts.pop_front();
        script(form);
    }
    // A form the script left loaded is closed here, so the call does not wait for a user. With no
    // script queued this happens straight away, and the counter lets a test tell such closings
    // apart.
    if (form.isLoaded()) {
        ++m_closedByDesktop;
        form.close();
    }
}

void ScriptedDesktop::setMousePointer(int pointer)
{
    // The base class still handles the pointer; the list adds the sequence of values, including
    // repeats.
    platform::Desktop::setMousePointer(pointer);
    m_pointerSets.push_back(pointer);
}
