#pragma once

#include "UpdaterError.h"

#include <QString>
#include <optional>

// The shell script that replaces the install tree once the application has quit, then starts the
// new version. It outlives the application; the paths reach it only as quoted positional
// parameters, so any character in them stays part of the path.
namespace SwapScript {
// The script for `/bin/sh -c`: $1 the pid to wait for, $2 the new tree, $3 the install root,
// $4 the attempt's temporary folder.
QString text();
// Starts the script detached from the application.
std::optional<UpdaterError> start(
    qint64 pid, const QString &newTree, const QString &installRoot, const QString &temporaryFolder);
} // namespace SwapScript
