// Recalling presets: by identifier, and by a text a performer or a route can give.
#include "ConnectionController.h"
#include "model/Localization.h"
#include "model/ScalingCurve.h"

namespace {
// Case and accents ignored, as a performer types a name.
QString folded(const QString &text)
{
    // Decomposing splits an accented letter into its base and a combining mark, and the loop drops
    // the marks: "Été" ends as "ete". Without this step a precomposed letter would keep its
    // accent.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            result.append(character);
    }
    return result.toCaseFolded();
}

bool equalsIgnoringCase(const QString &left, const QString &right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

bool presetMatches(const ConnectionSnapshot &preset, const QString &key)
{
    const QString trigger = preset.oscTriggerAddress.value_or(QString());
    const bool hasTrigger = preset.oscTriggerAddress.has_value();
    if (equalsIgnoringCase(preset.name, key))
        return true;
    // The leading slash may be left out: the key "intro" finds the trigger "/intro".
    if (hasTrigger
        && (equalsIgnoringCase(trigger, key)
            || equalsIgnoringCase(trigger, QLatin1Char('/') + key)))
        return true;
    // An empty key is part of no name: "/preset/" alone must not recall the first preset.
    const QString foldedKey = folded(key);
    if (foldedKey.isEmpty())
        return false;
    // Last resort: part of the name or trigger is enough, so "tro" finds "Intro".
    return folded(preset.name).contains(foldedKey)
        || (hasTrigger && folded(trigger).contains(foldedKey));
}
} // namespace

bool ConnectionController::recallSnapshot(const QString &matching, std::optional<bool> sendValues)
{
    const QString key = matching.trimmed();
    const QList<ConnectionSnapshot> presets = document().snapshots;
    bool isNumber = false;
    const qlonglong number = key.toLongLong(&isNumber);
    // A number is a position counted from 1, so "2" recalls the second preset whatever the names
    // are. Zero or a number past the end is treated as text instead.
    if (isNumber && number >= 1 && number <= presets.size())
        return recallSnapshot(presets.at(number - 1).id, sendValues);
    for (const ConnectionSnapshot &preset : presets) {
        // Presets are tried in document order, and the first that matches in any way is recalled.
        if (presetMatches(preset, key))
            return recallSnapshot(preset.id, sendValues);
    }
    return false;
}

bool ConnectionController::recallSnapshot(const QUuid &snapshotID, std::optional<bool> sendValues)
{
    ConnectionDocument edited = document();
    const auto found = std::find_if(edited.snapshots.cbegin(), edited.snapshots.cend(),
        [&](const ConnectionSnapshot &preset) { return preset.id == snapshotID; });
    if (found == edited.snapshots.cend())
        return false;
    // The iterator points into the document edited below, so the preset is copied out first.
    const ConnectionSnapshot preset = *found;
    edited.activeSnapshotID = preset.id;
    // Overrides go in before any value is handled, so both the sent values and the computed
    // outputs use the preset's ranges. Only the fields an override holds are changed, and the
    // output range only on the primary destination.
    for (ConnectionRoute &route : edited.routes) {
        const auto override = preset.routeOverrides.constFind(route.id);
        if (override == preset.routeOverrides.constEnd())
            continue;
        if (override->isEnabled)
            route.isEnabled = *override->isEnabled;
        ConnectionDestination destination = route.primaryDestination();
        destination.outMin = override->outMin.value_or(destination.outMin);
        destination.outMax = override->outMax.value_or(destination.outMax);
        route.setPrimaryDestination(destination);
    }
    // The caller's choice wins; the preset's own setting counts only when none is given.
    const bool send = sendValues.value_or(preset.sendValuesOnRecall);
    int count = 0;
    for (qsizetype index = 0; index < edited.routes.size(); ++index) {
        const ConnectionRoute &route = edited.routes.at(index);
        // Values are stored by source path, so every route listening to the same path receives the
        // value.
        const auto stored = preset.storedValues.constFind(route.source.oscEquivalentPath());
        if (stored == preset.storedValues.constEnd())
            continue;
        // This counts routes reached, not stored values: one value shared by two routes counts as
        // 2.
        ++count;
        if (send) {
            executeRoute(index, edited, *stored, QStringLiteral("Preset ") + preset.name,
                std::nullopt, false);
            continue;
        }
        // Without sending, the route is not executed. The value is noted in the document and the
        // telemetry, and the output it would give is computed so that the interface shows the
        // recalled state.
        edited.routes[index].lastInputValue = *stored;
        RouteLiveTelemetry *live = telemetry(route);
        const ConnectionDestination destination = route.primaryDestination();
        live->setLastInputValue(*stored);
        live->setLastOutputValue(ScalingCurves::map(*stored, destination.inMin, destination.inMax,
            destination.cap, destination.outMin, destination.outMax, destination.curve));
    }
    setDocument(edited);
    // Telemetry is committed only when routes were executed, and after setDocument, so that the
    // preset's changes are already in place.
    if (send)
        commitTelemetryUpdate(edited, false);
    const QString countText = QString::number(count);
    setStatusMessage(L(QStringLiteral("Preset rappelé : ") + preset.name + QStringLiteral(" (")
            + countText + QStringLiteral(" valeurs)"),
        QStringLiteral("Recalled preset: ") + preset.name + QStringLiteral(" (") + countText
            + QStringLiteral(" values)")));
    if (!isMonitorPaused()) {
        ConnectionExchange exchange;
        exchange.id = QUuid::createUuid();
        exchange.timestamp = QDateTime::currentDateTimeUtc();
        exchange.direction = ConnectionExchange::Direction::presetRecall;
        exchange.sourceLabel = QStringLiteral("Preset");
        // The log names the trigger address, or the preset's name when it has none.
        exchange.addressOrControl = preset.oscTriggerAddress.value_or(preset.name);
        exchange.valueSummary
            = preset.name + QStringLiteral(" (") + countText + QStringLiteral(" val.)");
        exchange.targetSummary = L(
            QStringLiteral("Rappel de scène effectué"), QStringLiteral("Scene snapshot recalled"));
        appendExchange(exchange);
    }
    // True means the preset was found and made active, even if no route had a stored value.
    return true;
}
