#pragma once

#include "Vocabulary.h"

// What a destination does when its route fires.
enum class RouteActionKind {
    oscMessage,
    oscForward,
    recallSnapshot,
    switchConfiguration,
    toggleGroup
};

template <> struct Vocabulary<RouteActionKind> {
    static std::span<const VocabularyEntry<RouteActionKind>> entries();
};
