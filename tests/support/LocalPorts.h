#pragma once

// Ports on this machine for tests that run servers and programs side by side.
//
//   quint16 freeUdpPort()            a UDP port free on every IPv4 address just now
//   bool udpPortIsFree(port)         nothing holds it (bound and released at once)
//   bool tcpPortIsFree(port)         nothing listens on 127.0.0.1:port
//
// A port found free can be taken by another process before it is used; these are for tests,
// where that is rare enough.
#include <QtGlobal>

quint16 freeUdpPort();
bool udpPortIsFree(quint16 port);
bool tcpPortIsFree(quint16 port);
