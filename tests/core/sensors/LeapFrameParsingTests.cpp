/*
 * Feeds JSON frames to parseLeapFrame and checks the events, the frame callback and the stored
 * pose. A usable frame maps millimetres into 0...1, updates the hands it lists, marks the others
 * absent, sends the channels that moved far enough and reports the frame last. An unusable frame
 * is dropped whole, while a bad member inside a usable one is skipped alone. Pose and filter live
 * in the engine, so consecutive frames in a test build on each other.
 */
#include "SensorTestSupport.h"
#include "engines/LeapMotionEngine.h"

#include <gtest/gtest.h>

namespace {

// An engine that is never started: frames are handed to it directly.
class LeapFrameParsingTest : public testing::Test {
protected:
    LeapFrameParsingTest()
    {
        // Both callbacks also write to one shared log, because two separate lists could not show
        // whether an event came before or after its frame.
        engine.onEvent = [this](const SensorIncomingEvent &event) {
            events.append(event);
            log.append(QStringLiteral("event"));
        };
        engine.onFrameChanged = [this](const LeapMotionFrameState &frame) {
            frames.append(frame);
            log.append(QStringLiteral("frame"));
        };
    }

    // The events of one frame.
    QList<PathValue> parsed(const QByteArray &json)
    {
        // Only events is reset; frames and log run on through the test, so a test that counts
        // frames after several calls clears them itself.
        events.clear();
        engine.parseLeapFrame(json);
        return pathValues(events);
    }

    // These read the engine's current pose on each call. A test that needs the pose from before a
    // frame copies it into a LeapHandState first.
    const LeapHandState &right() const { return engine.currentFrame().right; }
    const LeapHandState &left() const { return engine.currentFrame().left; }

    LeapMotionEngine engine { QUrl() };
    QList<SensorIncomingEvent> events;
    QList<LeapMotionFrameState> frames;
    QStringList log;
};

QList<PathValue> vectorEvents(const QString &prefix, double x, double y, double z)
{
    return { { prefix + "/x", x }, { prefix + "/y", y }, { prefix + "/z", z },
        { prefix + "/xyz", x }, { prefix + "/xy", x } };
}

// The cases fit x = (mm + 200) / 400, y = (mm - 40) / 350 and z = (mm + 200) / 400, each limited
// to 0...1. For example, -100 gives 0.25, 127.5 gives 87.5 / 350 = 0.25, and 100 gives 0.75; -250
// falls below the range and is held at 0. A fourth array element is ignored.
TEST_F(LeapFrameParsingTest, palmMillimetresMapToTheNormalisedSpace)
{
    struct Case {
        const char *palm;
        LeapVector3 expected;
    };
    const Case cases[] = {
        { "[0, 215, 0]", { 0.5, 0.5, 0.5 } },
        { "[-250, 20, 260]", { 0, 0, 1 } },
        { "[200, 390, -200, 77]", { 1, 1, 0 } },
        { "[-100, 127.5, 100]", { 0.25, 0.25, 0.75 } },
    };
    for (const auto &c : cases) {
        engine.parseLeapFrame(QByteArray(R"({"hands":[{"palmPosition":)") + c.palm + "}]}");
        EXPECT_EQ(right().palm, c.expected) << c.palm;
    }
}

TEST_F(LeapFrameParsingTest, aHandEmitsItsChannelsBeforeTheFrame)
{
    const QList<PathValue> events = parsed(R"({"hands":[{"type":"right",
        "palmPosition":[0,215,0],"wrist":[-100,127.5,100],"pinchStrength":0.25,"grabStrength":0.75,
        "palmNormal":[0,-1,0],"direction":[0,0,-1]}]})");
    // The order is fixed: palm, wrist, pinch, grab, roll, orientation. The values are first-time
    // sends, so even the roll of 0 goes out.
    QList<PathValue> expected = vectorEvents("/leap/right/palm", 0.5, 0.5, 0.5);
    expected += vectorEvents("/leap/right/wrist", 0.25, 0.25, 0.75);
    expected += { { "/leap/right/pinch", 0.25 }, { "/leap/right/grab", 0.75 },
        { "/leap/right/roll", 0 } };
    expected += vectorEvents("/leap/right/orientation", 0.5, 0.5, 0.5);
    EXPECT_EQ(events, expected);
    ASSERT_EQ(frames.size(), 1);
    // The frame is the last entry and the only one of its kind, so a listener to it can rely on
    // the hand's events having been delivered.
    EXPECT_EQ(log.last(), "frame");
    EXPECT_EQ(log.count("frame"), 1);
    EXPECT_TRUE(right().isPresent);
    EXPECT_FALSE(left().isPresent);
    for (const auto &event : this->events) {
        EXPECT_EQ(event.kind, SourceKind::leapMotion);
        EXPECT_EQ(event.deviceID, "Leap Motion");
        EXPECT_EQ(event.deviceName, "Leap Motion");
    }
}

