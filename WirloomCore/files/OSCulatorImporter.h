#pragma once

#include "ImportError.h"
#include "model/ConnectionDocument.h"

#include <QByteArray>
#include <QString>

// The importers of the two foreign formats (OSCulator configurations and Millumin projects, both
// keyed archives) and their merge. Each call builds a new document and keeps nothing; only
// reading a file and opening its archive can fail.
namespace OSCulatorImporter {
// `includeUnassignedRows` keeps rows without any destination (as a forward to the first target)
// and disabled "/test" rows. An archive that is a Millumin project is imported as one.
Result<ConnectionDocument> importOSC3(
    const QByteArray &data, const QString &name, bool includeUnassignedRows);
// Named after the file.
Result<ConnectionDocument> importOSC3File(const QString &path, bool includeUnassignedRows);

Result<ConnectionDocument> importMillumin(const QByteArray &data, const QString &name);
Result<ConnectionDocument> importMilluminFile(const QString &path);

// One document from an OSCulator configuration (the base) and a Millumin project: targets
// matched by name, routes added or folded in, a "Réglage Lumière" preset, routes reordered.
Result<ConnectionDocument> importMerged(
    const QString &osc3Path, const QString &milluminPath, const QString &name);

// The order of merged routes: enabled routes first, then those tagged #millumin, then the light
// settings and switched-off ones; within each, by primary address, MIDI number and channel.
bool routeSortOrder(const ConnectionRoute &a, const ConnectionRoute &b);
} // namespace OSCulatorImporter
