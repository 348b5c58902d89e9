/*
 * Limits the browser's list while nothing is searched and reads the address that marks a card as
 * bound.
 */
#include "OSCQueryBrowserList.h"

namespace OSCQueryBrowserList {

QList<OSCQueryParser::SearchPair> shown(
    const QList<OSCQueryParser::SearchPair> &filtered, const QString &searchText)
{
    // The size test also keeps first() within the list.
    if (searchText.isEmpty() && filtered.size() > unsearchedLimit)
        return filtered.first(unsearchedLimit);
    return filtered;
}

std::optional<QString> boundAddress(const std::optional<ConnectionRoute> &inspected)
{
    if (!inspected)
        return std::nullopt;
    return inspected->primaryDestination().address;
}

} // namespace OSCQueryBrowserList