// x and z run against the palm normal, so a component of 0 gives 0.5, -1 gives 1 and 1 gives 0. y
// follows the direction's x, where 0 gives 0.5 and 1 gives 1. The roll is the normal's x.
TEST_F(LeapFrameParsingTest, orientationComesFromTheNormalAndTheDirection)
{
    engine.parseLeapFrame(R"({"hands":[{"palmNormal":[-1,0,1]}]})");
    EXPECT_EQ(right().orientation.x, 1);
    EXPECT_EQ(right().orientation.y, 0.5) << "without a direction y stays";
    EXPECT_EQ(right().orientation.z, 0);
    EXPECT_EQ(pathValues(events).first(), (PathValue { "/leap/right/roll", -1 }));

    // The roll is sent as received, neither mapped nor limited.
    EXPECT_EQ(parsed(R"({"hands":[{"palmNormal":[-3,0,1],"direction":[1,0,0]}]})").first(),
        (PathValue { "/leap/right/roll", -3 }));
    EXPECT_EQ(right().orientation, LeapVector3(1, 1, 0));

    // A direction without a usable normal changes nothing.
    parsed(R"({"hands":[{"direction":[-1,0,0]}]})");
    // Had the direction been applied without a normal, its x of -1 would have pulled y down from
    // the 1 left by the previous frame.
    EXPECT_EQ(right().orientation.y, 1);
}

// The side is left only if the type equals "left" in any letter case; a missing, mistyped or
// unknown type means right.
TEST_F(LeapFrameParsingTest, handSideComesFromItsType)
{
    engine.parseLeapFrame(R"({"hands":[{"type":"LEFT","pinchStrength":0.5}]})");
    EXPECT_EQ(left().pinch, 0.5);
    EXPECT_TRUE(left().isPresent);
    EXPECT_FALSE(right().isPresent);

    // Each entry brings its own trailing comma, so the empty one yields a hand with no type member
    // at all. The left hand seen in the first frame must also turn absent again.
    for (const char *type : { R"("type":"Right",)", "", R"("type":true,)", R"("type":"lefty",)" }) {
        engine.parseLeapFrame(QByteArray(R"({"hands":[{)") + type + R"("grabStrength":0.5}]})");
        EXPECT_TRUE(right().isPresent) << type;
        EXPECT_FALSE(left().isPresent) << type;
    }
}

// Both entries write to the same hand: the second has no palm, so the first one's stays, and its
// pinch of 0.9 replaces 0.2.
TEST_F(LeapFrameParsingTest, twoHandsOfOneSideMergeInOrder)
{
    engine.parseLeapFrame(R"({"hands":[
        {"type":"right","palmPosition":[0,215,0],"pinchStrength":0.2},
        {"type":"right","pinchStrength":0.9}]})");
    EXPECT_EQ(right().palm, LeapVector3(0.5, 0.5, 0.5));
    EXPECT_EQ(right().pinch, 0.9);
}

// The limit applies to the event as well as the stored value, unlike the roll, which is sent raw.
TEST_F(LeapFrameParsingTest, strengthsAreLimited)
{
    EXPECT_EQ(parsed(R"({"hands":[{"pinchStrength":1.7,"grabStrength":-2}]})"),
        (QList<PathValue> { { "/leap/right/pinch", 1 }, { "/leap/right/grab", 0 } }));
    EXPECT_EQ(right().pinch, 1);
    EXPECT_EQ(right().grab, 0);
}

