#pragma once

#include "HeadlessCLI.h"

#include <QByteArray>
#include <QString>
#include <optional>

// `--snapshot <png> [--view <v>]`: a fresh model without services or files, prepared for the
// view, drawn at the main window's size and written to the path ("~" is the home folder).
namespace SnapshotCommand {
CommandLineOutput run(const QString &outputPath, const QString &view);

// Writes the bytes to a new file beside the target and renames it over the target, so that the
// target is whole or untouched, and a symbolic link there is replaced rather than followed.
// Creates the missing folders. Returns the error's description on failure.
std::optional<QString> writeReplacing(const QString &path, const QByteArray &bytes);
} // namespace SnapshotCommand
