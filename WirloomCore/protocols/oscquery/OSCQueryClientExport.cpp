/*
 * Builds the two JSON answers that describe the system's own controls to OSCQuery clients. The
 * namespace is a fixed tree, the root and then /wirloom, with preset, config and mute below it.
 * Children of the first two come from the document's snapshots and the given titles, and current
 * values are read from the document. Nothing is kept between calls, so an answer shows the state
 * passed in and must be built again after a change.
 */
#include "model/ConnectionDocument.h"
#include "protocols/http/CompactJSON.h"
#include "protocols/oscquery/OSCQueryClient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace OSCQueryClient {
namespace {

// A slash inside a key would read as another path level, so "Intro/Verse" becomes "Intro_Verse".
// Titles that differ only in this way get the same key.
QString childKey(const QString &title)
{
    QString key = title;
    return key.replace(u'/', u'_');
}

// RANGE holds one entry per argument, and the nodes here take a single one.
QJsonArray unitRange(const QJsonValue &low, const QJsonValue &high)
{
    return { QJsonObject { { QStringLiteral("MIN"), low }, { QStringLiteral("MAX"), high } } };
}

QJsonObject presetNode(const ConnectionDocument &document)
{
    QJsonObject children;
    for (const ConnectionSnapshot &snapshot : document.snapshots) {
        const QString key = childKey(snapshot.name);
        // Inserting under an existing key replaces it, so of several snapshots with the same key
        // the last one is listed. ACCESS 2 means write-only: a child can be triggered but has no
        // value to read.
        children.insert(key,
            QJsonObject { { QStringLiteral("FULL_PATH"), QStringLiteral("/wirloom/preset/") + key },
                { QStringLiteral("TYPE"), QStringLiteral("f") }, { QStringLiteral("ACCESS"), 2 },
                { QStringLiteral("RANGE"), unitRange(0.0, 1.0) },
                { QStringLiteral("DESCRIPTION"),
                    QStringLiteral("Recall preset ") + snapshot.name } });
    }
    // With no active snapshot, VALUE still holds a string, which matches the node's "s" type.
    const auto active = document.activeSnapshot();
    return { { QStringLiteral("FULL_PATH"), QStringLiteral("/wirloom/preset") },
        { QStringLiteral("TYPE"), QStringLiteral("s") }, { QStringLiteral("ACCESS"), 3 },
        { QStringLiteral("VALUE"),
            QJsonArray { active ? active->name : QStringLiteral("Default Mapping") } },
        { QStringLiteral("DESCRIPTION"),
            QStringLiteral("Recall preset/snapshot by name or 1-based index") },
        { QStringLiteral("CONTENTS"), children } };
}

QJsonObject configNode(const ConnectionDocument &document, const QStringList &configNames)
{
    QJsonObject children;
    for (qsizetype i = 0; i < configNames.size(); ++i) {
        // The key is the title but the path is the 1-based position: "Encore" in second place has
        // key "Encore" and path /wirloom/config/2. Reordering the setlist therefore changes the
        // paths. With repeated titles, the last position is the one listed.
        children.insert(childKey(configNames[i]),
            QJsonObject { { QStringLiteral("FULL_PATH"),
                              QStringLiteral("/wirloom/config/") + QString::number(i + 1) },
                { QStringLiteral("TYPE"), QStringLiteral("i") }, { QStringLiteral("ACCESS"), 2 },
                { QStringLiteral("DESCRIPTION"),
                    QStringLiteral("Load configuration ") + configNames[i] } });
    }
    return { { QStringLiteral("FULL_PATH"), QStringLiteral("/wirloom/config") },
        { QStringLiteral("TYPE"), QStringLiteral("s") }, { QStringLiteral("ACCESS"), 3 },
        { QStringLiteral("VALUE"), QJsonArray { document.name } },
        { QStringLiteral("DESCRIPTION"),
            QStringLiteral("Switch active configuration in setlist by name or 1-based index") },
        { QStringLiteral("CONTENTS"), children } };
}

// The value is the inverse of the document's flag: input enabled gives 0, input disabled gives 1.
QJsonObject muteNode(const ConnectionDocument &document)
{
    return { { QStringLiteral("FULL_PATH"), QStringLiteral("/wirloom/mute") },
        { QStringLiteral("TYPE"), QStringLiteral("i") }, { QStringLiteral("ACCESS"), 3 },
        { QStringLiteral("RANGE"), unitRange(0, 1) },
        { QStringLiteral("VALUE"), QJsonArray { document.oscInputEnabled ? 0 : 1 } },
        { QStringLiteral("DESCRIPTION"),
            QStringLiteral("Pause/resume routing engine (1 = paused, 0 = active)") } };
}

// If writing fails, the client still gets a valid, empty JSON object.
QByteArray written(const QJsonObject &root)
{
    return CompactJSON::write(root).value_or(QByteArrayLiteral("{}"));
}

} // namespace

QByteArray exportHostInfoJSON(quint16 oscPort)
{
    // EXTENSIONS tells clients which optional attributes to expect. It names the ones the nodes
    // above use, so a new attribute there needs an entry here.
    return written({ { QStringLiteral("NAME"), QStringLiteral("Wirloom") },
        { QStringLiteral("OSC_IP"), QStringLiteral("127.0.0.1") },
        { QStringLiteral("OSC_PORT"), int(oscPort) },
        { QStringLiteral("OSC_TRANSPORT"), QStringLiteral("UDP") },
        { QStringLiteral("EXTENSIONS"),
            QJsonObject { { QStringLiteral("ACCESS"), true }, { QStringLiteral("VALUE"), true },
                { QStringLiteral("RANGE"), true }, { QStringLiteral("DESCRIPTION"), true } } } });
}

QByteArray exportNamespaceJSON(const ConnectionDocument &document, const QStringList &configNames)
{
    // ACCESS 0 marks a pure container, which can be neither read nor written. The keys under
    // CONTENTS must match the last piece of each child's FULL_PATH.
    const QJsonObject wirloom { { QStringLiteral("FULL_PATH"), QStringLiteral("/wirloom") },
        { QStringLiteral("ACCESS"), 0 },
        { QStringLiteral("CONTENTS"),
            QJsonObject { { QStringLiteral("preset"), presetNode(document) },
                { QStringLiteral("config"), configNode(document, configNames) },
                { QStringLiteral("mute"), muteNode(document) } } } };
    return written({ { QStringLiteral("FULL_PATH"), QStringLiteral("/") },
        { QStringLiteral("ACCESS"), 0 },
        { QStringLiteral("DESCRIPTION"), QStringLiteral("Wirloom MIDI & OSC Routing Engine") },
        { QStringLiteral("CONTENTS"), QJsonObject { { QStringLiteral("wirloom"), wirloom } } } });
}

} // namespace OSCQueryClient
