#pragma once

#include "Vocabulary.h"

// Which tracked hand a hand-tracking route reads.
enum class LeapHandSelection { right, left, any };

template <> struct Vocabulary<LeapHandSelection> {
    static std::span<const VocabularyEntry<LeapHandSelection>> entries();
};
