#include "paintwait.h"

#include "benchdata.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bench {

namespace {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* target) : m_target(target) { target->installEventFilter(this); }
    ~PaintCounter() override { m_target->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_target && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* m_target;
};

} // namespace

int processUntilPainted(QWidget* target, double limitSeconds)
{
    PaintCounter counter(target);
    const auto start = Clock::now();
    while (counter.paints == 0 && secondsSince(start) < limitSeconds) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // What the same round of events still holds (the header, a second update) belongs
    // to the frame too.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return counter.paints;
}

} // namespace bench