TEST_F(LeapFrameParsingTest, pointablesMoveTheFingerTheyName)
{
    struct Case {
        const char *pointable;
        LeapInputJoint moved; // palm: nothing moves
    };
    // Types 0 to 4 run from thumb to pinky. A type that is missing or not a number counts as the
    // index finger, while a number outside that range moves nothing. The stabilized tip is
    // preferred over the raw one.
    const Case cases[] = {
        { R"({"type":0,"tipPosition":[0,215,0]})", LeapInputJoint::thumb },
        { R"({"type":3,"tipPosition":[0,215,0]})", LeapInputJoint::ring },
        { R"({"type":4,"stabilizedTipPosition":[0,215,0]})", LeapInputJoint::pinky },
        { R"({"tipPosition":[0,215,0]})", LeapInputJoint::index },
        { R"({"type":"2","tipPosition":[0,215,0]})", LeapInputJoint::index },
        { R"({"type":5,"tipPosition":[0,215,0]})", LeapInputJoint::palm },
        { R"({"type":-1,"tipPosition":[0,215,0]})", LeapInputJoint::palm },
        // A short preferred tip is not made up for by the raw one.
        { R"({"type":2,"stabilizedTipPosition":[0,215],"tipPosition":[0,215,0]})",
            LeapInputJoint::palm },
        // A preferred tip that is not all numbers does not count: the raw one is used.
        { R"({"type":2,"stabilizedTipPosition":[0,true,0],"tipPosition":[0,215,0]})",
            LeapInputJoint::middle },
        { R"({"type":2})", LeapInputJoint::palm },
    };
    for (const auto &c : cases) {
        // A new engine for each case keeps a finger moved by one case from hiding a failure in the
        // next.
        LeapMotionEngine fresh { QUrl() };
        const LeapHandState before = fresh.currentFrame().right;
        // The hand has no id, so it accepts a pointable whatever its handId.
        fresh.parseLeapFrame(QByteArray(R"({"hands":[{}],"pointables":[)") + c.pointable + "]}");
        LeapHandState expected = before;
        expected.isPresent = true;
        // Presence comes from the hand entry itself, so it is expected even where the pointable is
        // ignored.
        if (c.moved != LeapInputJoint::palm)
            expected.setVector(c.moved, { 0.5, 0.5, 0.5 });
        EXPECT_EQ(fresh.currentFrame().right, expected) << c.pointable;
    }
}

// A pointable is skipped only when both it and the hand carry an id and the two differ. The middle
// tip has no handId and therefore reaches both sides; its [-200,40,-200] is the low corner of the
// mapped range, (0, 0, 0).
TEST_F(LeapFrameParsingTest, pointablesFollowTheirHandIdentity)
{
    engine.parseLeapFrame(R"({"hands":[
        {"type":"right","id":7},{"type":"left","id":8},{"type":"left"}],
        "pointables":[{"type":1,"handId":7,"tipPosition":[0,215,0]},
                      {"type":2,"tipPosition":[-200,40,-200]}]})");
    EXPECT_EQ(right().index, LeapVector3(0.5, 0.5, 0.5));
    EXPECT_EQ(right().middle, LeapVector3(0, 0, 0));
    // The left hand with identity 8 skips the pointable of hand 7; the left hand without an
    // identity takes it.
    EXPECT_EQ(left().index, LeapVector3(0.5, 0.5, 0.5));
    EXPECT_EQ(left().middle, LeapVector3(0, 0, 0));

    // With ids 8 and 7 nothing matches, and being the only hand in the frame does not help: the
    // index keeps its rest position.
    LeapMotionEngine other { QUrl() };
    other.parseLeapFrame(R"({"hands":[{"id":8}],
        "pointables":[{"type":1,"handId":7,"tipPosition":[0,215,0]}]})");
    EXPECT_EQ(other.currentFrame().right.index, LeapMotionFrameState().right.index);
}

TEST_F(LeapFrameParsingTest, palmVectorEventsCarryXAndOnlyMovedAxesAreSent)
{
    // Primes the filter with 0.5 on each axis. In the next frame y rises to (250 - 40) / 350 =
    // 0.6, and since xyz and xy carry x, they stay silent too.
    parsed(R"({"hands":[{"palmPosition":[0,215,0]}]})");
    EXPECT_EQ(parsed(R"({"hands":[{"palmPosition":[0,250,0]}]})"),
        (QList<PathValue> { { "/leap/right/palm/y", 0.6 } }));
    // Below 0.006 of the last forwarded value nothing is sent, and the frame still follows.
    EXPECT_EQ(parsed(R"({"hands":[{"palmPosition":[1,250,0]}]})"), QList<PathValue> {});
    // One millimetre is 1 / 400 = 0.0025, too small to send but still stored in the pose.
    EXPECT_EQ(right().palm.x, 0.5025);
}

TEST_F(LeapFrameParsingTest, anEmptyHandListMarksBothHandsAbsentAndKeepsTheirPose)
{
    engine.parseLeapFrame(R"({"hands":[{"type":"left","palmPosition":[0,215,0]},{}]})");
    // Drops the frame reported by the setup call, so the count below belongs to the empty hand
    // list, which is a usable frame and is reported.
    frames.clear();
    engine.parseLeapFrame(R"({"hands":[]})");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_FALSE(right().isPresent);
    EXPECT_FALSE(left().isPresent);
    EXPECT_EQ(left().palm, LeapVector3(0.5, 0.5, 0.5));
}

