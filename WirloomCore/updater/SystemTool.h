#pragma once

#include "UpdaterError.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>

// Runs a system tool to its end, given as an absolute path and a list of arguments (never through
// a shell). Blocks its caller: the updater runs it on its own thread.
namespace SystemTool {
struct Outcome {
    std::optional<UpdaterError> failure;
    QByteArray standardOutput;
};

// Fails with the platform's text when the tool cannot start, with its standard error and exit
// status when it ends with another status than 0, and when `cancelled` becomes true or
// `timeoutMs` passes (the tool is then killed).
Outcome run(const QString &toolPath, const QStringList &arguments, int timeoutMs,
    const std::atomic_bool &cancelled);
} // namespace SystemTool
