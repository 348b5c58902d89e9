#pragma once

#include "ConnectionRoute.h"
#include "ConnectionSnapshot.h"
#include "DefaultPorts.h"
#include "InputSourcesConfiguration.h"
#include "LocalizedError.h"
#include "OSCTarget.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

class JsonReader;

// One configuration: the whole content of a document file and of one setlist entry.
struct ConnectionDocument {
    qint64 version = 1;
    QString name = untitledName();
    quint16 oscInputPort = kWirloomDefaultRoutingOSCPort;
    // The routing switch.
    bool oscInputEnabled = true;
    QList<OSCTarget> targets;
    QList<ConnectionRoute> routes;
    QList<ConnectionSnapshot> snapshots;
    std::optional<QUuid> activeSnapshotID;
    // MIDI device aliases keyed by device identifier.
    QMap<QString, QString> deviceAliases;
    InputSourcesConfiguration inputConfig;

    // "Sans titre" or "Untitled", in the interface language of the moment.
    static QString untitledName();

    // No identifier: the first target; an identifier no target has: none.
    std::optional<OSCTarget> target(const std::optional<QUuid> &id) const;
    // The active preset, or the first one when none is marked active.
    std::optional<ConnectionSnapshot> activeSnapshot() const;
    ConnectionDocument strippedOfTelemetry() const;
    // Equal once the routes' run-time values are ignored.
    bool isStructurallyEqual(const ConnectionDocument &other) const;

    // Lenient for every key; any nested error fails the whole document.
    static ConnectionDocument read(JsonReader &reader);
    static Result<ConnectionDocument> fromJson(const QJsonValue &json);
    // Fails when a number is not finite.
    Result<QJsonObject> toJson() const;

    // The file form: indented UTF-8 JSON with sorted keys.
    static Result<ConnectionDocument> fromJsonText(const QByteArray &text);
    Result<QByteArray> toJsonText() const;

    bool operator==(const ConnectionDocument &) const = default;
};
