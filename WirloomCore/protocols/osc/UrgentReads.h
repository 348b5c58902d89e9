#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <map>

// Reads (a socket, a timer) that must not wait for a long turn of the event loop to end. A turn
// can deliver many events one after the other (a sheet's first show is its layout, a move, a
// resize, an expose and their paints): a notifier is looked at only between turns, so a datagram
// arriving early in one waits for all of them. The program's application object calls
// serveIfDue() before each event it delivers from the loop itself (never from inside another
// event's handling), so such a read waits for one event at most.
//
// A repaint is one event too, but it paints widget after widget, each in a paint event of its
// own: a read that allows it is also served before those (Moment::withinPaint). Its handler then
// runs while a repaint is under way, and must leave the widgets alone: it may change no state a
// view reads synchronously (it defers what it would tell them) and must not run again inside
// itself; isServingWithinPaint() tells it where it runs.
//
// One registry per thread; what a thread adds is served only on that thread.
class UrgentReads {
public:
    using Serve = std::function<void()>;
    enum class Moment { betweenEvents, withinPaint };

    // Serve reads what waits without blocking; it may run before any event the loop delivers and,
    // when `earliest` is withinPaint, before the paint events of a repaint as well.
    static int add(Serve serve, Moment earliest = Moment::betweenEvents);
    static void remove(int id);
    // Serves the reads that may run at `moment` when the last serving is older than `interval`;
    // never inside itself.
    static constexpr std::chrono::nanoseconds defaultInterval = std::chrono::microseconds(500);
    static void serveIfDue(
        std::chrono::nanoseconds interval = defaultInterval, Moment moment = Moment::betweenEvents);
    // True while reads are served before a paint event.
    static bool isServingWithinPaint();

private:
    struct Read {
        Serve serve;
        Moment earliest;
    };
    struct Registry {
        std::map<int, Read> reads;
        int nextID = 1;
        bool serving = false;
        Moment servingMoment = Moment::betweenEvents;
        // When every read was last served, and when those allowed within a paint were.
        qint64 lastServedNs = 0;
        qint64 lastServedWithinPaintNs = 0;
    };
    static Registry &registry();
};
