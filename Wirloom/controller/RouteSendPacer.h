#pragma once

#include "PacerWakeTimer.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Paces each route's sends to its send rate, as a true cap. A route's sends take slots one
// interval apart, counted from the slot of its previous send rather than from when that send
// went out: a send that a paint pass or a late wake held past its slot does not push the later
// slots back, and the route catches up within the allowance below. Two hard bounds keep the cap
// true whatever the lateness: no two sends of a route closer than (1 - allowance) of its
// interval, and never more sends in one second than its rate (its last sends are kept for that).
// The pacer only keeps time; the caller keeps the newest held value and sends it on `due`.
//
// Its cost per event does not depend on how many routes wait: a held send costs a hash lookup,
// and a heap push when its route starts waiting. One timer serves every route: it is re-armed only
// when the earliest deadline moves earlier, and each wake serves every route whose send window
// has opened by then, so routes due close together share one wake. A wake's sends leave together
// (the caller sends them as one batch), so each counts at the time of the wake, not at its place
// in the batch: otherwise the routes served last would lose that place in every interval. Windows
// that open while a wake's sends are made are served by the same wake, in another round, instead
// of a timer's latency later.
class RouteSendPacer : public QObject {
    Q_OBJECT
public:
    // Monotonic nanoseconds; wall-clock jumps must never open or close the gate.
    using Clock = std::function<qint64()>;
    static qint64 monotonicNanoseconds();
    // How far, as a share of its interval, a held send may go from its deadline: partly before it
    // (so that routes due close together share a wake), the rest after it (so that a timer's
    // wake-up delay does not lower the rate). No two sends of a route come closer than
    // (1 - allowance) of its interval.
    static constexpr double wakeUpAllowance = 0.02;
    // The most a held send goes before its deadline, whatever its interval.
    static constexpr qint64 maxEarlyNanoseconds = 250'000;
    // How many intervals a route's slots may lag behind its sends: a late send is counted at its
    // slot when it went out less than this late, and at this much before it otherwise, so that a
    // route idle for a while starts afresh instead of bursting to make up its idle time.
    static constexpr qint64 catchUpIntervals = 2;
    // How long one wake goes on serving windows that open meanwhile, so that other work on the
    // thread is not kept waiting.
    static constexpr qint64 wakeRoundsNanoseconds = 500'000;

    // Without a timer, the pacer makes its own on the monotonic clock.
    explicit RouteSendPacer(Clock clock = monotonicNanoseconds,
        std::unique_ptr<PacerWakeTimer> timer = nullptr, QObject *parent = nullptr);
    ~RouteSendPacer() override;

    // True when the route may send now; the send is then counted. False when it comes too early:
    // one `due` follows once the interval has passed, however many sends are held meanwhile.
    bool admit(const QUuid &routeID, double intervalSeconds);
    bool isScheduled(const QUuid &routeID) const;
    // The held value was sent on `due`: it counts as a send.
    void recordDeferredSend(const QUuid &routeID);
    // Nanoseconds on the pacer's clock until the earliest held send may go (0 when one may go
    // now); nothing when no send is held. Lets other work on the thread keep out of its way.
    std::optional<qint64> nanosecondsToNextSend() const;
    // Drops every scheduled send; the last send times stay.
    void cancelAll();
    // Serves at once every route whose send window has opened, as a wake of the timer would: a
    // caller that is awake anyway (between two batches of input) saves the timer its wake.
    void serveOpenWindows();

signals:
    // The routes whose held sends go now, in deadline order; one signal per wake.
    void due(const QList<QUuid> &routeIDs);

private:
    struct RouteState {
        std::optional<qint64> lastSend;
        // The slot the last send was counted at: no later than the send itself.
        qint64 lastSlot = 0;
        // The slot a held send waits for, and the slot of the one last handed to `due` with the
        // time of the wake that did.
        std::optional<qint64> deadline;
        qint64 firedSlot = 0;
        std::optional<qint64> firedAt;
        qint64 interval = 0;
        // The times of the route's last sends, oldest first once full (a ring at `ringStart`):
        // as many as its rate allows in a second.
        std::vector<qint64> recent;
        size_t ringStart = 0;
    };
    // A waiting route, keyed by the time its send window opens; `latest` is when its send is due
    // at the latest, and `slot` the slot it will be counted at. An entry whose route no longer
    // waits for that slot is stale and skipped.
    struct Waiting {
        qint64 opensAt = 0;
        qint64 latest = 0;
        qint64 slot = 0;
        QUuid routeID;
        bool operator>(const Waiting &other) const { return opensAt > other.opensAt; }
    };

    static qint64 earlyShare(qint64 interval);
    // The earliest a route may send again, whatever its slot says: the spacing and the window.
    static qint64 hardEarliest(const RouteState &state, qint64 interval);
    static void countSend(RouteState &state, qint64 interval, qint64 at, qint64 slot);
    void schedule(const QUuid &routeID, const RouteState &state);
    void armFor(qint64 opensAt);
    void wake();
    QList<QUuid> takeOpenWindows(qint64 now);
    void armForEarliest();
    void rearmAfterServing();
    bool isCurrent(const Waiting &entry) const;

    Clock m_clock;
    std::unique_ptr<PacerWakeTimer> m_timer;
    QHash<QUuid, RouteState> m_routes;
    // A min-heap on the opening time.
    std::vector<Waiting> m_waiting;
    std::optional<qint64> m_armedFor;
};
