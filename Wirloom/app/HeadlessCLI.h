#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a headless mode printed and how the process ends: 0 on success, 1 on any failure.
struct CommandLineOutput {
    int status = 0;
    QByteArray standardOutput;
    QByteArray standardError;

    bool operator==(const CommandLineOutput &) const = default;
};

// The command-line modes that work without a window: help, import, merge and the remote command.
// Each gets the words after its own flag; messages are English, except the help text.
namespace HeadlessCLI {
// The version line and the usage text in the interface language.
CommandLineOutput help();

// Prints an export of an OSCulator configuration, a Millumin project or a document
// (--format txt|csv|json), or with --out writes it as a native document.
CommandLineOutput runImportOSC3(const QStringList &arguments);

// Merges an .osc3 file and a .millumin project into a new document file (--name gives its title).
CommandLineOutput runMerge(const QStringList &arguments);

// Recalls a preset or switches the configuration of the running instance through its HTTP API
// on 127.0.0.1 (port from WIRLOOM_API_PORT). Blocks until the answer or a 4-second time-out;
// needs a Qt application object.
CommandLineOutput runCommand(const QStringList &arguments);
} // namespace HeadlessCLI

// One failure line on standard error and status 1.
CommandLineOutput commandLineFailure(const QString &message);
