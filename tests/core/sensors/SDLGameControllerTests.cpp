/*
 * Drives GameControllerEngine through real SDL with virtual pads. One test plugs the pad in first
 * and calls pump() itself, so each batch of events belongs to known inputs; the other never pumps
 * and waits for the running engine to notice pads and presses. Both need SDL's controller support
 * and are skipped without it. The fixture records events and each reported controller list.
 */
#include "SensorTestSupport.h"
#include "VirtualPad.h"
#include "engines/GameControllerEngine.h"

#include <gtest/gtest.h>

namespace {

class SDLGameControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, so the bodies can use engine without a
        // null check.
        if (!sdl.isStarted())
            GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
        engine = std::make_unique<GameControllerEngine>();
        engine->onEvent = [this](const SensorIncomingEvent &event) { events.append(event); };
        engine->onControllersChanged
            = [this](const QList<ConnectedGamepadDescriptor> &list) { lists.append(list); };
    }

    // The events the engine reports once SDL has applied the pad's new state.
    QList<PathValue> pumped()
    {
        // Anything recorded earlier is dropped, so the result is what this one pump() reports.
        events.clear();
        engine->pump();
        return pathValues(events);
    }

    // Declared before the engine, so SDL is started first and shut down only after the engine is
    // destroyed.
    SDLGameControllers sdl;
    std::unique_ptr<GameControllerEngine> engine;
    QList<SensorIncomingEvent> events;
    QList<QList<ConnectedGamepadDescriptor>> lists;
};

TEST_F(SDLGameControllerTest, virtualPadMovesWithTheSystemsSigns)
{
    VirtualPad pad("Wirloom DualSense Test Pad");
    ASSERT_TRUE(pad.isValid()) << SDL_GetError();
    engine->start();
    // last() needs a non-empty list, so this check must stop the test before the reads below.
    ASSERT_FALSE(lists.isEmpty());
    ASSERT_EQ(lists.last().size(), 1);
    EXPECT_EQ(lists.last()[0].name, "Wirloom DualSense Test Pad");
    EXPECT_EQ(lists.last()[0].category, "PlayStation");
    // Takes out whatever the first pump sends, so later results hold only the changes made here.
    pumped();

    // SDL's y grows downwards: a stick pushed up reads positive here.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/leftStick/x", 1 }, { "/gamepad/leftStick/y", 1 } }));

    // 16384 is half the travel: left gives -0.5 in x, and down gives -0.5 in y because the sign is
    // flipped.
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, -16384);
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    EXPECT_EQ(pumped(),
        (QList<PathValue> {
            { "/gamepad/rightStick/x", -0.5 }, { "/gamepad/rightStick/y", -0.5 } }));

    // Up and left are separate SDL buttons but arrive as one pad with y 1 and x -1, x first
    // although up was pressed first. Start sends nothing.
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.setButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_Y, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/rightTrigger", 1 }, { "/gamepad/buttonSouth", 1 },
            { "/gamepad/buttonNorth", 1 }, { "/gamepad/leftShoulder", 1 },
            { "/gamepad/dpad/x", -1 }, { "/gamepad/dpad/y", 1 } }));

    // The other buttons are still held and are not sent again; only the change goes out.
    pad.setButton(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(pumped(), (QList<PathValue> { { "/gamepad/buttonSouth", 0 } }));
    for (const auto &event : events) {
        EXPECT_EQ(event.kind, SourceKind::gamepad);
        // The id is the controller category, while the name is the pad's own.
        EXPECT_EQ(event.deviceID, "PlayStation");
        EXPECT_EQ(event.deviceName, "Wirloom DualSense Test Pad");
    }
}

TEST_F(SDLGameControllerTest, padsPluggedAndUnpluggedWhileRunningUpdateTheList)
{
    engine->start();
    ASSERT_FALSE(lists.isEmpty());
    // Starting without pads still reports a list, an empty one, which also makes last() valid in
    // the waits below.
    EXPECT_TRUE(lists.last().isEmpty());

    VirtualPad first("Wirloom Test Pad One");
    ASSERT_TRUE(first.isValid()) << SDL_GetError();
    ASSERT_TRUE(waitUntil([&] { return lists.last().size() == 1; }));
    VirtualPad second("Wirloom Test Pad Two");
    ASSERT_TRUE(second.isValid()) << SDL_GetError();
    ASSERT_TRUE(waitUntil([&] { return lists.last().size() == 2; }));
    // The wait above ends as soon as two pads are listed; the extra time lets a late duplicate
    // show up.
    runEventLoopFor(100);
    EXPECT_EQ(lists.last().size(), 2) << "each pad is listed once";

    first.unplug();
    ASSERT_TRUE(waitUntil([&] { return lists.last().size() == 1; }));
    EXPECT_EQ(lists.last()[0].name, "Wirloom Test Pad Two");

    // The pad plugged while running reports without a restart.
    events.clear();
    // No earlier event may remain, because the wait ends at the first one recorded.
    second.setButton(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(pathValues(events), (QList<PathValue> { { "/gamepad/buttonEast", 1 } }));

    second.unplug();
    ASSERT_TRUE(waitUntil([&] { return lists.last().isEmpty(); }));
}

} // namespace
