/*
 * Builds the module pills in two steps: layout() fills the parts that depend on nothing but the
 * routing port and the language, then all() adds the count, badge, filter state and on/off state
 * from the document and device list. The second step is driven by the module, filter and quick-add
 * kind set in the first. The badge holds the plain count; the badge text functions build the text
 * for a live reading from values passed to them.
 */
#include "TriagePill.h"

#include "controller/WholeNumberText.h"
#include "model/Localization.h"
#include "shell/edits/InputSwitches.h"

#include <algorithm>

namespace {
using Module = TriagePill::Module;

// Takes a plain function pointer, which both isMIDI and the instances of isKind fit; a lambda with
// captures would not convert. Disabled routes count too.
int countOf(const ConnectionDocument &document, bool (*admits)(SourceKind))
{
    return static_cast<int>(std::count_if(document.routes.cbegin(), document.routes.cend(),
        [&](const ConnectionRoute &route) { return admits(route.source.kind); }));
}

// The kind is a template argument so that each instance keeps the one-parameter signature countOf
// expects.
template <SourceKind kind> bool isKind(SourceKind candidate)
{
    return candidate == kind;
}

// One kind sets both the filter and the quick-add kind, and all() later looks up the on/off switch
// by it. It must therefore be a kind for which InputSwitches::of returns a switch.
TriagePill sensorPill(Module module, SourceKind kind, InputTab tab, const QString &icon,
    const QString &title, const QString &hint)
{
    TriagePill pill;
    pill.module = module;
    pill.icon = icon;
    pill.title = title;
    pill.filter = SidebarFilter::kind(kind);
    pill.quickAddKind = kind;
    pill.panelTab = tab;
    pill.oscControlHint = hint;
    return pill;
}

QList<TriagePill> layout(quint16 routingPort)
{
    // MIDI and OSC are filled in by hand because they use family filters and have no panel tab, so
    // panelTab stays empty. The MIDI filter spans the family, yet quick add needs a single kind
    // and takes midiCC.
    TriagePill midi;
    midi.module = Module::midi;
    midi.icon = QStringLiteral("pianokeys");
    midi.title = QStringLiteral("MIDI");
    midi.filter = SidebarFilter::midiOnly();
    midi.quickAddKind = SourceKind::midiCC;
    midi.oscControlHint = QStringLiteral("/wirloom/module/midi/toggle");

    TriagePill osc;
    osc.module = Module::osc;
    osc.icon = QStringLiteral("network");
    osc.title = QStringLiteral("OSC :") + QString::number(routingPort);
    osc.filter = SidebarFilter::oscOnly();
    osc.quickAddKind = SourceKind::osc;
    osc.oscControlHint = QStringLiteral("/wirloom/module/osc/toggle");

    return { midi, osc,
        sensorPill(Module::audio, SourceKind::audio, InputTab::audio,
            QStringLiteral("waveform.badge.mic"),
            L(QStringLiteral("Spectre Audio"), QStringLiteral("Audio Spectrum")),
            QStringLiteral("/wirloom/module/audioSpectrum/toggle")),
        sensorPill(Module::beat, SourceKind::beatDetector, InputTab::beatDetector,
            QStringLiteral("metronome.fill"), QStringLiteral("Beat Detector"),
            QStringLiteral("/wirloom/module/beatDetector/toggle · /wirloom/beat/tap")),
        sensorPill(Module::leap, SourceKind::leapMotion, InputTab::leapMotion,
            QStringLiteral("hand.raised.fill"), QStringLiteral("Leap Motion 3D"),
            QStringLiteral("/wirloom/module/leap/toggle")),
        sensorPill(Module::gamepad, SourceKind::gamepad, InputTab::gamepad,
            QStringLiteral("gamecontroller.fill"),
            L(QStringLiteral("Manettes"), QStringLiteral("Gamepads")),
            QStringLiteral("/wirloom/module/gamepad/toggle")),
        sensorPill(Module::mediaPipe, SourceKind::mediaPipe, InputTab::mediaPipe,
            QStringLiteral("figure.arms.open"), QStringLiteral("MediaPipe"),
            QStringLiteral("/wirloom/module/mediapipe/toggle")) };
}

int routeCount(const ConnectionDocument &document, Module module)
{
    // MIDI counts a whole family of kinds, the other modules exactly one kind each. Without a
    // default case, a compiler can warn when a new module is not handled here.
    switch (module) {
    case Module::midi:
        return countOf(document, isMIDI);
    case Module::osc:
        return countOf(document, isKind<SourceKind::osc>);
    case Module::audio:
        return countOf(document, isKind<SourceKind::audio>);
    case Module::beat:
        return countOf(document, isKind<SourceKind::beatDetector>);
    case Module::leap:
        return countOf(document, isKind<SourceKind::leapMotion>);
    case Module::gamepad:
        return countOf(document, isKind<SourceKind::gamepad>);
    case Module::mediaPipe:
        return countOf(document, isKind<SourceKind::mediaPipe>);
    }
    return 0;
}

TriagePill::Live liveOf(Module module)
{
    if (module == Module::audio)
        return TriagePill::Live::audioLevel;
    if (module == Module::beat)
        return TriagePill::Live::tempo;
    return TriagePill::Live::none;
}
} // namespace

