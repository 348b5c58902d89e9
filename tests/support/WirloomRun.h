#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// The built program run in a headless mode, shared by the command-line and snapshot tests.

// One finished run of the built Wirloom program.
struct WirloomRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// An environment that leaves the user's settings alone: a private home and configuration folder,
// English messages, no API port and no language flag from the caller's shell.
QProcessEnvironment cliEnvironment();

// Runs the program to its end while the Qt event loop keeps turning, so that servers of the test
// itself can answer it. Gives up after a generous time-out. `wrapper` is a command line that
// runs the program (strace, setpriv ...), none to run it directly.
WirloomRun runWirloom(const QStringList &arguments,
    const QProcessEnvironment &environment = cliEnvironment(), const QString &workingFolder = {},
    const QStringList &wrapper = {});
