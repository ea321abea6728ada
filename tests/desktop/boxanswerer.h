#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Watches every box that opens on the real desktop (message and input boxes, print and
// file dialogs, popup menus, modal windows) and answers each one as a user would: with
// key presses on its focus widget, once it is the active modal or popup widget. The
// answer is pressed from a timer, so the code that opened the box is waiting in its
// own modal loop at the time.
class BoxAnswerer : public QObject {
public:
    // Keys for one box; by default Esc.
    using Answer = std::function<void(QWidget* box, QWidget* focus)>;

    BoxAnswerer();
    ~BoxAnswerer() override;

    // The boxes opened so far, each by its window title ("menu" for a popup menu), in order.
    QStringList opened;
    // Presses the keys for a box, chosen by its title; unset or returning false: Esc. It
    // runs from a timer of its own, so the boxes that its keys open are answered too.
    std::function<bool(const QString& title, QWidget* box, QWidget* focus)> answer;

    // Waits up to `ms` for the boxes opened so far to be answered and closed.
    bool waitAllClosed(int ms = 5000);

    static QString nameOf(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answerNext();

    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_pending;
};

// Types `text` and presses Enter on `focus`.
void typeAndEnter(QWidget* focus, const QString& text);
