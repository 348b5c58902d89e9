#pragma once

#include "model/LocalizedError.h"
#include "model/OutputValueType.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <utility>

class JsonReader;

// One writable address of an OSCQuery server.
struct OSCQueryParameter {
    // Full OSC address; also the parameter's identity.
    QString path;
    // The OSC type tags as the server gave them; empty for a node without TYPE.
    QString typeTag;
    std::optional<double> min;
    std::optional<double> max;
    QString description;
    std::optional<double> currentValue;

    QString id() const { return path; }
    // Last piece of the path, or the whole path when it has no piece.
    QString leaf() const;
    // First piece of the path when there are two or more, else "General" in the interface language.
    QString category() const;
    // The output shape the type tags suggest: no tag is a trigger, "fff" and "ff" vectors, T/F
    // and 0-1 integers booleans.
    OutputValueType inferredOutputType() const;
    bool isTripleFloat() const { return inferredOutputType() == OutputValueType::vec3f; }
    bool isDoubleFloat() const { return inferredOutputType() == OutputValueType::vec2f; }
    // (min, max) when both are known and differ, else (0, 1).
    std::pair<double, double> effectiveRange() const;
    // "BANG", "2×f [lo…hi]", "3×f [lo…hi]" or "lo…hi".
    QString rangeBadge() const;

    QJsonObject toJson() const;
    // Strict: "path", "typeTag" and "description" are required; the numbers may be missing.
    static OSCQueryParameter read(JsonReader &reader);
    static Result<OSCQueryParameter> fromJson(const QJsonValue &json);

    bool operator==(const OSCQueryParameter &) const = default;

private:
    static QString cleanNum(double value);
};