QList<TriagePill> TriagePill::all(const ConnectionDocument &document,
    const QList<MIDIDeviceDescriptor> &midiDevices, quint16 routingPort,
    const SidebarFilter &current)
{
    QList<TriagePill> pills = layout(routingPort);
    // Iterates by reference because the pills are completed in place; a copy would lose every
    // value set below.
    for (TriagePill &pill : pills) {
        pill.count = routeCount(document, pill.module);
        // The leap badge carries a fixed prefix, so two routes show as "3×f · 2" where another
        // module shows "2".
        pill.badge = pill.module == Module::leap
            ? QStringLiteral("3×f · ") + QString::number(pill.count)
            : QString::number(pill.count);
        pill.isFiltered = current == pill.filter;
        // The on/off state comes from the device list for MIDI, from the document's own flag for
        // OSC and from the input settings for the rest. The last branch dereferences without a
        // null test, which holds because the first two take the kinds that have no switch. A new
        // module needs a switch there or a branch here. The live reading depends on this result,
        // so it is chosen afterwards.
        if (pill.module == Module::midi)
            pill.isEnabled = midiIsOn(midiDevices);
        else if (pill.module == Module::osc)
            pill.isEnabled = document.oscInputEnabled;
        else
            pill.isEnabled = *InputSwitches::of(document.inputConfig, pill.quickAddKind);
        // A live reading only while its module runs: otherwise there is nothing to read.
        pill.live = pill.isEnabled ? liveOf(pill.module) : Live::none;
    }
    return pills;
}

bool TriagePill::midiIsOn(const QList<MIDIDeviceDescriptor> &midiDevices)
{
    // The empty list needs its own test, since any_of over nothing is false and would show MIDI as
    // off. With devices known, all of them disabled means off.
    return midiDevices.isEmpty()
        || std::any_of(midiDevices.cbegin(), midiDevices.cend(),
            [](const MIDIDeviceDescriptor &device) { return device.isEnabled; });
}

namespace {
// A reading that is no number shows "—" without its unit.
QString readingWithCount(double value, const QString &unit, int count)
{
    const QString whole = wholeNumberText(value);
    // The dash is how wholeNumberText marks an unusable value, and this comparison relies on that
    // exact text. The count is appended either way, giving "— · 3".
    const QString reading = whole == QStringLiteral("—") ? whole : whole + unit;
    return reading + QStringLiteral(" · ") + QString::number(count);
}
} // namespace

QString TriagePill::audioBadgeText(double level, int count)
{
    // The level is a fraction: 0.42 with three routes gives "42% · 3".
    return readingWithCount(level * 100, QStringLiteral("%"), count);
}

QString TriagePill::tempoBadgeText(double bpm, int count)
{
    return readingWithCount(bpm, QStringLiteral(" BPM"), count);
}

// The threshold is inclusive: 0.4 lights the icon of an enabled module, 0.39 does not.
bool TriagePill::beatLights(bool isEnabled, double beatPulse)
{
    // A NaN pulse compares false: it never lights the icon.
    return isEnabled && beatPulse >= 0.4;
}
