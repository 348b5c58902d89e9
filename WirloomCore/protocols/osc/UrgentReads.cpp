/*
 * Keeps a per-thread table of read callbacks and runs those that are due whenever serveIfDue() is
 * called. Each pass checks two timestamps, marks the registry as serving, then works from a
 * snapshot of ids so that callbacks may change the table.
 */
#include "protocols/osc/UrgentReads.h"

#include <algorithm>
#include <vector>

UrgentReads::Registry &UrgentReads::registry()
{
    // Thread-local, so no lock is needed; an id means something only on the thread that added it.
    thread_local Registry registry;
    return registry;
}

int UrgentReads::add(Serve serve, Moment earliest)
{
    Registry &state = registry();
    const int id = state.nextID++;
    state.reads.emplace(id, Read { std::move(serve), earliest });
    return id;
}

void UrgentReads::remove(int id)
{
    registry().reads.erase(id);
}

bool UrgentReads::isServingWithinWidgetWork()
{
    const Registry &state = registry();
    return state.serving && state.servingMoment == Moment::withinWidgetWork;
}

void UrgentReads::serveIfDue(std::chrono::nanoseconds interval, Moment moment)
{
    Registry &state = registry();
    if (state.serving || state.reads.empty())
        return;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const bool withinWidgetWork = moment == Moment::withinWidgetWork;
    // A serving between events ignores the widget-work one, which may have skipped some reads.
    // With a 500 µs interval, a full serving at 1000 and a partial one at 1400, at 1600 widget
    // work still waits (200) but between events runs (600).
    const qint64 last = withinWidgetWork
        ? std::max(state.lastServedNs, state.lastServedWithinWidgetWorkNs)
        : state.lastServedNs;
    if (now - last < interval.count())
        return;
    (withinWidgetWork ? state.lastServedWithinWidgetWorkNs : state.lastServedNs) = now;
    state.serving = true;
    state.servingMoment = moment;
    // A read's handler may add or remove reads, its own or another's (a routed command can stop
    // a server): each is looked up again before it runs.
    std::vector<int> ids;
    ids.reserve(state.reads.size());
    for (const auto &[id, read] : state.reads) {
        if (!withinWidgetWork || read.earliest == Moment::withinWidgetWork)
            ids.push_back(id);
    }
    for (const int id : ids) {
        const auto found = state.reads.find(id);
        if (found == state.reads.end())
            continue;
        // Copied because the callback may remove its own entry, which would destroy the function
        // while it runs.
        const Serve serve = found->second.serve;
        serve();
    }
    state.serving = false;
}
