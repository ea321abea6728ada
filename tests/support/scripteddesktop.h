#pragma once

#include "platform/desktop.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// A desktop for tests: every modal wait is answered from a queue and every request is
// recorded. Installed by the constructor, the earlier desktop restored by the destructor.
//
// Message boxes take the next queued answer; with the queue empty a box with the OK
// button alone is answered OK and any other box fails the test and gets its first button.
// A queued answer that is no button of the box fails the test too. Input boxes take the
// next queued text ("" is a cancel); with none queued the test fails. Answers still queued
// when the desktop goes fail the test: the boxes they were meant for never came.
class ScriptedDesktop : public platform::Desktop {
public:
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // --- the script ---
    void queueAnswer(platform::MsgResult answer) { m_answers.push_back(answer); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }
    // A choice in the next popup menu: the captions from the root's entry down, as shown
    // ("&Action", "&Refresh"). Each sub-menu title on the way fires its Click as it opens;
    // the last entry fires its Click when it and every entry on the way are visible and
    // enabled. An empty path dismisses the menu. With nothing queued the menu is dismissed.
    void queuePopupChoice(const QStringList& path) { m_popupChoices.push_back(path); }
    // Runs inside the next modal show, with the shown window. When it leaves the window
    // loaded, the desktop closes it as the title bar's close button would; with nothing
    // queued the window is closed at once.
    void queueModal(std::function<void(platform::Form&)> script) { m_modalScripts.push_back(std::move(script)); }

    // --- what happened ---
    struct Popup {
        QString menuName;   // the Name of the root that was popped up
        QPoint position;
        QStringList choice; // the path that was played, empty when dismissed
    };

    const std::vector<platform::MessageBoxRequest>& boxes() const { return m_boxes; }
    // The last box; fails the test and gives an empty request when there was none.
    platform::MessageBoxRequest lastBox() const;
    const std::vector<platform::InputBoxRequest>& inputBoxes() const { return m_inputBoxes; }
    int beeps() const { return m_beeps; }
    const std::vector<Popup>& popups() const { return m_popups; }
    int modalShows() const { return m_modalShows; }
    // Modal windows that their script left open and the desktop closed.
    int modalsClosedByDesktop() const { return m_closedByDesktop; }
    // Every value given to setMousePointer, in order.
    const std::vector<int>& mousePointerSets() const { return m_pointerSets; }

    // Forgets the records and drops whatever is still queued.
    void clear();

    // --- Desktop ---
    platform::MsgResult messageBox(const platform::MessageBoxRequest& request) override;
    QString inputBox(const platform::InputBoxRequest& request) override;
    void beep() override;
    void popupMenu(platform::Menu& menu, const QPoint& globalPos) override;
    void runModal(platform::Form& form) override;
    void setMousePointer(int pointer) override;

private:
    platform::Desktop* m_previous = nullptr;

    std::deque<platform::MsgResult> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QStringList> m_popupChoices;
    std::deque<std::function<void(platform::Form&)>> m_modalScripts;

    std::vector<platform::MessageBoxRequest> m_boxes;
    std::vector<platform::InputBoxRequest> m_inputBoxes;
    std::vector<Popup> m_popups;
    std::vector<int> m_pointerSets;
    int m_beeps = 0;
    int m_modalShows = 0;
    int m_closedByDesktop = 0;
};

// Readable names in failure messages.
QString toString(platform::MsgButtons buttons);
QString toString(platform::MsgIcon icon);
QString toString(platform::MsgResult result);
