#pragma once

// The process entry: reads the command line before any Qt application object exists, runs a
// headless mode or the window run, and gives the process's exit status.
namespace WirloomApp {
int run(int argc, char *argv[]);

// The names under which settings are kept; set on the application object of every run.
void setApplicationIdentity();
} // namespace WirloomApp
