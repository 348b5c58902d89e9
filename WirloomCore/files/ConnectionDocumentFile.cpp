/*
 * Opens a document by choosing a decoder from the file's extension and first bytes, and saves one
 * by encoding it and handing the bytes to an atomic write. Foreign formats go to the importers;
 * anything else is decoded as native JSON, and only then are the routes' last values rebuilt from
 * the active preset.
 */
#include "ConnectionDocumentFile.h"

#include "FileAccess.h"
#include "OSCulatorImporter.h"
#include "model/ScalingCurve.h"

#include <QFileInfo>

namespace {
// Compares the six letters only and ignores the version digits. This is enough to choose the
// importer, even for a file with another extension.
bool hasBinaryPlistSignature(const QByteArray &bytes)
{
    return bytes.size() >= 8 && bytes.startsWith("bplist");
}

// Run-time values are not stored in the file: the active preset's values stand in for them.
void restoreLastValues(ConnectionDocument &document)
{
    const auto preset = document.activeSnapshot();
    if (!preset)
        return;
    for (ConnectionRoute &route : document.routes) {
        // Values are keyed by the source's path, so routes sharing a path get the same value; a
        // route without a stored value is left as decoded.
        const auto stored = preset->storedValues.constFind(route.source.oscEquivalentPath());
        if (stored == preset->storedValues.constEnd())
            continue;
        // The output value is recomputed from the stored input through the primary destination's
        // ranges, cap and curve.
        const ConnectionDestination destination = route.primaryDestination();
        route.lastInputValue = *stored;
        route.lastOutputValue = ScalingCurves::map(*stored, destination.inMin, destination.inMax,
            destination.cap, destination.outMin, destination.outMax, destination.curve);
    }
}
} // namespace

namespace ConnectionDocumentFile {
QString fileExtension()
{
    return QStringLiteral("wirloom");
}

Result<ConnectionDocument> load(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    auto bytes = FileAccess::readAll(path);
    if (!bytes)
        return bytes.error();
    const QString name = FileAccess::documentName(path);
    // Tested before the signature, so this extension wins even when the contents start like a
    // binary plist.
    if (extension == QLatin1String("millumin"))
        return OSCulatorImporter::importMillumin(bytes.value(), name);
    if (extension == QLatin1String("osc3") || hasBinaryPlistSignature(bytes.value()))
        return OSCulatorImporter::importOSC3(bytes.value(), name, false);
    auto document = ConnectionDocument::fromJsonText(bytes.value());
    if (document)
        restoreLastValues(document.value());
    return document;
}

Result<QByteArray> encode(const ConnectionDocument &document)
{
    auto text = document.toJsonText();
    // The text ends at its closing brace.
    if (text && text.value().endsWith('\n'))
        text.value().chop(1);
    return text;
}

std::optional<LocalizedError> save(const ConnectionDocument &document, const QString &path)
{
    const auto bytes = encode(document);
    if (!bytes)
        return bytes.error();
    return FileAccess::writeAtomically(path, bytes.value());
}
} // namespace ConnectionDocumentFile
