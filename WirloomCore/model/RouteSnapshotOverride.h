#pragma once

#include "LocalizedError.h"

#include <QJsonObject>
#include <optional>

class JsonReader;

// What a preset changes in one route when recalled; an absent field changes nothing.
struct RouteSnapshotOverride {
    std::optional<bool> isEnabled;
    // Applied to the route's primary destination.
    std::optional<double> outMin;
    std::optional<double> outMax;

    // Any subset of the three keys.
    static RouteSnapshotOverride read(JsonReader &reader);
    static Result<RouteSnapshotOverride> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const RouteSnapshotOverride &) const = default;
};
