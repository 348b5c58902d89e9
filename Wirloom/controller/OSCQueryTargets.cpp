/*
 * Turns OSCQuery servers into OSC targets and refreshes targets already listed. A probe first
 * looks for a matching entry, and only without one does it build a new target, numbered after
 * those present. No state is kept here: the lists belong to the caller.
 */
#include "OSCQueryTargets.h"

#include "model/UnicodeText.h"

#include <algorithm>
#include <limits>

namespace OSCQueryTargets {

// The search starts from 0, so an empty list gives 1; indices 1, 2 and 7 give 8, leaving the gap
// unfilled.
qint64 nextIndex(const QList<OSCTarget> &targets)
{
    qint64 largest = 0;
    for (const OSCTarget &target : targets)
        largest = std::max(largest, target.index);
    // Adding 1 here would overflow a signed integer, which is undefined behaviour.
    if (largest == std::numeric_limits<qint64>::max())
        return largest;
    return std::max<qint64>(largest + 1, 1);
}

OSCTarget forServer(const OSCQueryServer &server, quint16 oscQueryPort, qint64 index)
{
    OSCTarget target;
    target.index = index;
    target.name = server.name;
    target.host = server.oscHost;
    target.port = server.oscPort;
    target.oscQueryPort = oscQueryPort;
    target.isOnline = true;
    return target;
}

OSCTarget local(const QString &name, qint64 index)
{
    OSCTarget target;
    target.index = index;
    target.name = name;
    target.host = QStringLiteral("127.0.0.1");
    target.port = 2337;
    target.isOnline = true;
    return target;
}

void markProbed(QList<OSCTarget> &targets, const OSCQueryServer &server, quint16 oscQueryPort,
    const std::optional<QUuid> &addedID)
{
    const auto matching = std::find_if(targets.begin(), targets.end(),
        [&](const OSCTarget &target) { return server.matches(target); });
    if (matching != targets.end()) {
        // The user-visible fields, such as name, host and port, stay as they were.
        matching->oscQueryPort = oscQueryPort;
        matching->isOnline = true;
        return;
    }
    if (!addedID)
        return;
    OSCTarget added = forServer(server, oscQueryPort, nextIndex(targets));
    added.id = *addedID;
    targets.append(added);
}

const OSCQueryServer *findServer(const QList<OSCQueryServer> &servers, const QString &name)
{
    const auto found
        = std::find_if(servers.cbegin(), servers.cend(), [&](const OSCQueryServer &server) {
              return UnicodeText::equalIgnoringCase(server.name, name);
          });
    // Points into the caller's list, so it holds only while that list lives unmodified.
    return found == servers.cend() ? nullptr : &*found;
}

} // namespace OSCQueryTargets
