/*
 * Implements a routing rule's own logic: repairing its fields, finding its tags, placing its
 * meters, comparing it without run-time values and converting it to JSON. Tags and meters look
 * only at the primary destination, the first in the list. Reading ends in clamped(), so a route
 * from a file has at least one destination and a smoothing within 0…1.
 */
#include "ConnectionRoute.h"

#include "Graphemes.h"
#include "JsonReader.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// Splits at any Unicode white space; runs of spaces yield no empty words.
QStringList words(const QString &text)
{
    QStringList result;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                result.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    // The last word has no space after it to trigger the append in the loop.
    if (!word.isEmpty())
        result.append(word);
    return result;
}

// The position of `value` from the lower of the two bounds, 0…1.
double fraction(const std::optional<double> &value, double a, double b)
{
    const double lower = std::min(a, b);
    const double upper = std::max(a, b);
    // Written as a negated comparison so that equal bounds and NaN bounds also give 0, and the
    // division below never has a zero divisor.
    if (!value || !(upper > lower))
        return 0.0;
    // For example 64 in 0…127 gives about 0.504, and 200 is held at 1. An inverted range 1…0 is
    // still measured from 0, so 0.25 gives 0.25.
    return std::clamp((*value - lower) / (upper - lower), 0.0, 1.0);
}
} // namespace

ConnectionRoute ConnectionRoute::clamped() const
{
    ConnectionRoute route = *this;
    if (route.destinations.isEmpty())
        route.destinations.append(ConnectionDestination {});
    // NaN fails the test and becomes 0, whereas std::clamp would let it through.
    route.outputSmoothing = outputSmoothing > 0.0 ? std::min(outputSmoothing, 1.0) : 0.0;
    return route;
}

ConnectionDestination ConnectionRoute::primaryDestination() const
{
    return destinations.isEmpty() ? ConnectionDestination {} : destinations.first();
}

void ConnectionRoute::setPrimaryDestination(const ConnectionDestination &destination)
{
    if (destinations.isEmpty())
        destinations.append(destination);
    else
        destinations.first() = destination;
}

QStringList ConnectionRoute::tags() const
{
    const QString memo = destinations.isEmpty() ? QString() : destinations.first().memo;
    QStringList result;
    // The added space keeps the last word of the label apart from the first word of the memo.
    // "Brush #Size" with the memo "#size #soft" gives "size" and "soft".
    for (const QString &word : words(label + QLatin1Char(' ') + memo)) {
        // The length test drops a lone "#". A "#" inside a word, as in "a#b", starts no tag.
        if (!word.startsWith(QLatin1Char('#')) || graphemeCount(word) < 2)
            continue;
        // Lower-casing comes before the duplicate check, so "#Size" and "#size" count as one tag.
        const QString tag = word.mid(1).toLower();
        if (!result.contains(tag))
            result.append(tag);
    }
    return result;
}

double ConnectionRoute::normalizedInputFraction() const
{
    const ConnectionDestination primary = primaryDestination();
    return fraction(lastInputValue, primary.inMin, primary.inMax);
}

double ConnectionRoute::normalizedOutputFraction() const
{
    const ConnectionDestination primary = primaryDestination();
    return fraction(lastOutputValue, primary.outMin, primary.outMax);
}

ConnectionRoute ConnectionRoute::strippedOfTelemetry() const
{
    ConnectionRoute route = *this;
    route.lastInputValue.reset();
    route.lastOutputValue.reset();
    route.lastTriggeredAt.reset();
    return route;
}

bool ConnectionRoute::isStructurallyEqual(const ConnectionRoute &other) const
{
    // Most compared routes are equal outright; only the others pay for a copy.
    if (*this == other)
        return true;
    // Copying the three run-time values leaves every other field to the defaulted comparison. A
    // new run-time field must be added here and in strippedOfTelemetry(), or its changes count as
    // edits.
    ConnectionRoute aligned = *this;
    aligned.lastInputValue = other.lastInputValue;
    aligned.lastOutputValue = other.lastOutputValue;
    aligned.lastTriggeredAt = other.lastTriggeredAt;
    return aligned == other;
}

ConnectionRoute ConnectionRoute::read(JsonReader &reader)
{
    ConnectionRoute route;
    // A route saved without an id gets a new one on each read, so reading the same text twice
    // gives different ids.
    route.id = reader.value(QStringLiteral("id"), QUuid::createUuid());
    route.isEnabled = reader.value(QStringLiteral("isEnabled"), true);
    route.isSolo = reader.value(QStringLiteral("isSolo"), false);
    route.label = reader.value(QStringLiteral("label"), QString());
    route.source = reader.required<ConnectionSource>(QStringLiteral("source"));
    // A missing or empty list is filled with the default destination by clamped() below.
    route.destinations
        = reader.value(QStringLiteral("destinations"), QList<ConnectionDestination> {});
    route.softTakeover = reader.value(QStringLiteral("softTakeover"), false);
    route.sendRateHz = reader.value(QStringLiteral("sendRateHz"), SendFrequencyHz::hz60);
    route.outputSmoothing = reader.value(QStringLiteral("outputSmoothing"), 0.0);
    return route.clamped();
}

Result<ConnectionRoute> ConnectionRoute::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject ConnectionRoute::toJson() const
{
    QJsonArray destinationArray;
    for (const auto &destination : destinations)
        destinationArray.append(destination.toJson());
    // The run-time values are left out on purpose, so a saved route carries no meter state.
    return QJsonObject {
        { QStringLiteral("id"), JsonValues::uuidText(id) },
        { QStringLiteral("isEnabled"), isEnabled },
        { QStringLiteral("isSolo"), isSolo },
        { QStringLiteral("label"), label },
        { QStringLiteral("source"), source.toJson() },
        { QStringLiteral("destinations"), destinationArray },
        { QStringLiteral("softTakeover"), softTakeover },
        { QStringLiteral("sendRateHz"), vocabularyToJson(sendRateHz) },
        { QStringLiteral("outputSmoothing"), outputSmoothing },
    };
}
