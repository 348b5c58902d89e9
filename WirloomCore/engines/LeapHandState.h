#pragma once

#include "LeapVector3.h"
#include "model/LeapInputJoint.h"

// One tracked hand: its points in the normalised space and its two strengths.
struct LeapHandState {
    // The hand was in the last tracking frame, or was moved by hand.
    bool isPresent = false;
    LeapVector3 palm;
    LeapVector3 wrist;
    // Finger tips.
    LeapVector3 thumb;
    LeapVector3 index;
    LeapVector3 middle;
    LeapVector3 ring;
    LeapVector3 pinky;
    // The palm's orientation mapped to 0...1.
    LeapVector3 orientation;
    double pinch = 0;
    double grab = 0;

    // The joint's vector; for pinch and grab the strength, limited to 0...1, on all three axes.
    LeapVector3 vector(LeapInputJoint joint) const;
    // One axis of the joint's vector; pinch and grab give their strength whatever the axis.
    double value(LeapInputJoint joint, LeapAxisSelection axis) const;
    // Sets the joint's vector; pinch and grab take their strength from x.
    void setVector(LeapInputJoint joint, const LeapVector3 &vector);

    bool operator==(const LeapHandState &) const = default;
};
