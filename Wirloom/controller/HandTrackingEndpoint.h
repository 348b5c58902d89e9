#pragma once

#include <QUrl>

// Where the hand-tracking client looks for the service: its fixed local address, or the same
// address on the port `WIRLOOM_LEAP_PORT` names, so that tests can play the service on a port
// of their own. The service is always reached on the loopback address.
QUrl handTrackingEndpoint();
