#pragma once

#include "protocols/oscquery/OSCQueryServer.h"

#include <QList>

// Five built-in OSCQuery servers, so that routes can be bound and the search used before any
// real server is discovered. Descriptions follow the interface language at the time of the call;
// every call builds new values.
namespace SimulatedOSCQueryCatalog {
// Kinevo, Millumin, Wirloom, Lidar and Sonnivar, in that order.
QList<OSCQueryServer> defaultServers();
OSCQueryServer kinevoServer();
OSCQueryServer milluminServer();
// The system's own control commands under "/wirloom/".
OSCQueryServer wirloomInternalServer();
OSCQueryServer lidarServer();
OSCQueryServer sonnivarServer();
} // namespace SimulatedOSCQueryCatalog
