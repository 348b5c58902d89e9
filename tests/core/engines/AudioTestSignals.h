#pragma once

#include <vector>

// Generated test sounds, mono, at 48 kHz unless told otherwise. Deterministic: the noise comes
// from a fixed seed.
namespace AudioTestSignals {
constexpr double sampleRate = 48000;

std::vector<float> sine(
    double frequency, double seconds, double amplitude = 0.5, double rate = sampleRate);
std::vector<float> silence(double seconds, double rate = sampleRate);
std::vector<float> noise(double seconds, double amplitude, double rate = sampleRate);
// A kick-like click (a decaying low thump with a bright attack) on every beat.
std::vector<float> clickTrack(double bpm, double seconds, double rate = sampleRate);
// Kick on beats 1 and 3, snare on 2 and 4, closed hi-hat on every eighth note.
std::vector<float> drumLoop(double bpm, double seconds, double rate = sampleRate);
// Dense random hand claps: short noise bursts, about 30 a second.
std::vector<float> applause(double seconds, double rate = sampleRate);
// A voiced, vowel-like tone in syllables of about 4.5 a second, with pauses between them.
std::vector<float> speechLike(double seconds, double rate = sampleRate);
// An A major chord of harmonic tones, held.
std::vector<float> sustainedChord(double seconds, double rate = sampleRate);

std::vector<float> concatenated(std::vector<float> first, const std::vector<float> &second);
} // namespace AudioTestSignals
