#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Puts out the LEDs and chips of routes that stopped playing. A lit widget, when it paints, says
// when it goes dark; one single-shot timer waits for the earliest of those times and repaints the
// widgets that are due. Nothing else needs to happen for an LED to go out: no document change,
// no timer per widget.
class RouteRecencyWatch : public QObject {
public:
    using Clock = std::function<qint64()>;

    // The application's watch, on the monotonic clock of the route triggers.
    static RouteRecencyWatch &shared();

    explicit RouteRecencyWatch(Clock clock, QObject *parent = nullptr);

    qint64 now() const { return m_clock(); }
    // Tests run it on a clock of their own.
    void setClock(Clock clock);
    // `widget` was painted lit and goes dark at `darkAtNs`.
    void repaintAt(QWidget *widget, qint64 darkAtNs);

private:
    void arm();
    void repaintDue();

    Clock m_clock;
    QTimer m_timer;
    QHash<QWidget *, std::pair<QPointer<QWidget>, qint64>> m_pending;
};
