/*
 * Reads and writes one setlist entry as JSON, leaving the nested document to ConnectionDocument. A
 * document that fails to read or write fails the whole slot.
 */
#include "ConfigurationSlot.h"

#include "JsonReader.h"
#include "JsonValues.h"

ConfigurationSlot ConfigurationSlot::read(JsonReader &reader)
{
    ConfigurationSlot slot;
    slot.id = reader.required<QUuid>(QStringLiteral("id"));
    slot.title = reader.required<QString>(QStringLiteral("title"));
    slot.filePath = reader.optional<QString>(QStringLiteral("filePath"));
    slot.document = reader.required<ConnectionDocument>(QStringLiteral("document"));
    return slot;
}

Result<ConfigurationSlot> ConfigurationSlot::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    // The argument is evaluated before finish() runs, so finish() sees the reader after all the
    // lookups in read().
    return reader.finish(read(reader));
}

Result<QJsonObject> ConfigurationSlot::toJson() const
{
    const auto documentJson = document.toJson();
    if (!documentJson)
        return documentJson.error();
    QJsonObject object {
        { QStringLiteral("id"), JsonValues::uuidText(id) },
        { QStringLiteral("title"), title },
        { QStringLiteral("document"), documentJson.value() },
    };
    // A slot without a file gets no key at all, which optional() reads back as absent.
    if (filePath)
        object.insert(QStringLiteral("filePath"), *filePath);
    return object;
}
