#pragma once

#include "LocalizedError.h"
#include "RouteSnapshotOverride.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

class JsonReader;

// A preset: stored input values and per-route overrides, recalled by name, number or trigger.
struct ConnectionSnapshot {
    QUuid id = QUuid::createUuid();
    QString name;
    std::optional<QString> oscTriggerAddress;
    // Input values keyed by the OSC-equivalent path of a route's source.
    QMap<QString, double> storedValues;
    // Keyed by route id; written as an array alternating id text and override object.
    QMap<QUuid, RouteSnapshotOverride> routeOverrides;
    // Whether a recall sends the values when its caller does not say.
    bool sendValuesOnRecall = true;

    // Strict: every key but "oscTriggerAddress" is required.
    static ConnectionSnapshot read(JsonReader &reader);
    static Result<ConnectionSnapshot> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const ConnectionSnapshot &) const = default;
};
