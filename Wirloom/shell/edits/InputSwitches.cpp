/*
 * Maps a source kind to the address of its flag in the input settings, so one lookup serves both
 * reading and writing. The pointer leads into the settings passed in and must not outlive them.
 * Callers must expect null for MIDI and OSC kinds.
 */
#include "InputSwitches.h"

namespace {
// One lookup for both constnesses.
template <typename Config> auto switchOf(Config &config, SourceKind kind)
{
    using Switch = decltype(&config.enableAudio);
    switch (kind) {
    case SourceKind::audio:
        return &config.enableAudio;
    case SourceKind::beatDetector:
        return &config.enableBeatDetector;
    case SourceKind::leapMotion:
        return &config.enableLeapMotion;
    case SourceKind::gamepad:
        return &config.enableGamepads;
    case SourceKind::mediaPipe:
        return &config.enableMediaPipe;
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
    case SourceKind::osc:
        break;
    }
    // The cast gives this return the same pointer type as the others, which the deduced return
    // type requires.
    return Switch(nullptr);
}
} // namespace

namespace InputSwitches {
bool *of(InputSourcesConfiguration &config, SourceKind kind)
{
    return switchOf(config, kind);
}

const bool *of(const InputSourcesConfiguration &config, SourceKind kind)
{
    return switchOf(config, kind);
}
} // namespace InputSwitches
