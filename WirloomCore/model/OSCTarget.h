#pragma once

#include "LocalizedError.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

class JsonReader;

// An application that receives OSC.
struct OSCTarget {
    QUuid id = QUuid::createUuid();
    // Shown in the target's badge; at least 1 when built by the system.
    qint64 index = 1;
    QString name;
    QString host;
    quint16 port = 0;
    // TCP port of the target's OSCQuery server, when one was found.
    std::optional<quint16> oscQueryPort;
    QString notes;
    // Whether the target's OSCQuery server is on the network (persisted like the rest).
    bool isOnline = false;

    // The construction rule: an index below 1 becomes 1.
    OSCTarget clamped() const;

    // The trimmed name, or the endpoint when the name is blank.
    QString displayTitle() const;
    // "host:port".
    QString endpointLabel() const;
    // "2 ➛ Lights".
    QString numberedBadge() const;

    // Strict: every key but "oscQueryPort" is required; the index is kept as read.
    static OSCTarget read(JsonReader &reader);
    static Result<OSCTarget> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const OSCTarget &) const = default;
};
