#pragma once

#include "model/LocalizedError.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file reads and atomic writes, with errors worded for the person who chose the file.
namespace FileAccess {
// The largest file read: documents, importer inputs and configuration files all come through
// readAll, on the main thread. A show of 20,000 routes of one destination each takes 31 MB;
// routes with several destinations take more, and the limit leaves room for them.
inline constexpr qint64 maximumFileBytes = 256 * 1024 * 1024;

// Reads the whole file in bounded steps, refusing folders, special files and files larger than
// `limit`: the size a file reports is not trusted (some read as far more, or less, than it says).
Result<QByteArray> readAll(const QString &path, qint64 limit = maximumFileBytes);

// Writes the bytes to a temporary file in the destination's folder, flushes it to disk and
// renames it over the destination: the old file is replaced whole or left untouched.
std::optional<LocalizedError> writeAtomically(const QString &path, const QByteArray &bytes);

// The file's name without its last extension ("Concert.osc3" gives "Concert").
QString documentName(const QString &path);
} // namespace FileAccess
