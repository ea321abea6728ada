#include "form.h"

#include "desktop.h"
#include "errorbox.h"
#include "keys.h"
#include "menu.h"
#include "twips.h"
#include "usercontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace platform {

// Key preview for every Form: one filter on the application sees each key press before
// its receiver does.
//
// A press is previewed once, where it first arrives: at its ShortcutOverride when Qt sends
// one (so that the window's KeyDown comes before a shortcut or a button's mnemonic takes
// the key), else at the press itself. The filter then delivers that very event to its
// receiver itself and returns only when the receiver and the parents Qt hands it on to are
// done with it, however long a command it started keeps a modal box open on the way.
// While the filter delivers an event it knows it by identity, so the event arriving at the
// receiver's parents is never taken for a new press; once the delivery is over, Qt's own
// hand-up of the same event (which the filter has already made) is passed over. Nothing
// about a press outlives its delivery, so key events of the boxes opened meanwhile (their
// presses, and the release of the key that opened them) cannot make the filter forget it.
class KeyPreviewFilter : public QObject {
public:
    using QObject::QObject;

    static void ensureInstalled()
    {
        static QPointer<KeyPreviewFilter> filter;
        if (filter || !qApp)
            return;
        filter = new KeyPreviewFilter(qApp);
        qApp->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyRelease) {
            m_overridden = {};
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* keyEvent = static_cast<QKeyEvent*>(event);

        if (m_expectOverride) {
            // Qt's notify sends a press that was not spontaneous through the shortcuts
            // again; they had their turn when the press first came.
            m_expectOverride = false;
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
        }
        if (std::find(m_delivering.begin(), m_delivering.end(), event) != m_delivering.end())
            return false;
        if (event == m_handedUp.event && m_handedUp.widget && widget == m_handedUp.widget->parentWidget()) {
            m_handedUp.widget = widget;
            if (widget->isWindow())
                m_handedUp = {};
            event->ignore();  // nobody took it on the way up
            return true;
        }
        m_handedUp = {};

        auto* form = qobject_cast<Form*>(widget->window());
        if (!form)
            return false;

        const Signature signature{keyEvent->key(), keyEvent->modifiers()};
        const bool previewed = type == QEvent::KeyPress && m_overridden == signature;
        m_overridden = {};
        const KeyCodeShift pressed = fromQt(*keyEvent);
        KeyCodeShift key = pressed;
        const QPointer<QWidget> receiver(widget);
        if (!previewed && key.keyCode != 0) {
            if (form->KeyPreview() == True)
                form->previewKey(key);
            // Then the user controls that hold the receiver, with the values the window's
            // handlers left; a handler may have destroyed the receiver on the way.
            if (receiver && key.keyCode != 0)
                previewUserControls(receiver, key);
        }
        if (!receiver)
            return true;

        m_delivering.push_back(event);
        m_expectOverride = type == QEvent::KeyPress && !event->spontaneous();
        // Never consumed: the key goes on to its receiver and, ignored, to its parents.
        QCoreApplication::instance()->notify(widget, event);
        m_expectOverride = false;
        m_delivering.erase(std::find(m_delivering.begin(), m_delivering.end(), event));

        if (type == QEvent::ShortcutOverride) {
            // A key that the host's KeyDown cancelled or changed is no longer the shortcut's.
            if (key.keyCode != pressed.keyCode || key.shift != pressed.shift)
                event->accept();
            // The press that follows, unless a shortcut takes it, has been previewed here.
            m_overridden = signature;
        }
        if (!event->isAccepted() && receiver && !receiver->isWindow())
            m_handedUp = {event, receiver};
        return true;
    }

private:
    // Innermost first; each later one sees what the earlier handlers left.
    static void previewUserControls(QWidget* receiver, KeyCodeShift& key)
    {
        std::vector<QPointer<UserControl>> controls;
        for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (auto* control = qobject_cast<UserControl*>(w))
                controls.emplace_back(control);
        }
        for (const QPointer<UserControl>& control : controls) {
            if (!control || control->UserControlKeyPreview() != True || key.keyCode == 0)
                continue;
            userAction([&] { control->UserControl_PreviewKeyDown(key.keyCode, key.shift); });
        }
    }

    struct Signature {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const Signature&) const = default;
    };
    struct HandedUp {
        const QEvent* event = nullptr;
        QPointer<QWidget> widget;
    };

    // The events this filter is delivering now, outermost first.
    std::vector<const QEvent*> m_delivering;
    // The event whose delivery the filter has just made, where Qt last handed it.
    HandedUp m_handedUp;
    // The key of the last ShortcutOverride previewed, until its press arrives.
    Signature m_overridden;
    bool m_expectOverride = false;
};

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    KeyPreviewFilter::ensureInstalled();
}

