#include "protocols/osc/UrgentReads.h"

#include <vector>

UrgentReads::Registry &UrgentReads::registry()
{
    thread_local Registry registry;
    return registry;
}

int UrgentReads::add(Serve serve)
{
    Registry &reads = registry();
    const int id = reads.nextID++;
    reads.serves.emplace(id, std::move(serve));
    return id;
}

void UrgentReads::remove(int id)
{
    registry().serves.erase(id);
}

void UrgentReads::serveIfDue(std::chrono::nanoseconds interval)
{
    Registry &reads = registry();
    if (reads.serving || reads.serves.empty())
        return;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (now - reads.lastServedNs < interval.count())
        return;
    reads.lastServedNs = now;
    reads.serving = true;
    // A read's handler may add or remove reads, its own or another's (a routed command can stop
    // a server): each is looked up again before it runs.
    std::vector<int> ids;
    ids.reserve(reads.serves.size());
    for (const auto &entry : reads.serves)
        ids.push_back(entry.first);
    for (const int id : ids) {
        const auto found = reads.serves.find(id);
        if (found == reads.serves.end())
            continue;
        const Serve serve = found->second;
        serve();
    }
    reads.serving = false;
}
