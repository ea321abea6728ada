#pragma once

#include "desktop.h"

class QMenu;

namespace platform {

// The desktop of a real session: Qt's message box, input dialog and menus, and a
// nested event loop for modal windows.
class QtDesktop : public Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;

    MsgResult messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const InputBoxRequest& request) override;
    void beep() override;
    void popupMenu(Menu& menu, const QPoint& globalPos) override;
    void runModal(Form& form) override;

    // 0 restores the application's own cursor, 1 shows the arrow everywhere, other
    // values the nearest Qt cursor shape. At most one override cursor is held.
    void setMousePointer(int pointer) override;

private:
    bool m_cursorOverridden = false;
};

} // namespace platform
