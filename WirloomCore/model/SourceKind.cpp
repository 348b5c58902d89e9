/*
 * Supplies the wording and the grouping of the input kinds. The vocabulary templates walk one
 * table here to turn a kind into its persisted raw value or its label, and a raw value back into a
 * kind, while separate switches give the badges and the groups. Nothing ties the table to the
 * switches, so a new kind has to be entered in each place. The default range builds on the MIDI
 * group.
 */
#include "SourceKind.h"

namespace {
// Raw values are matched exactly when decoded, so after a change to one, data stored with the old
// spelling no longer decodes. The first row also serves as the fallback for a value that has no
// row.
constexpr VocabularyEntry<SourceKind> sourceKindEntries[] = {
    { SourceKind::midiCC, "midi_cc", "MIDI CC (Fader / Potard)", "MIDI CC (Fader / Knob)" },
    { SourceKind::midiNote, "midi_note", "Note MIDI (Clavier / Pad)", "MIDI Note (Key / Pad)" },
    { SourceKind::midiPitchBend, "midi_wheel", "Pitch Bend / Molette", "Pitch Bend / Wheel" },
    { SourceKind::midiProgramChange, "midi_pc", "Program Change MIDI", "MIDI Program Change" },
    { SourceKind::audio, "audio", "Analyseur de Fréquences Audio (FFT)",
        "Audio Frequency Analyzer (FFT)" },
    { SourceKind::beatDetector, "beat_detector", "Beat Detector (Tempo & Pulsation)",
        "Beat Detector (Tempo & Pulse)" },
    { SourceKind::leapMotion, "leap_motion", "Leap Motion / Ultraleap (Mains 3D)",
        "Leap Motion / Ultraleap (3D Hands)" },
    { SourceKind::gamepad, "gamepad", "Manette (PlayStation / Xbox / Switch)",
        "Gamepad (PlayStation / Xbox / Switch)" },
    { SourceKind::mediaPipe, "mediapipe", "MediaPipe / MidiPipe (Mains / Corps / Visage)",
        "MediaPipe / MidiPipe (Hands / Pose / Face)" },
    { SourceKind::osc, "osc", "Message OSC entrant", "Incoming OSC Message" },
};
} // namespace

std::span<const VocabularyEntry<SourceKind>> Vocabulary<SourceKind>::entries()
{
    return sourceKindEntries;
}

QString shortBadge(SourceKind kind)
{
    switch (kind) {
    case SourceKind::midiCC:
        return QStringLiteral("CC");
    case SourceKind::midiNote:
        return QStringLiteral("NOTE");
    case SourceKind::midiPitchBend:
        return QStringLiteral("WHEEL");
    case SourceKind::midiProgramChange:
        return QStringLiteral("PC");
    case SourceKind::audio:
        return QStringLiteral("FFT");
    case SourceKind::beatDetector:
        return QStringLiteral("BEAT");
    case SourceKind::leapMotion:
        return QStringLiteral("LEAP");
    case SourceKind::gamepad:
        return QStringLiteral("PAD");
    case SourceKind::mediaPipe:
        return QStringLiteral("MPIPE");
    case SourceKind::osc:
        return QStringLiteral("OSC");
    }
    // Reached only by a value outside the enumerators, which gets an empty badge.
    return {};
}

bool isMIDI(SourceKind kind)
{
    switch (kind) {
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
        return true;
    default:
        return false;
    }
}

bool isSensorOrGamepad(SourceKind kind)
{
    switch (kind) {
    case SourceKind::audio:
    case SourceKind::beatDetector:
    case SourceKind::leapMotion:
    case SourceKind::gamepad:
    case SourceKind::mediaPipe:
        return true;
    // A kind added to the enum without a case above lands here silently.
    default:
        return false;
    }
}

std::pair<double, double> defaultInputRange(SourceKind kind)
{
    // The MIDI parser delivers the pitch wheel as 0…1; the other MIDI kinds are 7-bit values.
    if (isMIDI(kind) && kind != SourceKind::midiPitchBend)
        return { 0.0, 127.0 };
    // Shared by the wheel, the sensor and audio kinds and OSC.
    return { 0.0, 1.0 };
}
