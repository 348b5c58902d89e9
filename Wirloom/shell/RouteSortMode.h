#pragma once

#include "model/Vocabulary.h"

// The order of the route list: grouped by destination, or by input kind and control number.
// Raw values are the case names.
enum class RouteSortMode { byDestination, byInput };

template <> struct Vocabulary<RouteSortMode> {
    static std::span<const VocabularyEntry<RouteSortMode>> entries();
};
