#pragma once

#include "model/ConnectionDocument.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "shell/InputTab.h"
#include "shell/SidebarFilter.h"

#include <QList>
#include <QString>
#include <optional>

// What one pill of the module triage bar shows and does, decided from the document, the MIDI
// device list and the current filter, without a widget.
struct TriagePill {
    enum class Module { midi, osc, audio, beat, leap, gamepad, mediaPipe };
    // Which live reading replaces the count while the module is on.
    enum class Live { none, audioLevel, tempo };

    Module module = Module::midi;
    QString icon;
    QString title;
    int count = 0;
    QString badge;
    Live live = Live::none;
    bool isEnabled = true;
    bool isFiltered = false;
    SidebarFilter filter = SidebarFilter::all();
    SourceKind quickAddKind = SourceKind::midiCC;
    std::optional<InputTab> panelTab;
    QString oscControlHint;

    // The seven pills in bar order.
    static QList<TriagePill> all(const ConnectionDocument &document,
        const QList<MIDIDeviceDescriptor> &midiDevices, quint16 routingPort,
        const SidebarFilter &current);

    // On when no device is known, else when at least one device is enabled.
    static bool midiIsOn(const QList<MIDIDeviceDescriptor> &midiDevices);

    // "42% · 3" and "120 BPM · 2"; "—" in place of a reading that is no usable number.
    static QString audioBadgeText(double level, int count);
    static QString tempoBadgeText(double bpm, int count);
    // The beat pill's power icon lights on a beat while the module is on.
    static bool beatLights(bool isEnabled, double beatPulse);
};
