// A running controller with its real game-controller engine, driven by an SDL virtual pad.
#include "IntakeTestSupport.h"
#include "VirtualPad.h"

#include <gtest/gtest.h>

namespace {
// Readies the surroundings the test body needs: the port variable is set and SDL is checked before
// any controller is built, because both happen in SetUp.
class GamepadIntakeTest : public EnglishInterface, public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("WIRLOOM_LEAP_PORT", "1");
        // A skip here keeps the test body from running, but TearDown still runs, so the
        // environment variable does not leak into later tests.
        if (!m_sdl.isStarted())
            GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
    }
    void TearDown() override { qunsetenv("WIRLOOM_LEAP_PORT"); }

private:
    SDLGameControllers m_sdl;
};

// Takes the first argument of each message in order of arrival. A message without arguments or
// with one that is not numeric breaks the precondition, since both are dereferenced unchecked.
QList<double> values(const QList<OSCCodec::Message> &messages)
{
    QList<double> list;
    for (const OSCCodec::Message &message : messages)
        list.append(*message.arguments.first().doubleValue());
    return list;
}
} // namespace

TEST_F(GamepadIntakeTest, AVirtualPadDrivesItsRouteAndAHeldTriggerIsSentOnce)
{
    VirtualPad pad("Wirloom Pro Controller 2");
    ASSERT_TRUE(pad.isValid()) << SDL_GetError();
    OSCSink sink;
    const OSCTarget target = localTarget(sink.port());
    ConnectionController controller(servicesOnPrivatePorts());
    ConnectionRoute trigger
        = makeRoute(sensorSource(SourceKind::gamepad, "/gamepad/rightTrigger", "Pro Controller"),
            { oscDestination(target, "/trigger", OutputValueType::float_, 0, 1, 0, 100) });
    // Listens to the same channel but names a device that is not part of the pad's name. The exact
    // lists below would grow by one value if this route fired too.
    ConnectionRoute otherPad
        = makeRoute(sensorSource(SourceKind::gamepad, "/gamepad/rightTrigger", "DualSense"),
            { oscDestination(target, "/other") });
    ConnectionDocument document = documentWith({ target }, { trigger, otherPad });
    document.inputConfig.enableAudio = false;
    document.inputConfig.enableBeatDetector = false;
    document.inputConfig.enableLeapMotion = false;
    controller.setDocument(document);

    // The pad shows up in the controller's list some time after the document is set, so the axis
    // is moved only once it is there.
    ASSERT_TRUE(waitUntil([&] {
        const auto &pads = controller.connectedGamepads();
        return pads.size() == 1 && pads.first().name == "Wirloom Pro Controller 2";
    }));

    // The top of the axis reads as 1 on the channel, and the route's range of 0 to 1 onto 0 to 100
    // turns that into 100.
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_TRUE(sink.waitForCount(1));
    // Held still: the engine forwards the new value once, and nothing follows it.
    EXPECT_EQ(values(sink.settle(400)), QList<double>({ 100 }));
    EXPECT_EQ(sink.messages().first().address, "/trigger");
    EXPECT_EQ(controller.sensorChannelValues().value("/gamepad/rightTrigger"), 1);

    // A virtual trigger spans the whole axis: its lowest value is released.
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    ASSERT_TRUE(sink.waitForCount(2));
    EXPECT_EQ(values(sink.settle(400)), QList<double>({ 100, 0 }));
}
