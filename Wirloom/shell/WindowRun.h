#pragma once

namespace WirloomApp {
// The run with services: the router starts, the files named on the command line are opened, and
// the run ends on SIGINT or SIGTERM after every service has stopped (or at once, on a second
// signal or a stop that takes too long: see TerminationSignals).
int runWindow(int argc, char *argv[]);
} // namespace WirloomApp
