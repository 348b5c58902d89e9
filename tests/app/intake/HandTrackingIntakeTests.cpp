// The controller's own hand-tracking engine, fed tracking frames and the test gesture.
#include "IntakeTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The right palm at (x, 215, z) millimetres: height 215 mm is the middle of the tracked space.
QByteArray palmFrame(double x, double z)
{
    return QStringLiteral(R"({"hands":[{"type":"right","palmPosition":[%1,215,%2]}]})")
        .arg(x)
        .arg(z)
        .toUtf8();
}

QList<double> arguments(const OSCCodec::Message &message)
{
    QList<double> values;
    for (const OSCCodec::Value &value : message.arguments)
        values.append(*value.doubleValue());
    return values;
}

// The controller runs its services on private ports; the hand-tracking client looks for a
// service on a port where none listens.
class HandTrackingIntakeTest : public EnglishInterface, public testing::Test {
protected:
    HandTrackingIntakeTest() { qputenv("WIRLOOM_LEAP_PORT", "1"); }
    ~HandTrackingIntakeTest() override { qunsetenv("WIRLOOM_LEAP_PORT"); }

    ConnectionController controller { servicesOnPrivatePorts() };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());

    void useRoutes(QList<ConnectionRoute> routes)
    {
        ConnectionDocument document = documentWith({ target }, std::move(routes));
        document.inputConfig.enableAudio = false;
        document.inputConfig.enableBeatDetector = false;
        document.inputConfig.enableGamepads = false;
        controller.setDocument(document);
    }
    ConnectionRoute palmRoute(LeapAxisSelection axis, const QString &address, OutputValueType type)
    {
        ConnectionRoute route
            = makeRoute(leapSource(LeapHandSelection::any, LeapInputJoint::palm, axis),
                { oscDestination(target, address, type, 0, 1, 0, 100) });
        route.sendRateHz = SendFrequencyHz::hz240;
        return route;
    }
};
} // namespace

TEST_F(HandTrackingIntakeTest, AFramesVectorRoutesReadThatFrame)
{
    useRoutes({ palmRoute(LeapAxisSelection::xyz, "/palm", OutputValueType::vec3f) });
    // Both frames move x, so both send; each must carry its own frame, not the one before.
    controller.leapMotionEngine().parseLeapFrame(palmFrame(-100, 100));
    ASSERT_TRUE(sink.waitForCount(1));
    controller.leapMotionEngine().parseLeapFrame(palmFrame(100, -100));
    ASSERT_TRUE(sink.waitForCount(2));

    const QList<OSCCodec::Message> &sent = sink.settle();
    ASSERT_EQ(sent.size(), 2);
    const QList<double> first = arguments(sent.at(0));
    const QList<double> second = arguments(sent.at(1));
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    EXPECT_NEAR(first.at(0), 25, 1e-3);
    EXPECT_NEAR(first.at(1), 50, 1e-3);
    EXPECT_NEAR(first.at(2), 75, 1e-3);
    EXPECT_NEAR(second.at(0), 75, 1e-3);
    EXPECT_NEAR(second.at(2), 25, 1e-3);
    EXPECT_TRUE(controller.isLeapMotionConnected());
    EXPECT_NEAR(controller.leapFrame().right.palm.x, 0.75, 1e-9);
}

TEST_F(HandTrackingIntakeTest, EnergySaverKeepsTheDrawnHandButRoutesTheNewestFrame)
{
    useRoutes({ palmRoute(LeapAxisSelection::xyz, "/palm", OutputValueType::vec3f) });
    const LeapMotionFrameState drawn = controller.leapFrame();
    controller.setEnergySaverMode(true);

    controller.leapMotionEngine().parseLeapFrame(palmFrame(-100, 100));

    ASSERT_TRUE(sink.waitForCount(1));
    EXPECT_NEAR(arguments(sink.messages().first()).at(0), 25, 1e-3);
    EXPECT_EQ(controller.leapFrame(), drawn);
    EXPECT_FALSE(controller.sensorChannelValues().isEmpty());
}

TEST_F(HandTrackingIntakeTest, TheTestGestureTurnsTheJointOnceAndDrivesItsRoutes)
{
    ConnectionRoute indexX = makeRoute(
        leapSource(LeapHandSelection::left, LeapInputJoint::index, LeapAxisSelection::x),
        { oscDestination(target, "/index/x") });
    indexX.sendRateHz = SendFrequencyHz::hz240;
    useRoutes({ indexX });
    ASSERT_FALSE(controller.isLeapMotionConnected());

    controller.triggerLeapTestGesture(LeapHandSelection::left, LeapInputJoint::index);
    // The gesture starts in a task of its own.
    EXPECT_EQ(controller.leapFrame(), LeapMotionFrameState());

    ASSERT_TRUE(waitUntil([&] {
        const LeapVector3 index = controller.leapFrame().left.index;
        // Its last position is its first one, reached after half a turn away from it.
        return sink.messages().size() > 10 && std::abs(index.x - 0.84) < 1e-9;
    }));
    EXPECT_TRUE(controller.isLeapMotionConnected());
    EXPECT_TRUE(controller.leapFrame().left.isPresent);
    const LeapVector3 index = controller.leapFrame().left.index;
    EXPECT_NEAR(index.y, 0.56, 1e-12);
    EXPECT_NEAR(index.z, 0.45, 1e-12);

    const QList<OSCCodec::Message> &sent = sink.settle(300);
    EXPECT_NEAR(*sent.first().arguments.first().doubleValue(), 0.84, 1e-6);
    double lowest = 1;
    for (const OSCCodec::Message &message : sent)
        lowest = std::min(lowest, *message.arguments.first().doubleValue());
    EXPECT_NEAR(lowest, 0.16, 1e-3) << "the x of the turn spans 0.5 ± 0.34";
}
