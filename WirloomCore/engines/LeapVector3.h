#pragma once

#include "model/LeapAxisSelection.h"

// A position in the hand tracker's normalised space, 0...1 on each axis: x from left to right,
// y from low to high, z from far to near.
struct LeapVector3 {
    double x = 0;
    double y = 0;
    double z = 0;

    LeapVector3() = default;
    // Limits each component to 0...1.
    LeapVector3(double x, double y, double z);

    // x, y or z; the multi-axis selections read x.
    double component(LeapAxisSelection axis) const;

    // Below 0 gives 0, above 1 gives 1; a value that is not a number gives 0.
    static double limitedToUnit(double value);

    bool operator==(const LeapVector3 &) const = default;
};
