#pragma once

#include "ConnectionDestination.h"
#include "ConnectionSource.h"
#include "LocalizedError.h"
#include "SendFrequencyHz.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class JsonReader;

// One routing rule: a source, one or more destinations, flags, a send rate and an output
// smoothing, plus run-time values that are never saved.
struct ConnectionRoute {
    QUuid id = QUuid::createUuid();
    bool isEnabled = true;
    // While any route is solo only solo routes run.
    bool isSolo = false;
    // The route's name; #tags in it are the route's tags.
    QString label;
    ConnectionSource source;
    // At least one after construction or reading.
    QList<ConnectionDestination> destinations = { ConnectionDestination {} };
    // MIDI only: a jump away from the previous input is ignored.
    bool softTakeover = false;
    SendFrequencyHz sendRateHz = SendFrequencyHz::hz60;
    // 0…1; 0 is none.
    double outputSmoothing = 0.0;

    // Run time only; never written or read.
    std::optional<double> lastInputValue;
    std::optional<double> lastOutputValue;
    std::optional<QDateTime> lastTriggeredAt;

    // The construction rules: an empty destination list gets the default destination and the
    // smoothing is clamped to 0…1.
    ConnectionRoute clamped() const;

    // The first destination, or a fresh default one when there is none.
    ConnectionDestination primaryDestination() const;
    // Replaces the first destination (or makes it the only one).
    void setPrimaryDestination(const ConnectionDestination &destination);
    // Lower-cased #tags of the label and the primary destination's memo, first occurrence first.
    QStringList tags() const;
    // Live meter positions, 0…1 from the lower bound of the primary destination's ranges.
    double normalizedInputFraction() const;
    double normalizedOutputFraction() const;
    ConnectionRoute strippedOfTelemetry() const;
    // Equal once the run-time values are ignored.
    bool isStructurallyEqual(const ConnectionRoute &other) const;

    // Lenient: only "source" is required.
    static ConnectionRoute read(JsonReader &reader);
    static Result<ConnectionRoute> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const ConnectionRoute &) const = default;
};
