#pragma once

namespace WirloomApp {
// The window run: one instance per user (a later launch hands its files over and ends), the
// routing services, the main window and the files named on the command line. It ends when the
// window quits or on SIGINT or SIGTERM, after every service has stopped (or at once, on a second
// signal or a stop that takes too long: see TerminationSignals).
int runWindow(int argc, char *argv[]);
} // namespace WirloomApp
