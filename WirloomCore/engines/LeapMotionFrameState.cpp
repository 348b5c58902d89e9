/*
 * Chooses which hand of a frame a reader gets and supplies the two rest poses that a default frame
 * starts from.
 */
#include "LeapMotionFrameState.h"

const LeapHandState &LeapMotionFrameState::hand(LeapHandSelection selection) const
{
    switch (selection) {
    case LeapHandSelection::right:
        return right;
    case LeapHandSelection::left:
        return left;
    // Leaves the switch so that presence decides below; an explicit left or right is returned even
    // when that hand is absent.
    case LeapHandSelection::any:
        break;
    }
    if (right.isPresent)
        return right;
    return left.isPresent ? left : right;
}

LeapHandState LeapMotionFrameState::restRightHand()
{
    // Only positions and orientation are set, so isPresent keeps its default.
    LeapHandState hand;
    hand.palm = { 0.52, 0.42, 0.54 };
    hand.wrist = { 0.54, 0.22, 0.72 };
    hand.thumb = { 0.36, 0.48, 0.46 };
    hand.index = { 0.44, 0.74, 0.32 };
    hand.middle = { 0.51, 0.78, 0.30 };
    hand.ring = { 0.58, 0.72, 0.34 };
    hand.pinky = { 0.65, 0.63, 0.40 };
    hand.orientation = { 0.5, 0.5, 0.5 };
    return hand;
}

LeapHandState LeapMotionFrameState::restLeftHand()
{
    LeapHandState hand;
    hand.palm = { 0.32, 0.40, 0.54 };
    hand.wrist = { 0.30, 0.22, 0.72 };
    hand.thumb = { 0.44, 0.48, 0.46 };
    hand.index = { 0.38, 0.72, 0.32 };
    hand.middle = { 0.32, 0.76, 0.30 };
    hand.ring = { 0.26, 0.70, 0.34 };
    hand.pinky = { 0.20, 0.62, 0.40 };
    hand.orientation = { 0.5, 0.5, 0.5 };
    return hand;
}
