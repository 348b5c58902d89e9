#pragma once

#include "Vocabulary.h"

// Which coordinates of a three-dimensional joint a route sends (upper-case raw values).
enum class LeapAxisSelection { x, y, z, xyz, xy };

template <> struct Vocabulary<LeapAxisSelection> {
    static std::span<const VocabularyEntry<LeapAxisSelection>> entries();
};

// How many OSC arguments the value takes.
int componentCount(LeapAxisSelection axis);
