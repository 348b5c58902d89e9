#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

// Asks the system's mDNS responder (avahi-daemon) for a host name's IPv4 address. Blocks the
// calling thread for at most `timeoutMs`; nothing when the daemon is not running or the name is
// unknown. Safe to call from several threads at once.
namespace MDNSHostLookup {
std::optional<QHostAddress> resolveIPv4(const QString &hostName, int timeoutMs);
} // namespace MDNSHostLookup
