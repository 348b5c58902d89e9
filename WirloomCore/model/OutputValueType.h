#pragma once

#include "Vocabulary.h"

// The shape of the OSC arguments a destination sends ("bang": no argument).
// `float_`, `int_` and `bool_` carry an underscore: the plain words are C++ keywords.
enum class OutputValueType { float_, vec3f, vec2f, int_, bool_, trigger };

template <> struct Vocabulary<OutputValueType> {
    static std::span<const VocabularyEntry<OutputValueType>> entries();
};

// How many OSC arguments the value takes.
int componentCount(OutputValueType type);
