/*
 * Gathers what the energy-saver stage displays into one plain value, and carries out clicks on its
 * module chips. The static method of reads the controller once and lets the helpers build the
 * buttons and chips, after which the text methods need nothing but the stored fields. A click goes
 * the other way: toggle changes the model or the controller and leaves the state value alone, so a
 * new one must be derived to see the effect.
 */
#include "EnergySaverStageState.h"

#include "AppModel.h"
#include "model/Localization.h"

#include <algorithm>

namespace {
QList<EnergySaverStageState::Choice> configurationChoices(const ConnectionController &controller)
{
    const QList<ConfigurationSlot> &setlist = controller.setlist();
    QList<EnergySaverStageState::Choice> choices;
    if (setlist.size() < 2)
        return choices;
    for (qsizetype position = 0; position < setlist.size(); ++position) {
        const ConfigurationSlot &slot = setlist.at(position);
        // Numbers start at 1 for the reader: the slot at position 0 titled "Intro" becomes "1.
        // Intro".
        choices.append({ slot.id, QString::number(position + 1) + QStringLiteral(". ") + slot.title,
            slot.id == controller.activeSlotID() });
    }
    return choices;
}

// A document without an active preset shows its first one as active.
QList<EnergySaverStageState::Choice> presetChoices(const ConnectionDocument &document)
{
    QList<EnergySaverStageState::Choice> choices;
    if (document.snapshots.isEmpty())
        return choices;
    // The fallback is evaluated even when an active preset is set, so the list must not be empty
    // here; the return above ensures that. An active id that matches no preset leaves every button
    // inactive.
    const QUuid active = document.activeSnapshotID.value_or(document.snapshots.first().id);
    for (const ConnectionSnapshot &preset : document.snapshots)
        choices.append({ preset.id, preset.name, preset.id == active });
    return choices;
}

// No device known counts as on: nothing has been switched off.
bool isMIDIOn(const QList<MIDIDeviceDescriptor> &devices)
{
    // The empty case needs its own test because any_of is false on an empty list. Otherwise a
    // single enabled device is enough: one on and two off shows the chip as on.
    return devices.isEmpty()
        || std::any_of(devices.cbegin(), devices.cend(),
            [](const MIDIDeviceDescriptor &device) { return device.isEnabled; });
}

QList<EnergySaverStageState::ModuleChip> moduleChips(
    const ConnectionDocument &document, const QList<MIDIDeviceDescriptor> &devices)
{
    using Module = EnergySaverStageState::Module;
    const InputSourcesConfiguration &inputs = document.inputConfig;
    // The order of this list is the order of the chips. MIDI is derived from the devices, while
    // the other switches come from the document.
    return {
        { Module::midi, QStringLiteral("MIDI"), isMIDIOn(devices) },
        { Module::osc, QStringLiteral("OSC"), document.oscInputEnabled },
        { Module::audio, QStringLiteral("Audio FFT"), inputs.enableAudio },
        { Module::beatDetector, QStringLiteral("Beat"), inputs.enableBeatDetector },
        { Module::leapMotion, QStringLiteral("Leap 3D"), inputs.enableLeapMotion },
        { Module::gamepads, L(QStringLiteral("Manettes"), QStringLiteral("Gamepads")),
            inputs.enableGamepads },
        { Module::mediaPipe, QStringLiteral("MediaPipe"), inputs.enableMediaPipe },
    };
}

// The kind of input a sensor chip's module reads; none for MIDI and OSC.
std::optional<SourceKind> moduleKind(EnergySaverStageState::Module module)
{
    using Module = EnergySaverStageState::Module;
    // Without a default case, the compiler can warn when a new module is added to the enumeration
    // but not handled here.
    switch (module) {
    case Module::audio:
        return SourceKind::audio;
    case Module::beatDetector:
        return SourceKind::beatDetector;
    case Module::leapMotion:
        return SourceKind::leapMotion;
    case Module::gamepads:
        return SourceKind::gamepad;
    case Module::mediaPipe:
        return SourceKind::mediaPipe;
    case Module::midi:
    case Module::osc:
        break;
    }
    return std::nullopt;
}
} // namespace

EnergySaverStageState EnergySaverStageState::of(const ConnectionController &controller)
{
    // The document is read once, so the name, counts, presets and switches all describe the same
    // moment.
    const ConnectionDocument document = controller.document();
    EnergySaverStageState state;
    state.documentName = document.name;
    state.isRoutingActive = document.oscInputEnabled;
    state.routingPort = controller.routingPort();
    state.routeCount = document.routes.size();
    state.enabledRouteCount = std::count_if(document.routes.cbegin(), document.routes.cend(),
        [](const ConnectionRoute &route) { return route.isEnabled; });
    state.configurations = configurationChoices(controller);
    state.presets = presetChoices(document);
    state.modules = moduleChips(document, controller.midiDevices());
    state.controlPort = controller.controlOSCPort();
    state.httpPort = controller.httpPort();
    return state;
}

QString EnergySaverStageState::portAndCountText() const
{
    return QStringLiteral("UDP :") + QString::number(routingPort) + QStringLiteral(" · ")
        + QString::number(enabledRouteCount) + QLatin1Char('/') + QString::number(routeCount)
        + QStringLiteral(" routes");
}

QString EnergySaverStageState::footerPortsText() const
{
    return QStringLiteral("Ctrl :") + QString::number(controlPort) + QStringLiteral(" · HTTP :")
        + QString::number(httpPort);
}

// Works from the chip as it was drawn: MIDI and the sensor modules are set to the opposite of
// chip.isOn, not of their present state. A second click on the same outdated chip therefore asks
// for the same result again. OSC ignores chip.isOn and leaves the direction to toggleRouting.
void EnergySaverStageState::toggle(AppModel &model, const ModuleChip &chip)
{
    ConnectionController &controller = model.controller();
    if (chip.module == Module::osc) {
        model.toggleRouting();
        return;
    }
    if (chip.module == Module::midi) {
        QList<MIDIDeviceDescriptor> devices = controller.midiDevices();
        // With no device known the chip shows as on, yet there is nothing to switch, so the click
        // has no effect.
        if (devices.isEmpty())
            return;
        // All devices get the same value. From one on and two off, the first click switches all
        // three off and the next switches all three on; the earlier mix is not remembered.
        for (MIDIDeviceDescriptor &device : devices)
            device.isEnabled = !chip.isOn;
        controller.setMIDIDevices(devices);
        return;
    }
    // MIDI and OSC have returned by now, so moduleKind has a kind for each module that gets this
    // far.
    if (const std::optional<SourceKind> kind = moduleKind(chip.module))
        model.setInputModuleEnabled(*kind, !chip.isOn);
}
