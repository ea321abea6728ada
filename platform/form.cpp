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

#include <vector>

namespace platform {

// Key preview for every Form: one filter on the application sees each key press before
// its receiver does.
//
// Qt hands a key press that its receiver ignores on to the receiver's parents, one after
// the other up to the window, as the same event object, and the filter sees it again at
// each of them. A window previews a press once, at its first receiver: a press that
// arrives at a strict ancestor of the widget where this very event was last previewed is
// that event on its way up and is let pass. Going by the event rather than by the focus
// widget keeps it right when a KeyDown handler hides the window (Esc) and the focus moves
// away while the press is still travelling, and when a key is sent straight to a widget
// that merely contains the focus. A key release ends the press.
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
        if (event->type() == QEvent::KeyRelease) {
            m_event = nullptr;
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event == m_event && m_receiver && widget != m_receiver && widget->isAncestorOf(m_receiver))
            return false;
        m_event = event;
        m_receiver = widget;

        auto* form = qobject_cast<Form*>(widget->window());
        if (!form)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        KeyCodeShift key = fromQt(*keyEvent);
        if (key.keyCode == 0)
            return false;
        const QPointer<QWidget> receiver(widget);
        if (form->KeyPreview() == True)
            form->previewKey(key);
        // Then the user controls that hold the receiver, with the values the window's
        // handlers left; a handler may have destroyed the receiver on the way.
        if (receiver && key.keyCode != 0)
            previewUserControls(receiver, key);
        // Never consumed: the key goes on to its receiver.
        return false;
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

    const QEvent* m_event = nullptr;
    QPointer<QWidget> m_receiver;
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

void Form::ShowModal()
{
    Load();
    if (!m_loaded)
        return;
    const Qt::WindowModality before = windowModality();
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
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
