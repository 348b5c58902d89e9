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
// `limit`. The size a file reports bounds the read without being trusted: a file that reads on
// well past it (kernel files report none, and /proc/self/pagemap reads as 256 GiB) is refused
// after a little more, without taking the time and memory of reading up to the limit.
Result<QByteArray> readAll(const QString &path, qint64 limit = maximumFileBytes);

// Writes the bytes to a temporary file in the destination's folder, flushes it to disk and
// renames it over the destination: the old file is replaced whole or left untouched.
std::optional<LocalizedError> writeAtomically(const QString &path, const QByteArray &bytes);

// The file's name without its last extension ("Concert.osc3" gives "Concert").
QString documentName(const QString &path);
} // namespace FileAccess
