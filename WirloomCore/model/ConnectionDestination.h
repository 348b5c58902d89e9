#pragma once

#include "LocalizedError.h"
#include "OutputValueType.h"
#include "RouteActionKind.h"
#include "ScalingCurve.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class JsonReader;

// One output of a route. The member defaults make the default destination: it maps a 7-bit MIDI
// value to 0…1 on "/setCurrentToolSize".
struct ConnectionDestination {
    QUuid id = QUuid::createUuid();
    RouteActionKind actionKind = RouteActionKind::oscMessage;
    // Absent: the document's first target.
    std::optional<QUuid> targetID;
    // The OSC address, or what a non-sending action names (preset, configuration, #group).
    QString address = QStringLiteral("/setCurrentToolSize");
    QString memo;
    OutputValueType outputType = OutputValueType::float_;
    double inMin = 0.0;
    double inMax = 127.0;
    bool cap = false;
    double outMin = 0.0;
    double outMax = 1.0;
    ScalingCurve curve = ScalingCurve::linear;
    // Kept and written with the document; route execution sends nothing from it.
    QList<QString> fixedArguments;

    double computeOutput(double value) const;
    bool isInverted() const { return outMin > outMax; }
    void invertOutputRange();

    // Strict: every key but "targetID" is required; nothing is defaulted or clamped.
    static ConnectionDestination read(JsonReader &reader);
    static Result<ConnectionDestination> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const ConnectionDestination &) const = default;
};
