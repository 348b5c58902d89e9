/*
 * Maps a joint to the field that holds it, once for reading and once for writing, so that callers
 * can treat points and strengths alike. A new joint needs a case in both switches.
 */
#include "LeapHandState.h"

LeapVector3 LeapHandState::vector(LeapInputJoint joint) const
{
    switch (joint) {
    case LeapInputJoint::index:
        return index;
    case LeapInputJoint::palm:
        return palm;
    case LeapInputJoint::wrist:
        return wrist;
    case LeapInputJoint::thumb:
        return thumb;
    case LeapInputJoint::middle:
        return middle;
    case LeapInputJoint::ring:
        return ring;
    case LeapInputJoint::pinky:
        return pinky;
    case LeapInputJoint::orientation:
        return orientation;
    case LeapInputJoint::pinch:
        // Repeated on the three axes so that value() gives the strength whichever axis is asked
        // for.
        return { pinch, pinch, pinch };
    case LeapInputJoint::grab:
        return { grab, grab, grab };
    }
    // Reached only when the value is none of the enumerators above.
    return palm;
}

double LeapHandState::value(LeapInputJoint joint, LeapAxisSelection axis) const
{
    return vector(joint).component(axis);
}

void LeapHandState::setVector(LeapInputJoint joint, const LeapVector3 &vector)
{
    switch (joint) {
    case LeapInputJoint::index:
        index = vector;
        return;
    case LeapInputJoint::palm:
        palm = vector;
        return;
    case LeapInputJoint::wrist:
        wrist = vector;
        return;
    case LeapInputJoint::thumb:
        thumb = vector;
        return;
    case LeapInputJoint::middle:
        middle = vector;
        return;
    case LeapInputJoint::ring:
        ring = vector;
        return;
    case LeapInputJoint::pinky:
        pinky = vector;
        return;
    case LeapInputJoint::orientation:
        orientation = vector;
        return;
    case LeapInputJoint::pinch:
        // y and z are dropped: setting (0.4, 0.9, 0.1) stores 0.4.
        pinch = vector.x;
        return;
    case LeapInputJoint::grab:
        grab = vector.x;
        return;
    }
}
