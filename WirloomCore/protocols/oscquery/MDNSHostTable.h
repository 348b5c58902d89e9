#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

// Addresses of ".local" host names. Such names need not resolve through the system resolver on
// Linux, so service discovery records here the addresses it resolved for each host name, and
// the OSCQuery fetch and the OSC sender look ".local" names up here before the system resolver.
// Safe to use from any thread.
namespace MDNSHostTable {

// Whether `host` is a multicast DNS name (ends in ".local", with or without the final dot).
bool isLocalName(const QString &host);

// Remembers `address` for `hostName`, newest first.
void record(const QString &hostName, const QHostAddress &address);

// What was recorded for `hostName` (any letter case, with or without the final dot).
QList<QHostAddress> addresses(const QString &hostName);

// An IPv4 address for a ".local" name: from the table, else from the mDNS responder (waiting at
// most `timeoutMs`; an answer is recorded). Nothing for other names or when none is known.
std::optional<QHostAddress> resolveIPv4(const QString &hostName, int timeoutMs = 2000);

// Forgets everything (tests).
void clear();

} // namespace MDNSHostTable
