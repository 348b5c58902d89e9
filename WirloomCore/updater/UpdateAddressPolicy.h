#pragma once

#include <QUrl>

// Where the updater may fetch its feed, archives and signatures from.
namespace UpdateAddressPolicy {
// True for a valid https address, or an http one whose host is this machine's loopback (local
// tests and mirrors); everything else could be read or altered on the way.
bool isAllowed(const QUrl &url);
// The text as an allowed address, or an empty URL.
QUrl allowedFromText(const QString &text);
} // namespace UpdateAddressPolicy
