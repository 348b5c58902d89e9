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
// Widget work is the exception: a repaint is one event that paints widget after widget, each in
// a paint event of its own, and a sheet's build and show sends its widgets events one after the
// other from inside one handler. A read that allows it (Moment::withinWidgetWork) is also served
// before each paint event, and before every event sent while a WidgetWork scope lives. Its handler
// then runs while widgets are being painted or built, and must leave them alone: it may change no
// state a view reads synchronously (it defers what it would tell them) and must not run again
// inside itself; isServingWithinWidgetWork() tells it where it runs.
//
// One registry per thread; what a thread adds is served only on that thread.
class UrgentReads {
public:
    using Serve = std::function<void()>;
    enum class Moment { betweenEvents, withinWidgetWork };

    // Serve reads what waits without blocking; it may run before any event the loop delivers and,
    // when `earliest` is withinWidgetWork, within widget work as well.
    static int add(Serve serve, Moment earliest = Moment::betweenEvents);
    static void remove(int id);
    // Serves the reads that may run at `moment` when the last serving is older than `interval`;
    // never inside itself.
    static constexpr std::chrono::nanoseconds defaultInterval = std::chrono::microseconds(500);
    static void serveIfDue(
        std::chrono::nanoseconds interval = defaultInterval, Moment moment = Moment::betweenEvents);
    // True while reads are served within widget work.
    static bool isServingWithinWidgetWork();

    // While one lives, every event delivered inside another's handling is widget work, not only
    // paint events: for code that only builds, lays out, shows or hides widgets and holds nothing
    // routing changes (a sheet's build and show), whose many events would otherwise hold routing
    // for all of them.
    class WidgetWork {
    public:
        WidgetWork() { ++registry().widgetWork; }
        ~WidgetWork() { --registry().widgetWork; }
        WidgetWork(const WidgetWork &) = delete;
        WidgetWork &operator=(const WidgetWork &) = delete;
    };
    static bool isInWidgetWork() { return registry().widgetWork > 0; }

private:
    struct Read {
        Serve serve;
        Moment earliest;
    };
    struct Registry {
        std::map<int, Read> reads;
        int nextID = 1;
        bool serving = false;
        int widgetWork = 0;
        Moment servingMoment = Moment::betweenEvents;
        // When every read was last served, and when those allowed within a paint were.
        qint64 lastServedNs = 0;
        qint64 lastServedWithinWidgetWorkNs = 0;
    };
    static Registry &registry();
};
