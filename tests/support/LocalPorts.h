#pragma once

// Ports on this machine for tests that run servers and programs side by side.
//
//   quint16 freeUdpPort()            a port reserved for this test process: free for UDP and TCP
//   quint16 freeTcpPort()            on every IPv4 address when handed out, and never handed out
//                                    again to this or any other test process while it runs
//   bool udpPortIsFree(port)         nothing holds it (bound and released at once)
//   bool tcpPortIsFree(port)         nothing listens on 127.0.0.1:port
//
// A port the test releases before the program binds it cannot be taken meanwhile: reserved ports
// lie below the system's ephemeral range, where no socket bound to port 0 (another test's server,
// a client's source port) ever lands, and a lock file per port (under the temporary folder, held
// until the process ends) keeps two test processes from picking the same one. So a show document
// may name a port the program binds later, and a port nothing listens on stays closed.
#include <QtGlobal>

quint16 freeUdpPort();
quint16 freeTcpPort();
bool udpPortIsFree(quint16 port);
bool tcpPortIsFree(quint16 port);
