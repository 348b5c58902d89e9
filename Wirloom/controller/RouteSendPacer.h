#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

// Paces each route's sends to its send rate, as a true cap: a send held back waits until one
// interval after the route's last send, whether that send went out at once or was itself held.
// The pacer only keeps time; the caller keeps the newest held value and sends it on `due`.
class RouteSendPacer : public QObject {
    Q_OBJECT
public:
    // Monotonic nanoseconds; wall-clock jumps must never open or close the gate.
    using Clock = std::function<qint64()>;
    static qint64 monotonicNanoseconds();

    explicit RouteSendPacer(Clock clock = monotonicNanoseconds, QObject *parent = nullptr);

    // True when the route may send now; the send is then counted. False when it comes too early:
    // one `due` follows once the interval has passed, however many sends are held meanwhile.
    bool admit(const QUuid &routeID, double intervalSeconds);
    bool isScheduled(const QUuid &routeID) const;
    // The held value was sent on `due`: it counts as a send at the time it was due.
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
        QTimer *timer = nullptr; // owned by the pacer
    };

    void schedule(const QUuid &routeID, RouteState &state, qint64 now);
    void fire(const QUuid &routeID);

    Clock m_clock;
    QHash<QUuid, RouteState> m_routes;
};
