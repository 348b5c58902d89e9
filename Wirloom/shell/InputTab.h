#pragma once

#include "model/SourceKind.h"
#include "model/Vocabulary.h"

// The tabs of the inputs configuration sheet, one per input module. The view model keeps the tab
// the sheet opens on, so the type lives here, free of any widget; the sheet uses it as its own.
// Raw values are the case names; labels are the titles of the sheet's module cards.
enum class InputTab { audio, beatDetector, leapMotion, gamepad, mediaPipe };

template <> struct Vocabulary<InputTab> {
    static std::span<const VocabularyEntry<InputTab>> entries();
};

// The module's source kind: audio, beat_detector, leap_motion, gamepad or mediapipe.
SourceKind sourceKind(InputTab tab);
