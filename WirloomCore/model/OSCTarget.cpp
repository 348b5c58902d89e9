/*
 * Converts an OSC destination to and from JSON and builds the labels shown for it. fromJson wraps
 * the value in a JsonReader, lets read fetch the fields, and has finish produce the value or the
 * error. The labels build on one another: the badge uses the title, which falls back to the
 * endpoint.
 */
#include "OSCTarget.h"

#include "JsonReader.h"
#include "JsonValues.h"

OSCTarget OSCTarget::clamped() const
{
    OSCTarget target = *this;
    // Works on a copy, so the original keeps its index; 0 and -3 both become 1.
    target.index = std::max<qint64>(index, 1);
    return target;
}

QString OSCTarget::displayTitle() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? endpointLabel() : trimmed;
}

QString OSCTarget::endpointLabel() const
{
    return host + QLatin1Char(':') + QString::number(port);
}

QString OSCTarget::numberedBadge() const
{
    // With index 2, a blank name, host "studio" and port 9000, this gives "2 ➛ studio:9000".
    return QString::number(index) + QStringLiteral(" ➛ ") + displayTitle();
}

OSCTarget OSCTarget::read(JsonReader &reader)
{
    // The default id is a fresh random one, replaced by the next assignment.
    OSCTarget target;
    target.id = reader.required<QUuid>(QStringLiteral("id"));
    target.index = reader.required<qint64>(QStringLiteral("index"));
    target.name = reader.required<QString>(QStringLiteral("name"));
    target.host = reader.required<QString>(QStringLiteral("host"));
    target.port = reader.required<quint16>(QStringLiteral("port"));
    target.oscQueryPort = reader.optional<quint16>(QStringLiteral("oscQueryPort"));
    target.notes = reader.required<QString>(QStringLiteral("notes"));
    target.isOnline = reader.required<bool>(QStringLiteral("isOnline"));
    return target;
}

Result<OSCTarget> OSCTarget::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject OSCTarget::toJson() const
{
    QJsonObject object {
        { QStringLiteral("id"), JsonValues::uuidText(id) },
        { QStringLiteral("index"), index },
        { QStringLiteral("name"), name },
        { QStringLiteral("host"), host },
        { QStringLiteral("port"), port },
        { QStringLiteral("notes"), notes },
        { QStringLiteral("isOnline"), isOnline },
    };
    // An unset port leaves the key out instead of writing null, matching the optional read.
    if (oscQueryPort)
        object.insert(QStringLiteral("oscQueryPort"), *oscQueryPort);
    return object;
}
