#pragma once

#include "model/ConnectionRoute.h"
#include "protocols/oscquery/OSCQueryParser.h"

#include <QList>
#include <QString>
#include <optional>

// What the inspector's OSCQuery browser lists, without a widget.
namespace OSCQueryBrowserList {
// Without a search the list stops at this many entries, however many the servers announce.
constexpr qsizetype unsearchedLimit = 140;

// The entries shown of the filtered list: the first `unsearchedLimit` while the search text is
// empty, every one as soon as anything is typed (blanks included), so a huge namespace stays
// quick to show until the operator narrows it.
QList<OSCQueryParser::SearchPair> shown(
    const QList<OSCQueryParser::SearchPair> &filtered, const QString &searchText);
// The address a card is marked bound to: the inspected route's primary address, compared exactly.
std::optional<QString> boundAddress(const std::optional<ConnectionRoute> &inspected);
} // namespace OSCQueryBrowserList
