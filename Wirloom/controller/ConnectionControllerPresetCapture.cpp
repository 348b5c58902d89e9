// Filling presets from the routes' current values: capture into the active preset, and creation.
#include "ConnectionController.h"
#include "model/Localization.h"

namespace {
const QString quote = QStringLiteral("\"");

// The routes' current input values by source path; a later route with the same path wins.
template <typename LiveValue>
QMap<QString, double> currentValues(const ConnectionDocument &document, LiveValue liveValue)
{
    QMap<QString, double> values;
    for (const ConnectionRoute &route : document.routes) {
        const std::optional<double> live = liveValue(route);
        // The live telemetry value is preferred, and the one saved in the route is the fallback. A
        // route with neither adds no entry, so the preset holds nothing for it rather than a zero.
        const std::optional<double> value = live ? live : route.lastInputValue;
        if (value)
            values.insert(route.source.oscEquivalentPath(), *value);
    }
    return values;
}

// "/setPreset" and the name's letters and digits, in any script.
QString defaultTrigger(const QString &name)
{
    QString trigger = QStringLiteral("/setPreset");
    // Going by whole code points keeps letters outside the 16-bit range in one piece. "Intro 2!"
    // becomes "/setPresetIntro2"; a name of punctuation alone leaves the bare prefix.
    for (const char32_t character : name.toUcs4()) {
        if (QChar::isLetterOrNumber(character))
            trigger += QString::fromUcs4(&character, 1);
    }
    return trigger;
}
} // namespace

void ConnectionController::captureCurrentValuesIntoActiveSnapshot()
{
    // This must come before the copy is taken, or the copy would miss what the sync writes into
    // the document.
    syncLiveTelemetryIntoActiveDocument();
    ConnectionDocument edited = document();
    std::optional<QUuid> target = edited.activeSnapshotID;
    // Without an active preset the first one is filled, but it is not made active.
    if (!target && !edited.snapshots.isEmpty())
        target = edited.snapshots.first().id;
    // An empty target equals no identifier, so a document without presets ends in the return
    // below.
    const auto preset = std::find_if(edited.snapshots.begin(), edited.snapshots.end(),
        [&](const ConnectionSnapshot &candidate) { return candidate.id == target; });
    if (preset == edited.snapshots.end())
        return;
    const QMap<QString, double> values = currentValues(edited,
        [this](const ConnectionRoute &route) { return telemetry(route)->lastInputValue(); });
    // This merges into what the preset holds: paths with a current value are overwritten, and
    // stored values for other paths stay.
    preset->storedValues.insert(values);
    const QString name = preset->name;
    setDocument(edited);
    setStatusMessage(L(QStringLiteral("Valeurs actuelles capturées dans le preset « ") + name
            + QStringLiteral(" »"),
        QStringLiteral("Captured current values into preset ") + quote + name + quote));
}

void ConnectionController::addSnapshot(
    const QString &name, const std::optional<QString> &oscTriggerAddress)
{
    const QString trimmedName = name.trimmed();
    // A blank name creates nothing and gives no message.
    if (trimmedName.isEmpty())
        return;
    syncLiveTelemetryIntoActiveDocument();
    ConnectionDocument edited = document();
    const QString givenTrigger = oscTriggerAddress.value_or(QString()).trimmed();
    ConnectionSnapshot preset;
    preset.name = trimmedName;
    // A trigger of spaces alone counts as none given. Either branch sets an address, which is why
    // the status message can dereference it unchecked.
    preset.oscTriggerAddress = givenTrigger.isEmpty() ? defaultTrigger(trimmedName) : givenTrigger;
    preset.storedValues = currentValues(edited,
        [this](const ConnectionRoute &route) { return telemetry(route)->lastInputValue(); });
    preset.sendValuesOnRecall = true;
    edited.snapshots.append(preset);
    // The new preset becomes the active one, so a later capture of current values goes into it.
    edited.activeSnapshotID = preset.id;
    setDocument(edited);
    setStatusMessage(L(QStringLiteral("Preset « ") + trimmedName + QStringLiteral(" » créé (")
            + *preset.oscTriggerAddress + QLatin1Char(')'),
        QStringLiteral("Created preset ") + quote + trimmedName + quote + QStringLiteral(" (")
            + *preset.oscTriggerAddress + QLatin1Char(')')));
}
