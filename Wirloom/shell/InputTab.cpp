/*
 * Gives each input tab its stored key and its French and English titles, and maps it to the kind
 * of source it shows.
 */
#include "InputTab.h"

namespace {
constexpr VocabularyEntry<InputTab> inputTabEntries[] = {
    { InputTab::audio, "audio", "Spectre Audio", "Audio Spectrum" },
    { InputTab::beatDetector, "beatDetector", "Beat Detector", "Beat Detector" },
    { InputTab::leapMotion, "leapMotion", "Leap Motion 3D", "Leap Motion 3D" },
    { InputTab::gamepad, "gamepad", "Manettes", "Gamepads" },
    { InputTab::mediaPipe, "mediaPipe", "MediaPipe", "MediaPipe" },
};
} // namespace

std::span<const VocabularyEntry<InputTab>> Vocabulary<InputTab>::entries()
{
    // The span refers to the constant table above, which lasts as long as the program, so callers
    // may keep it.
    return inputTabEntries;
}

SourceKind sourceKind(InputTab tab)
{
    switch (tab) {
    case InputTab::audio:
        return SourceKind::audio;
    case InputTab::beatDetector:
        return SourceKind::beatDetector;
    case InputTab::leapMotion:
        return SourceKind::leapMotion;
    case InputTab::gamepad:
        return SourceKind::gamepad;
    case InputTab::mediaPipe:
        return SourceKind::mediaPipe;
    }
    // Reached only by a value outside the enumeration, since each listed tab returns above.
    return SourceKind::audio;
}
