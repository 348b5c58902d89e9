/*
 * Holds a mutex-guarded map from normalised host names to their recent addresses, newest first.
 * Lookups for ".local" names read it before asking the mDNS responder, and record what that
 * answers.
 */
#include "protocols/oscquery/MDNSHostTable.h"

#include "protocols/oscquery/MDNSHostLookup.h"

#include <QHash>
#include <QMutex>

namespace MDNSHostTable {
namespace {

// Enough for a host with an IPv4 and a few IPv6 addresses; older ones go first.
constexpr qsizetype maxAddressesPerHost = 8;

struct Table {
    QMutex mutex;
    QHash<QString, QList<QHostAddress>> addresses;
};

Table &table()
{
    static Table instance;
    return instance;
}

QString key(const QString &hostName)
{
    // "Studio.LOCAL." and " studio.local" both become "studio.local", so recording and lookup meet
    // on one entry.
    QString normalized = hostName.trimmed().toLower();
    if (normalized.endsWith(u'.'))
        normalized.chop(1);
    return normalized;
}

std::optional<QHostAddress> firstIPv4(const QList<QHostAddress> &candidates)
{
    for (const QHostAddress &address : candidates) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return std::nullopt;
}

} // namespace

bool isLocalName(const QString &host)
{
    return key(host).endsWith(u".local");
}

void record(const QString &hostName, const QHostAddress &address)
{
    if (address.isNull())
        return;
    const QMutexLocker lock(&table().mutex);
    QList<QHostAddress> &known = table().addresses[key(hostName)];
    // Removing first moves a known address to the front instead of duplicating it; the resize then
    // drops the oldest from the tail.
    known.removeAll(address);
    known.prepend(address);
    if (known.size() > maxAddressesPerHost)
        known.resize(maxAddressesPerHost);
}

QList<QHostAddress> addresses(const QString &hostName)
{
    const QMutexLocker lock(&table().mutex);
    return table().addresses.value(key(hostName));
}

std::optional<QHostAddress> resolveIPv4(const QString &hostName, int timeoutMs)
{
    if (!isLocalName(hostName))
        return std::nullopt;
    if (const auto known = firstIPv4(addresses(hostName)))
        return known;
    // No lock is held here: addresses() has released it, so a slow lookup does not block other
    // threads, and record() can take the non-recursive mutex. Two threads may ask for the same
    // name at once; the second record() merely moves the address to the front.
    const auto resolved = MDNSHostLookup::resolveIPv4(key(hostName), timeoutMs);
    if (resolved)
        record(hostName, *resolved);
    return resolved;
}

void clear()
{
    const QMutexLocker lock(&table().mutex);
    table().addresses.clear();
}

} // namespace MDNSHostTable