// Most of these hold a valid palm or pointable next to the fault, so an engine that applied
// entries before checking the whole frame would show a changed pose.
TEST_F(LeapFrameParsingTest, unusableFramesChangeNothing)
{
    // Appended to a valid frame, this padding makes it longer than maxFrameBytes, so size alone is
    // the reason for refusal.
    const QByteArray hugePadding(LeapMotionEngine::maxFrameBytes, ' ');
    QByteArray manyHands = R"({"hands":[{})";
    // Starts from one hand and adds the maximum, which gives exactly one too many; the pointables
    // below are built the same way.
    for (int i = 0; i < LeapMotionEngine::maxHandsPerFrame; ++i)
        manyHands += ",{}";
    manyHands += "]}";
    QByteArray manyPointables = R"({"hands":[{}],"pointables":[{"tipPosition":[0,215,0]})";
    for (int i = 0; i < LeapMotionEngine::maxPointablesPerFrame; ++i)
        manyPointables += R"(,{"tipPosition":[0,215,0]})";
    manyPointables += "]}";
    // 100000 nested arrays: the call has to return normally from them, with nothing reported.
    const QByteArray deepNesting = QByteArray(100000, '[') + QByteArray(100000, ']');

    // A non-object among the hands rejects the frame, and so does a number beyond the range of
    // double, even in a member the engine has no use for.
    const QList<QByteArray> frames {
        "",
        "not json",
        R"({"hands":[{"palmPosition":[0,215,0]}])",
        R"({"hands":[{"palmPosition":[0,215,0]}]}trailing)",
        R"([{"hands":[]}])",
        R"({"pointables":[]})",
        R"({"hands":{"right":{}}})",
        R"({"hands":[{"palmPosition":[0,215,0]}, 3]})",
        R"({"hands":[{"palmPosition":[0,215,0]}, null]})",
        R"({"hands":[{"palmPosition":[0,215,0]}],"x":1e999})",
        "\xff\xfe{\"hands\":[]}",
        R"({"hands":[{"palmPosition":[0,215,0]}]})" + hugePadding,
        manyHands,
        manyPointables,
        deepNesting,
    };
    const LeapMotionFrameState before = engine.currentFrame();
    // The cases share one engine and one earlier pose, which works because none of them may change
    // anything. Messages show the first 80 bytes, since some frames are very long.
    for (const auto &frame : frames) {
        events.clear();
        this->frames.clear();
        engine.parseLeapFrame(frame);
        EXPECT_TRUE(events.isEmpty()) << frame.left(80).toStdString();
        EXPECT_TRUE(this->frames.isEmpty()) << frame.left(80).toStdString();
        EXPECT_EQ(engine.currentFrame(), before) << frame.left(80).toStdString();
    }
}

TEST_F(LeapFrameParsingTest, mistypedMembersAreSkippedOneByOne)
{
    const LeapHandState before = right();
    engine.parseLeapFrame(R"({"hands":[{
        "palmPosition":[true,215,0], "wrist":[0,"215",0], "pinchStrength":true,
        "grabStrength":"0.5", "palmNormal":[0,null,0], "id":"7"}],
        "pointables":{"type":1}})");
    // One wrong element discards its whole vector, and neither true nor "0.5" is converted to a
    // number. The hand entry is still an object, so presence changes, which sends no event of its
    // own.
    LeapHandState expected = before;
    expected.isPresent = true;
    EXPECT_EQ(right(), expected);
    EXPECT_TRUE(events.isEmpty());

    // Pointables that are not all objects are left out, the hands still count.
    engine.parseLeapFrame(R"({"hands":[{"pinchStrength":0.5}],
        "pointables":[{"type":1,"tipPosition":[0,215,0]}, 1]})");
    EXPECT_EQ(right().pinch, 0.5);
    EXPECT_EQ(right().index, before.index);
}

// These values are huge but finite, so the frame is accepted, unlike one with 1e999. Positions end
// at the limits: 1e308 gives 1 and -1e308 gives 0. Orientation runs the other way, and the roll
// keeps the full value.
TEST_F(LeapFrameParsingTest, hugeNumbersStayInRange)
{
    engine.parseLeapFrame(
        R"({"hands":[{"palmPosition":[1e308,-1e308,1.7976931348623157e308],
            "palmNormal":[1.7976931348623157e308,0,-1e308]}]})");
    EXPECT_EQ(right().palm, LeapVector3(1, 0, 1));
    EXPECT_EQ(right().orientation.x, 0);
    EXPECT_EQ(right().orientation.z, 1);
    EXPECT_EQ(pathValues(events).contains(PathValue { "/leap/right/roll", 1.7976931348623157e308 }),
        true);
}

} // namespace
