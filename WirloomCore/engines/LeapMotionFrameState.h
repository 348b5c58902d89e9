#pragma once

#include "LeapHandState.h"
#include "model/LeapHandSelection.h"

// Both tracked hands. A default frame holds the rest pose, with neither hand present.
struct LeapMotionFrameState {
    LeapHandState right = restRightHand();
    LeapHandState left = restLeftHand();

    // `any` reads the right hand when it is present, else the left one when it is, else the right.
    const LeapHandState &hand(LeapHandSelection selection) const;

    static LeapHandState restRightHand();
    static LeapHandState restLeftHand();

    bool operator==(const LeapMotionFrameState &) const = default;
};
