#pragma once

#include <QString>
#include <vector>

// Real recordings from tests/fixtures/audio (48 kHz mono, peaks at -3 dBFS; see the README
// there for where each comes from), and drum grooves built from the recorded drum hits.
namespace RecordedSounds {
constexpr double sampleRate = 48000;

// The samples of a fixture ("speech", "piano", "kick"…); empty when the file is missing or not
// a 16-bit mono PCM WAV file.
std::vector<float> load(const QString &name);

// Kick on beats 1 and 3, snare on 2 and 4, closed hi-hat on every eighth note, each hit placed at
// its exact sample position, peaks at -3 dBFS. `startBeat` shifts where in the bar the groove
// begins (1.5 starts on the off-beat after beat 2, …) and may be fractional.
std::vector<float> drumGroove(double bpm, double seconds, double startBeat = 0);
} // namespace RecordedSounds