Form::~Form() = default;

QString Form::Caption() const
{
    return windowTitle();
}

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void Form::setBackColor(OleColor color)
{
    m_backColor = color;
    setBackground(this, color);
}

void Form::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
    emit Loaded();
}

void Form::Show()
{
    Load();
    // Form_Load may have unloaded the window again.
    if (m_loaded)
        show();
}

namespace {

// The window manager places a new window where it likes; a modal window that has an owner
// belongs over it, inside the screen, unless the program placed it itself.
void placeOverOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner || window.isVisible() || window.testAttribute(Qt::WA_Moved))
        return;
    window.adjustSize();
    QRect frame(QPoint(), window.size());
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height())));
    }
    window.move(frame.topLeft());
}

} // namespace

void Form::ShowModal()
{
    Load();
    if (!m_loaded)
        return;
    const Qt::WindowModality before = windowModality();
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    placeOverOwner(*this);
    show();
    Desktop::current().runModal(*this);
    // A later modeless Show must not block the rest of the application.
    if (!isVisible())
        setWindowModality(before);
}

void Form::Unload()
{
    if (!m_loaded || m_unloading)
        return;
    m_unloading = true;
    const auto finish = [this] {
        // Menu elements loaded at run time belong to the window's visible part.
        for (Menu* menu : findChildren<Menu*>(Qt::FindDirectChildrenOnly))
            menu->unloadRunTimeElements();
        if (m_showing) {
            // Hiding from inside the show event would leave Qt's window half shown.
            QMetaObject::invokeMethod(this, [this] {
                if (!m_loaded)
                    hide();
            }, Qt::QueuedConnection);
        } else {
            hide();
        }
        m_loaded = false;
        m_unloading = false;
        emit Unloaded();
    };
    try {
        Form_Unload();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void Form::PopupMenu(Menu& menu)
{
    Desktop::current().popupMenu(menu, QCursor::pos());
}

QWidget* Form::ActiveControl() const
{
    QWidget* focus = focusWidget();
    return focus == this ? nullptr : focus;
}

bool Form::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        userAction([this] { emit Activate(); });
        break;
    case QEvent::Show:
        // Showing a window loads it, however it was shown.
        if (!m_loaded && !m_unloading && !event->spontaneous()) {
            m_showing = true;
            userAction([this] { Load(); });
            m_showing = false;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void Form::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // A press that a child control ignored is passed up to the window; it is the child's.
    if (childAt(pos))
        return;
    const std::int16_t button = mouseButtonFromQt(event->button());
    if (button == 0)
        return;
    const std::int16_t shift = shiftFromQt(event->modifiers());
    const float x = float(pixelsToTwips(pos.x()));
    const float y = float(pixelsToTwips(pos.y()));
    userAction([&] { emit MouseDown(button, shift, x, y); });
}

void Form::closeEvent(QCloseEvent* event)
{
    userAction([this] { Unload(); });
    event->accept();
}

void Form::previewKey(KeyCodeShift& key)
{
    userAction([&] { emit KeyDown(key.keyCode, key.shift); });
}

} // namespace platform
