/*
 * Moves one joint at a time through updateInteractiveHand on an engine these tests never start,
 * then compares the events sent with the pose left in currentFrame(). The fixture's callbacks
 * collect both outputs. A palm or index move carries the rest of the hand with it, while other
 * joints move alone. Changed channels pass a filter that remembers the last value sent, so what a
 * move emits depends on the moves and tracked frames before it.
 */
#include "SensorTestSupport.h"
#include "engines/LeapMotionEngine.h"

#include <gtest/gtest.h>

namespace {

class InteractiveHandTest : public testing::Test {
protected:
    InteractiveHandTest()
    {
        engine.onEvent = [this](const SensorIncomingEvent &event) { events.append(event); };
        engine.onFrameChanged = [this](const LeapMotionFrameState &frame) { frames.append(frame); };
    }

    // Clears only the events, so the result belongs to this one move, while frames keeps growing
    // over the whole test. The result is a separate list and survives the next call.
    QList<PathValue> moved(LeapHandSelection hand, LeapInputJoint joint, LeapVector3 vector)
    {
        events.clear();
        engine.updateInteractiveHand(hand, joint, vector);
        return pathValues(events);
    }

    LeapMotionEngine engine { QUrl() };
    QList<SensorIncomingEvent> events;
    QList<LeapMotionFrameState> frames;
};

QList<PathValue> vectorEvents(const QString &prefix, double x, double y, double z)
{
    return { { prefix + "/x", x }, { prefix + "/y", y }, { prefix + "/z", z },
        { prefix + "/xyz", x }, { prefix + "/xy", x } };
}

// Dragged joints are computed by adding offsets, and sums such as 0.52 + 0.1 are not exact in
// binary, hence the tolerance. The joint that was moved directly is compared exactly.
void expectNear(const LeapVector3 &actual, const LeapVector3 &expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

TEST_F(InteractiveHandTest, movingThePalmDragsTheHandAlong)
{
    const LeapHandState rest = engine.currentFrame().right;
    EXPECT_EQ(moved(LeapHandSelection::right, LeapInputJoint::palm, { 0.62, 0.42, 0.54 }),
        vectorEvents("/leap/right/palm", 0.62, 0.42, 0.54))
        << "the second palm emission is filtered out";

    // The palm rests at x 0.52, so this move is +0.1 in x only, and each joint checked below
    // shifts by that amount with y and z kept.
    const LeapHandState &hand = engine.currentFrame().right;
    EXPECT_TRUE(hand.isPresent);
    EXPECT_EQ(hand.palm, LeapVector3(0.62, 0.42, 0.54));
    expectNear(hand.wrist, { 0.61, 0.22, 0.72 }, "wrist");
    expectNear(hand.thumb, { rest.thumb.x + 0.1, rest.thumb.y, rest.thumb.z }, "thumb");
    expectNear(hand.index, { 0.54, 0.74, 0.32 }, "index");
    expectNear(hand.pinky, { rest.pinky.x + 0.1, rest.pinky.y, rest.pinky.z }, "pinky");
    EXPECT_EQ(hand.orientation, rest.orientation);
    EXPECT_FALSE(engine.currentFrame().left.isPresent);
    // The whole hand moved, yet the frame callback fires once, with the finished pose.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], engine.currentFrame());
}

TEST_F(InteractiveHandTest, movingTheIndexDragsTheHandAndTheFingersFollowOnlyInTheFrame)
{
    const QList<PathValue> events
        = moved(LeapHandSelection::right, LeapInputJoint::index, { 0.44, 0.84, 0.32 });
    // The index rests at y 0.74, so the drag is +0.1 in y and takes the palm from 0.42 to 0.52.
    // The index is sent first, then the palm; middle and wrist change without any event.
    QList<PathValue> expected = vectorEvents("/leap/right/index", 0.44, 0.84, 0.32);
    expected += vectorEvents("/leap/right/palm", 0.52, 0.52, 0.54);
    EXPECT_EQ(events, expected);
    expectNear(engine.currentFrame().right.middle, { 0.51, 0.88, 0.30 }, "middle");
    // The wrist lands at palm + (0.02, -0.24, 0.18) here, but at palm + (-0.01, -0.20, 0.18) after
    // a palm move, so the two drags do not share one wrist offset.
    expectNear(engine.currentFrame().right.wrist, { 0.54, 0.28, 0.72 }, "wrist");
}

TEST_F(InteractiveHandTest, movingAnotherJointChangesOnlyThatJoint)
{
    // This is the rest position, so the pose stays put; the call matters because it records the
    // palm values as sent.
    moved(LeapHandSelection::right, LeapInputJoint::palm, { 0.52, 0.42, 0.54 });
    const LeapHandState before = engine.currentFrame().right;
    EXPECT_EQ(moved(LeapHandSelection::right, LeapInputJoint::pinky, { 0.95, 0.63, 0.40 }),
        vectorEvents("/leap/right/pinky", 0.95, 0.63, 0.40))
        << "the palm has not moved since it was last sent";
    LeapHandState expected = before;
    expected.pinky = { 0.95, 0.63, 0.40 };
    EXPECT_EQ(engine.currentFrame().right, expected);
}

TEST_F(InteractiveHandTest, aDraggedFingerStopsAtTheEdge)
{
    moved(LeapHandSelection::right, LeapInputJoint::palm, { 0.92, 0.42, 0.54 });
    EXPECT_EQ(engine.currentFrame().right.palm.x, 0.92);
    // The palm moves by 0.92 - 0.52 = 0.4. Each joint is limited on its own, so the ring still
    // gets its full shift, 0.58 to 0.98, and the hand's shape is squeezed at the edge.
    EXPECT_EQ(engine.currentFrame().right.pinky.x, 1) << "0.65 + 0.4 is held at 1";
    EXPECT_NEAR(engine.currentFrame().right.ring.x, 0.98, 1e-9);
}

TEST_F(InteractiveHandTest, anyMovesTheRightHandAndLeftTheLeft)
{
    // With only the left hand present, LeapMotionFrameState::hand(any) would pick the left. An
    // interactive move with any still goes to the right and marks it present.
    engine.parseLeapFrame(R"({"hands":[{"type":"left"}]})");
    EXPECT_EQ(moved(LeapHandSelection::any, LeapInputJoint::wrist, { 0.5, 0.5, 0.5 }).first().path,
        "/leap/right/wrist/x");
    EXPECT_TRUE(engine.currentFrame().right.isPresent);
    EXPECT_EQ(engine.currentFrame().right.wrist, LeapVector3(0.5, 0.5, 0.5));

    // A thumb move leaves the palm at rest, but the left palm has never been sent, so its rest
    // values follow the thumb.
    EXPECT_EQ(moved(LeapHandSelection::left, LeapInputJoint::thumb, { 0.1, 0.2, 0.3 }),
        vectorEvents("/leap/left/thumb", 0.1, 0.2, 0.3)
            + vectorEvents("/leap/left/palm", 0.32, 0.40, 0.54));
    EXPECT_EQ(engine.currentFrame().left.thumb, LeapVector3(0.1, 0.2, 0.3));
}

// A strength has one path and no axes, and unlike the vector joints it brings no palm events with
// it.
TEST_F(InteractiveHandTest, strengthsUseOnlyX)
{
    EXPECT_EQ(moved(LeapHandSelection::right, LeapInputJoint::pinch, { 0.8, 0.1, 0.2 }),
        (QList<PathValue> { { "/leap/right/pinch", 0.8 } }));
    EXPECT_EQ(engine.currentFrame().right.pinch, 0.8);
    EXPECT_EQ(moved(LeapHandSelection::left, LeapInputJoint::grab, { 0.3, 0.9, 0.9 }),
        (QList<PathValue> { { "/leap/left/grab", 0.3 } }));
    EXPECT_EQ(engine.currentFrame().left.grab, 0.3);
    EXPECT_EQ(engine.currentFrame().right.palm, LeapMotionFrameState().right.palm);
}

TEST_F(InteractiveHandTest, orientationSendsItsVectorAndThePalm)
{
    QList<PathValue> expected = vectorEvents("/leap/right/orientation", 0.2, 0.4, 0.6);
    expected += vectorEvents("/leap/right/palm", 0.52, 0.42, 0.54);
    EXPECT_EQ(
        moved(LeapHandSelection::right, LeapInputJoint::orientation, { 0.2, 0.4, 0.6 }), expected);
    EXPECT_EQ(engine.currentFrame().right.orientation, LeapVector3(0.2, 0.4, 0.6));
}

TEST_F(InteractiveHandTest, interactiveAndTrackedMovesShareTheFilter)
{
    engine.parseLeapFrame(R"({"hands":[{"palmPosition":[0,215,0]}]})");
    // Within 0.002 of the tracked values: nothing; beyond: the finer threshold lets it through.
    EXPECT_EQ(moved(LeapHandSelection::right, LeapInputJoint::palm, { 0.501, 0.5, 0.5 }),
        QList<PathValue> {});
    // Only x moved, by 0.003, so the paths carrying x go out and y and z stay silent. The 0.006
    // step used for tracked frames would have dropped this move.
    EXPECT_EQ(moved(LeapHandSelection::right, LeapInputJoint::palm, { 0.503, 0.5, 0.5 }),
        (QList<PathValue> { { "/leap/right/palm/x", 0.503 }, { "/leap/right/palm/xyz", 0.503 },
            { "/leap/right/palm/xy", 0.503 } }));
    // A tracked frame overwrites the move and marks absent hands.
    engine.parseLeapFrame(R"({"hands":[{"type":"left"}]})");
    EXPECT_FALSE(engine.currentFrame().right.isPresent);
}

} // namespace
