#pragma once

#include "ConnectionExportFormat.h"
#include "model/ConnectionDocument.h"
#include "model/LocalizedError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The file layer of documents: opening any document file, writing native ones, and exports.
// Nothing here keeps state; callers decide when to open, save and export.
namespace ConnectionDocumentFile {
// The native extension, without the dot.
QString fileExtension();

// Opens a native document, an OSCulator configuration or a Millumin project, told apart by
// extension and by the binary plist signature. A native document gets its routes' last values
// back from its active preset. Read, import and decoding errors reach the caller unchanged.
Result<ConnectionDocument> load(const QString &path);

// Indented UTF-8 JSON with sorted keys and plain slashes; fails on a number that is not finite.
Result<QByteArray> encode(const ConnectionDocument &document);

// Encodes, then replaces the file atomically. On any error the existing file is untouched.
std::optional<LocalizedError> save(const ConnectionDocument &document, const QString &path);

// The export text. `routes`, when given (a selection, say), replaces the document's routes in the
// stage sheet and the spreadsheet; the JSON form is always the whole document. Never fails.
QString exportText(const ConnectionDocument &document,
    const std::optional<QList<ConnectionRoute>> &routes, ConnectionExportFormat format);
} // namespace ConnectionDocumentFile
