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
// One registry per thread; what a thread adds is served only on that thread.
class UrgentReads {
public:
    using Serve = std::function<void()>;

    // Serve reads what waits without blocking; it may run before any event the loop delivers.
    static int add(Serve serve);
    static void remove(int id);
    // Serves every read when the last serving is older than `interval`; never inside itself.
    static void serveIfDue(std::chrono::nanoseconds interval = std::chrono::microseconds(500));

private:
    struct Registry {
        std::map<int, Serve> serves;
        int nextID = 1;
        bool serving = false;
        qint64 lastServedNs = 0;
    };
    static Registry &registry();
};
