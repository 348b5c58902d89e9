/*
 * Parses a landmark document in one pass: size and syntax are checked first, then the hands, pose
 * and face sections are looked up and handed to one helper that appends their events. The sections
 * are independent, so a missing or mistyped one costs only its own events. Events come out as
 * hands, pose, then face, with left before right, whatever the order in the document.
 */
#include "MediaPipeParser.h"

#include "model/SourceKind.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

const QString kDevice = QStringLiteral("MediaPipe");

// Appends one event per key whose value is a finite number; booleans and texts are not numbers.
void appendNumbers(QList<SensorIncomingEvent> &events, const QJsonValue &section,
    const QString &prefix, std::initializer_list<const char *> keys)
{
    // A missing key reads as an undefined value, which is not an object, so absent sections end
    // here.
    if (!section.isObject())
        return;
    const QJsonObject object = section.toObject();
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            continue;
        events.append({ SourceKind::mediaPipe, kDevice, kDevice, prefix + QLatin1String(key),
            value.toDouble() });
    }
}

} // namespace

QList<SensorIncomingEvent> MediaPipeParser::parseJSON(const QByteArray &bytes)
{
    QList<SensorIncomingEvent> events;
    if (bytes.size() > maxDocumentBytes)
        return events;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return events;
    const QJsonObject root = document.object();
    const QJsonValue hands = root.value(QLatin1String("hands"));
    if (hands.isObject()) {
        for (const char *side : { "left", "right" })
            appendNumbers(events, hands.toObject().value(QLatin1String(side)),
                QStringLiteral("/mediapipe/hand/%1/").arg(QLatin1String(side)),
                { "x", "y", "z", "pinch" });
    }
    const QJsonValue pose = root.value(QLatin1String("pose"));
    if (pose.isObject()) {
        // The side is part of the key but a segment of the path: x in wrist_left becomes
        // /mediapipe/pose/wrist/left/x.
        for (const char *side : { "left", "right" })
            appendNumbers(events,
                pose.toObject().value(QLatin1String("wrist_") + QLatin1String(side)),
                QStringLiteral("/mediapipe/pose/wrist/%1/").arg(QLatin1String(side)), { "x", "y" });
    }
    appendNumbers(events, root.value(QLatin1String("face")), QStringLiteral("/mediapipe/face/"),
        { "mouthOpen", "headYaw", "headPitch" });
    return events;
}
