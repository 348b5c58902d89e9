#pragma once

#include "model/ConnectionDocument.h"
#include "model/ConnectionExchange.h"

#include <QList>
#include <optional>

class AppModel;

// What the MIDI and OSC monitor shows of the console log and the route its "+ Route" makes,
// decided without a widget.
namespace MonitorLog {
constexpr qsizetype maximumRows = 80;

// The newest `maximumRows` exchanges of the direction (every direction for none), newest first.
QList<ConnectionExchange> rows(const QList<ConnectionExchange> &log,
    const std::optional<ConnectionExchange::Direction> &direction);

// An incoming frame that no route took.
bool offersRoute(const ConnectionExchange &exchange);

// The route "+ Route" makes of a frame: its source read from the logged address, one destination
// on the document's first target (none without a target), empty address.
ConnectionRoute routeFor(const ConnectionExchange &exchange, const ConnectionDocument &document);

// Inserts that route at the top of the active document (one undo step), selects it alone and says
// so.
void createRoute(AppModel &model, const ConnectionExchange &exchange);
} // namespace MonitorLog
