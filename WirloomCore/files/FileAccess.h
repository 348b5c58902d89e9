#pragma once

#include "model/LocalizedError.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file reads and atomic writes, with errors worded for the person who chose the file.
namespace FileAccess {
Result<QByteArray> readAll(const QString &path);

// Writes the bytes to a temporary file in the destination's folder, flushes it to disk and
// renames it over the destination: the old file is replaced whole or left untouched.
std::optional<LocalizedError> writeAtomically(const QString &path, const QByteArray &bytes);

// The file's name without its last extension ("Concert.osc3" gives "Concert").
QString documentName(const QString &path);
} // namespace FileAccess
