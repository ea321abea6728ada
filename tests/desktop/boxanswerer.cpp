/*
 * An application-wide event filter records dialogs, menus and modal forms as they are shown, and a
 * 10 ms timer picks the active popup, or else the active modal widget, from those records. A
 * zero-delay timer then runs the answer callback or presses Esc. Both timers need a running event
 * loop, such as the box's own or the one in waitAllClosed.
 */
#include "boxanswerer.h"

#include "platform/form.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QTest>

#include <algorithm>

BoxAnswerer::BoxAnswerer()
{
    qApp->installEventFilter(this);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::answerNext);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer()
{
    qApp->removeEventFilter(this);
}

QString BoxAnswerer::nameOf(QWidget* box)
{
    if (qobject_cast<QMenu*>(box))
        return QStringLiteral("menu");
    return box->windowTitle();
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    const bool box = qobject_cast<QDialog*>(widget) || qobject_cast<QMenu*>(widget)
        || (qobject_cast<platform::Form*>(widget) && widget->isModal());
    // A box shown again while still pending is not listed twice; shown again after its answer, it
    // counts as new.
    if (!box || std::find(m_pending.begin(), m_pending.end(), widget) != m_pending.end())
        return false;
    opened << nameOf(widget);
    m_pending.emplace_back(widget);
    return false;
}

void BoxAnswerer::answerNext()
{
    std::erase_if(m_pending, [](const QPointer<QWidget>& box) { return !box || !box->isVisible(); });
    QWidget* top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget();
    if (!top || std::find(m_pending.begin(), m_pending.end(), top) == m_pending.end())
        return;
    // Answered once: the next answer waits for the next box.
    std::erase(m_pending, top);
    // From a timer of its own: a box that these keys open is answered meanwhile by this
    // one, which a timer cannot be while its own slot runs.
    QTimer::singleShot(0, this, [this, box = QPointer<QWidget>(top)] {
        // The box may have been deleted since it was picked, which leaves the QPointer null.
        if (!box)
            return;
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box.data();
        if (qobject_cast<QMenu*>(box))
            focus = box;
        if (answer && answer(nameOf(box), box, focus))
            return;
        QTest::keyClick(focus, Qt::Key_Escape);
    });
}

bool BoxAnswerer::waitAllClosed(int ms)
{
    return QTest::qWaitFor([this] {
        std::erase_if(m_pending, [](const QPointer<QWidget>& box) { return !box || !box->isVisible(); });
        // An answered box has left m_pending but may still be open, so the active popup and modal
        // widgets are checked too.
        return m_pending.empty() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
    }, ms);
}

// Text already in the widget is not cleared first.
void typeAndEnter(QWidget* focus, const QString& text)
{
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}
