#pragma once

#include "model/Vocabulary.h"

// The two tabs of the route inspector, stored under their enumerator names.
enum class InspectorTab { oscQuery, routeDetails };

template <> struct Vocabulary<InspectorTab> {
    static std::span<const VocabularyEntry<InspectorTab>> entries();
};
