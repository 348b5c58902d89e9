#pragma once

#include <QtGlobal>

// Routing OSC input; the port of a new or decoded document when none is given.
inline constexpr quint16 kWirloomDefaultRoutingOSCPort = 8020;
// Control OSC input of the built-in commands.
inline constexpr quint16 kWirloomDefaultOSCInPort = 9170;
// Named as the OSC feedback port in the help text; nothing opens it.
inline constexpr quint16 kWirloomDefaultOSCOutPort = 9171;
// Local HTTP API and OSCQuery server on 127.0.0.1.
inline constexpr quint16 kWirloomDefaultHTTPPort = 17970;
