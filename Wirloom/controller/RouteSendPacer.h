#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>
#include <set>
#include <utility>

class QSocketNotifier;

// Paces each route's sends to its send rate, as a true cap: a send held back waits until one
// interval after the route's last send, whether that send went out at once or was itself held.
// The pacer only keeps time; the caller keeps the newest held value and sends it on `due`.
// Held sends wake on a monotonic timer of sub-millisecond precision: a 240 Hz route has only
// 4.2 ms between sends, and Qt's millisecond timers would cost it a fifth of its rate.
class RouteSendPacer : public QObject {
    Q_OBJECT
public:
    // Monotonic nanoseconds; wall-clock jumps must never open or close the gate.
    using Clock = std::function<qint64()>;
    static qint64 monotonicNanoseconds();
    // A held send that wakes late may count from this share of an interval before it went out,
    // so that a timer's wake-up delay does not lower the rate; no two sends come closer.
    static constexpr double wakeUpAllowance = 0.02;

    explicit RouteSendPacer(Clock clock = monotonicNanoseconds, QObject *parent = nullptr);
    ~RouteSendPacer() override;

    // True when the route may send now; the send is then counted. False when it comes too early:
    // one `due` follows once the interval has passed, however many sends are held meanwhile.
    bool admit(const QUuid &routeID, double intervalSeconds);
    bool isScheduled(const QUuid &routeID) const;
    // The held value was sent on `due`: it counts as a send.
    void recordDeferredSend(const QUuid &routeID);
    // Drops every scheduled send; the last send times stay.
    void cancelAll();

signals:
    void due(const QUuid &routeID);

private:
    struct RouteState {
        std::optional<qint64> lastSend;
        std::optional<qint64> deadline;
        qint64 firedDeadline = 0;
        qint64 interval = 0;
    };

    void armTimer();
    void fireDueRoutes();

    Clock m_clock;
    QHash<QUuid, RouteState> m_routes;
    std::set<std::pair<qint64, QUuid>> m_deadlines;
    int m_timerFD = -1;
    QSocketNotifier *m_timerNotifier = nullptr;
};
