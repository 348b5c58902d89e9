/*
 * Checks the pose types without an engine: which hand a selection yields, how a joint is read by
 * axis, how vectors are limited and what a default frame holds. Other Leap tests take their
 * starting positions from this default pose.
 */
#include "engines/LeapMotionFrameState.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(LeapMotionFrameState, anyHandPrefersAPresentRightHand)
{
    struct Case {
        bool rightPresent;
        bool leftPresent;
        bool expectRight;
    };
    // Right wins when present, left is used only when it alone is present, and with no hand
    // present the choice falls back to right. Addresses are compared, so the result must be the
    // frame's own member; an explicit side ignores presence.
    for (const Case c : { Case { true, true, true }, Case { false, true, false },
             Case { true, false, true }, Case { false, false, true } }) {
        LeapMotionFrameState frame;
        frame.right.isPresent = c.rightPresent;
        frame.left.isPresent = c.leftPresent;
        EXPECT_EQ(&frame.hand(LeapHandSelection::any), c.expectRight ? &frame.right : &frame.left)
            << c.rightPresent << c.leftPresent;
        EXPECT_EQ(&frame.hand(LeapHandSelection::left), &frame.left);
        EXPECT_EQ(&frame.hand(LeapHandSelection::right), &frame.right);
    }
}

TEST(LeapMotionFrameState, jointValuesByAxis)
{
    LeapHandState hand = LeapMotionFrameState().right;
    // The strength fields store what they are given, so the limit has to come from value() and
    // vector() when they are read.
    hand.pinch = 1.7;
    hand.grab = -0.5;
    EXPECT_EQ(hand.value(LeapInputJoint::palm, LeapAxisSelection::x), 0.52);
    EXPECT_EQ(hand.value(LeapInputJoint::palm, LeapAxisSelection::y), 0.42);
    EXPECT_EQ(hand.value(LeapInputJoint::palm, LeapAxisSelection::z), 0.54);
    // The combined axes have a single number to return and give x.
    EXPECT_EQ(hand.value(LeapInputJoint::palm, LeapAxisSelection::xyz), 0.52);
    EXPECT_EQ(hand.value(LeapInputJoint::palm, LeapAxisSelection::xy), 0.52);
    EXPECT_EQ(hand.value(LeapInputJoint::pinky, LeapAxisSelection::y), 0.63);
    // Strengths read the same on every axis, held within 0...1.
    EXPECT_EQ(hand.value(LeapInputJoint::pinch, LeapAxisSelection::z), 1);
    EXPECT_EQ(hand.vector(LeapInputJoint::grab), LeapVector3(0, 0, 0));
}

TEST(LeapMotionFrameState, vectorsAreHeldInTheUnitCube)
{
    EXPECT_EQ(LeapVector3(-0.1, 1.4, 0.5), LeapVector3(0, 1, 0.5));
    // Comparisons with NaN are false, so a limit built from them can let it through; the
    // constructor must turn it into 0.
    const LeapVector3 notANumber(std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5);
    EXPECT_EQ(notANumber.x, 0);
}

// An absent hand still has a full pose, so interactive moves have somewhere to start.
TEST(LeapMotionFrameState, restPoseHasNoHandPresent)
{
    const LeapMotionFrameState frame;
    EXPECT_FALSE(frame.right.isPresent);
    EXPECT_FALSE(frame.left.isPresent);
    EXPECT_EQ(frame.left.palm, LeapVector3(0.32, 0.40, 0.54));
    EXPECT_EQ(frame.left.orientation, LeapVector3(0.5, 0.5, 0.5));
    EXPECT_EQ(frame.right.pinch, 0);
}

} // namespace
