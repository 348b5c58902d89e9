// A running controller with its real game-controller engine, driven by an SDL virtual pad.
#include "IntakeTestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {
// A pad SDL lists like a plugged-in one; the test moves it through SDL's virtual-device calls.
class VirtualPad {
public:
    explicit VirtualPad(const char *name)
    {
        SDL_VirtualJoystickDesc description;
        SDL_zero(description);
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index >= 0)
            m_joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad()
    {
        if (!m_joystick)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        }
    }
    bool isValid() const { return m_joystick != nullptr; }
    void setAxis(SDL_GameControllerAxis axis, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(m_joystick, axis, value);
    }

private:
    SDL_Joystick *m_joystick = nullptr;
};

class GamepadIntakeTest : public EnglishInterface, public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("WIRLOOM_LEAP_PORT", "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
        m_sdlStarted = true;
    }
    void TearDown() override
    {
        qunsetenv("WIRLOOM_LEAP_PORT");
        if (m_sdlStarted)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

private:
    bool m_sdlStarted = false;
};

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
    ConnectionRoute otherPad
        = makeRoute(sensorSource(SourceKind::gamepad, "/gamepad/rightTrigger", "DualSense"),
            { oscDestination(target, "/other") });
    ConnectionDocument document = documentWith({ target }, { trigger, otherPad });
    document.inputConfig.enableAudio = false;
    document.inputConfig.enableBeatDetector = false;
    document.inputConfig.enableLeapMotion = false;
    controller.setDocument(document);

    ASSERT_TRUE(waitUntil([&] {
        const auto &pads = controller.connectedGamepads();
        return pads.size() == 1 && pads.first().name == "Wirloom Pro Controller 2";
    }));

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
