/*
 * Accepts or refuses an address by its scheme and host text alone, with no name lookup.
 */
#include "UpdateAddressPolicy.h"

#include <QHostAddress>

namespace UpdateAddressPolicy {
bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

QUrl allowedFromText(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    return isAllowed(url) ? url : QUrl();
}
} // namespace UpdateAddressPolicy
