#pragma once

#include "Vocabulary.h"

// Which point or measure of the hand a hand-tracking route reads.
enum class LeapInputJoint {
    index,
    palm,
    wrist,
    thumb,
    middle,
    ring,
    pinky,
    pinch,
    grab,
    orientation
};

template <> struct Vocabulary<LeapInputJoint> {
    static std::span<const VocabularyEntry<LeapInputJoint>> entries();
};

// Whether the joint yields three coordinates; pinch and grab are single values from 0 to 1.
bool isVector3D(LeapInputJoint joint);
