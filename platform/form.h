#pragma once

#include "olecolor.h"
#include "types.h"

#include <QWidget>

#include <cstdint>

namespace platform {

class Menu;
struct KeyCodeShift;

// A top-level window of the hosting environment.
//
// Load runs Form_Load once per load; Unload hides the window, runs Form_Unload and
// ends its loaded state, but the object and its members live on, and a later Load
// (or Show) runs Form_Load again. Showing the window by any other means loads it too.
// Unload also unloads the run-time elements of the window's menus: the Menu roots that
// are the window's direct QObject children (root->setParent(form)).
//
// Key preview (KeyPreview True, -1; any other value is off) raises KeyDown once per key
// press, before the focused child gets the key; handlers may change KeyCode and Shift,
// later handlers see the change, and the key then goes on to the focused child as usual
// (it is never consumed here). KeyDown, MouseDown and Activate are user actions: an
// error in a handler shows the error box titled with its number and ends the handling.
class Form : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(std::int16_t KeyPreview READ KeyPreview WRITE setKeyPreview)
    Q_PROPERTY(platform::OleColor BackColor READ BackColor WRITE setBackColor)

public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    QString Caption() const;
    void setCaption(const QString& caption);
    Boolean KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(Boolean on) { m_keyPreview = on; }
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);

    bool isLoaded() const { return m_loaded; }
    // Loads the window if it is not loaded (Form_Load runs, then Loaded fires); shows
    // nothing. An error out of Form_Load passes to the caller and the window stays
    // loaded with what Form_Load did, without Loaded: Unload clears it up.
    void Load();
    // Loads, then shows the window modelessly.
    void Show();
    // Loads, shows and waits through Desktop::runModal until the window is unloaded. A
    // window with an owner (a parent) that was not moved opens centred over the owner.
    void ShowModal();
    // Hides the window and ends its load; Form_Unload runs. Safe inside its own handlers.
    void Unload();

    // Pops `menu` up at the mouse position through the desktop.
    void PopupMenu(Menu& menu);

    // The control that has the focus inside this window, or nullptr.
    QWidget* ActiveControl() const;

signals:
    void Activate();
    void KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
    // Button 1 left, 2 right, 4 middle; X and Y in twips from the client area's corner.
    void MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void Loaded();
    void Unloaded();

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class KeyPreviewFilter;
    // Delivered by the application-wide key-preview filter, once per key press; the
    // handlers may change `key`.
    void previewKey(KeyCodeShift& key);

    bool m_loaded = false;
    bool m_unloading = false;
    bool m_showing = false;  // inside the show event that loads the window
    Boolean m_keyPreview = False;
    OleColor m_backColor = sysButtonFace;
};

} // namespace platform
