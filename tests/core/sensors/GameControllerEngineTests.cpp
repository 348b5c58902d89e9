/*
 * Drives the game-controller engine by hand through a fake platform: a test changes the fake, the
 * change waits there as a notice, and a pump makes the engine fetch the notices and call back into
 * the fixture's recorders. The fake queues a movement just for a controller the engine has
 * configured, so a test starts the engine before moving anything. Values then pass a change filter
 * whose memory carries over from one pump to the next, so the order of steps inside a test
 * matters. The family classification at the end needs no engine.
 */
#include "FakeGameControllerBackend.h"
#include "SensorTestSupport.h"
#include "engines/GameControllerEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPad = 11;
constexpr int kOtherPad = 12;

// Pads built here differ in their id alone, so two of them fall into the same family, which the
// test of the shared filter relies on.
GameControllerInfo xboxPad(int id)
{
    return { id, QStringLiteral("Xbox Wireless Controller"), QStringLiteral("Xbox One"), 0.7f };
}

// An engine on a fake platform, recording what it reports.
class GameControllerEngineTest : public testing::Test {
protected:
    // The engine takes over the backend, so its address is kept before the move. The engine is not
    // started here, which lets a test choose whether a pad is present before the start or arrives
    // later.
    GameControllerEngineTest()
    {
        auto backend = std::make_unique<FakeGameControllerBackend>();
        platform = backend.get();
        engine = std::make_unique<GameControllerEngine>(std::move(backend));
        engine->onEvent = [this](const SensorIncomingEvent &event) { events.append(event); };
        engine->onControllersChanged
            = [this](const QList<ConnectedGamepadDescriptor> &list) { lists.append(list); };
    }

    // The events reported by the next pump.
    QList<PathValue> pumped()
    {
        // Drops what earlier pumps left, so the result belongs to this pump. The recorded lists
        // stay; tests that count them clear them themselves.
        events.clear();
        engine->pump();
        return pathValues(events);
    }

    // Not owned: it points to the backend handed to the engine and must not be used after the
    // engine is gone.
    FakeGameControllerBackend *platform = nullptr;
    std::unique_ptr<GameControllerEngine> engine;
    QList<SensorIncomingEvent> events;
    // One entry per report, so the size counts the reports and the last entry is the newest state.
    QList<QList<ConnectedGamepadDescriptor>> lists;
};

TEST_F(GameControllerEngineTest, stickFullyRightSendsBothAxesAndExtremesAlwaysPass)
{
    platform->plug(xboxPad(kPad));
    engine->start();

    // Just x is set. The engine reads both axes of the stick and the fake answers 0 for an axis
    // without a value, hence the y event.
    platform->move(kPad, GamepadElement::leftThumbstick, { { GamepadAxis::leftStickX, 1.0f } });
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/leftStick/x", 1 }, { "/gamepad/leftStick/y", 0 } }));

    // Every later change of y re-sends x, since exact 1 always passes.
    platform->move(kPad, GamepadElement::leftThumbstick, { { GamepadAxis::leftStickY, 0.5f } });
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/leftStick/x", 1 }, { "/gamepad/leftStick/y", 0.5 } }));

    // A tremble of y below the threshold sends only the exact x.
    platform->move(kPad, GamepadElement::leftThumbstick, { { GamepadAxis::leftStickY, 0.503f } });
    // y went from 0.5 to 0.503, a step of 0.003, while x still stands at exactly 1.
    EXPECT_EQ(pumped(), (QList<PathValue> { { "/gamepad/leftStick/x", 1 } }));
}

TEST_F(GameControllerEngineTest, eachElementReportsOnItsOwnPaths)
{
    struct Case {
        GamepadElement element;
        GamepadAxis axis;
        QList<PathValue> expected;
    };
    // 0.25 is exact as a float and as a double, so it can be compared for equality. Where an
    // element has two axes, the one not moved shows up as 0. The last row changes a real axis
    // under the kind "other" and expects silence.
    const QList<Case> cases {
        { GamepadElement::rightThumbstick, GamepadAxis::rightStickY,
            { { "/gamepad/rightStick/x", 0 }, { "/gamepad/rightStick/y", 0.25 } } },
        { GamepadElement::leftTrigger, GamepadAxis::leftTrigger,
            { { "/gamepad/leftTrigger", 0.25 } } },
        { GamepadElement::rightTrigger, GamepadAxis::rightTrigger,
            { { "/gamepad/rightTrigger", 0.25 } } },
        { GamepadElement::leftShoulder, GamepadAxis::leftShoulder,
            { { "/gamepad/leftShoulder", 0.25 } } },
        { GamepadElement::rightShoulder, GamepadAxis::rightShoulder,
            { { "/gamepad/rightShoulder", 0.25 } } },
        { GamepadElement::buttonA, GamepadAxis::buttonA, { { "/gamepad/buttonSouth", 0.25 } } },
        { GamepadElement::buttonB, GamepadAxis::buttonB, { { "/gamepad/buttonEast", 0.25 } } },
        { GamepadElement::buttonX, GamepadAxis::buttonX, { { "/gamepad/buttonWest", 0.25 } } },
        { GamepadElement::buttonY, GamepadAxis::buttonY, { { "/gamepad/buttonNorth", 0.25 } } },
        { GamepadElement::dpad, GamepadAxis::dpadY,
            { { "/gamepad/dpad/x", 0 }, { "/gamepad/dpad/y", 0.25 } } },
        { GamepadElement::other, GamepadAxis::buttonA, {} },
    };
    platform->plug(xboxPad(kPad));
    engine->start();
    for (const auto &c : cases) {
        platform->move(kPad, c.element, { { c.axis, 0.25f } });
        EXPECT_EQ(pumped(), c.expected) << int(c.element);
        // Puts the axis back to 0 in the fake. The notice this queues is drained by the next
        // case's pump, and being of the kind "other" it adds no events there.
        platform->move(kPad, GamepadElement::other, { { c.axis, 0.0f } });
    }
}

TEST_F(GameControllerEngineTest, eventsCarryTheFamilyAndTheVendorName)
{
    platform->plug(xboxPad(kPad));
    engine->start();
    platform->move(kPad, GamepadElement::buttonA, { { GamepadAxis::buttonA, 1.0f } });
    engine->pump();
    ASSERT_EQ(events.size(), 1);
    // The family is "Xbox", not the product category "Xbox One" the pad was made with.
    EXPECT_EQ(events[0],
        (SensorIncomingEvent { SourceKind::gamepad, "Xbox", "Xbox Wireless Controller",
            "/gamepad/buttonSouth", 1.0 }));
}

TEST_F(GameControllerEngineTest, controllersOfOneFamilyShareTheFilter)
{
    platform->plug(xboxPad(kPad));
    platform->plug(xboxPad(kOtherPad));
    engine->start();
    platform->move(kPad, GamepadElement::leftTrigger, { { GamepadAxis::leftTrigger, 0.5f } });
    EXPECT_EQ(pumped(), (QList<PathValue> { { "/gamepad/leftTrigger", 0.5 } }));
    // This pad has sent nothing yet, but its 0.5 equals the last value sent for its family on this
    // path, so it counts as no change. An exact 1 would not show this, since it passes regardless.
    platform->move(kOtherPad, GamepadElement::leftTrigger, { { GamepadAxis::leftTrigger, 0.5f } });
    EXPECT_EQ(pumped(), QList<PathValue> {});
}

TEST_F(GameControllerEngineTest, motionSendsPitchThenRollClampedWithItsOwnThreshold)
{
    platform->plug(xboxPad(kPad));
    engine->start();
    platform->tilt(kPad, { 0.25, -0.9, -1.4 });
    // Pitch comes from z, clamped from -1.4 to -1, and roll from x; y has no path of its own.
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/gyro/pitch", -1 }, { "/gamepad/gyro/roll", 0.25 } }));
    // 0.01 is a move for a stick but not for a tilt; -1 is no exception to the threshold.
    platform->tilt(kPad, { 0.26, -0.9, -1.4 });
    EXPECT_EQ(pumped(), QList<PathValue> {});
    // Roll is measured against the last value sent, 0.25, not against the swallowed 0.26: the step
    // is 0.02 and passes, where another 0.01 would not.
    platform->tilt(kPad, { 0.27, -0.9, -0.5 });
    EXPECT_EQ(pumped(),
        (QList<PathValue> { { "/gamepad/gyro/pitch", -0.5 }, { "/gamepad/gyro/roll", 0.27 } }));
}

TEST_F(GameControllerEngineTest, listsControllersWithNameFamilyAndBattery)
{
    platform->plug(xboxPad(kPad));
    // A pad without a vendor name or a battery reading: the name falls back to "Gamepad" and the
    // battery stays absent.
    platform->plug({ kOtherPad, std::nullopt, QString(), std::nullopt });
    engine->start();
    // Starting reports both pads in a single list, without a pump.
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0],
        (QList<ConnectedGamepadDescriptor> {
            { "Xbox Wireless Controller", "Xbox Wireless Controller", "Xbox", 0.7f },
            { "Gamepad", "Gamepad", "Gamepad", std::nullopt } }));
}

TEST_F(GameControllerEngineTest, everyRefreshReportsAlsoAnEmptyList)
{
    engine->start();
    engine->refreshControllers();
    // One empty list comes from the start, the other from the refresh.
    EXPECT_EQ(lists, (QList<QList<ConnectedGamepadDescriptor>> { {}, {} }));
}

TEST_F(GameControllerEngineTest, controllersComingAndGoingWhileRunningAreListedOnce)
{
    engine->start();
    // The start has already reported an empty list; without this the counts below would be off by
    // one.
    lists.clear();

    platform->plug(xboxPad(kPad));
    engine->pump();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.last().size(), 1);
    EXPECT_EQ(platform->configureCount(kPad), 1);

    // The platform announcing a controller already configured adds nothing.
    platform->announce(kPad);
    engine->pump();
    EXPECT_EQ(lists.size(), 1);
    EXPECT_EQ(platform->configureCount(kPad), 1);

    platform->plug(xboxPad(kOtherPad));
    engine->pump();
    EXPECT_EQ(lists.last().size(), 2);

    platform->unplug(kPad);
    engine->pump();
    EXPECT_EQ(lists.last().size(), 1);
    // The fake forgot the pad's configuration when it was unplugged, so this move queues no
    // notice.
    platform->move(kPad, GamepadElement::buttonA, { { GamepadAxis::buttonA, 1.0f } });
    EXPECT_EQ(pumped(), QList<PathValue> {});
}

TEST_F(GameControllerEngineTest, repeatedStartsConfigureAndRefreshOncePerConnection)
{
    engine->start();
    engine->start();
    engine->start();
    lists.clear();

    platform->plug(xboxPad(kPad));
    engine->pump();
    EXPECT_EQ(platform->configureCount(kPad), 1);
    EXPECT_EQ(lists.size(), 1);
    platform->move(kPad, GamepadElement::buttonB, { { GamepadAxis::buttonB, 1.0f } });
    // An exact 1 passes the filter even when repeated, so a movement handled twice would show up
    // as two events.
    EXPECT_EQ(pumped(), (QList<PathValue> { { "/gamepad/buttonEast", 1 } }));
}

TEST_F(GameControllerEngineTest, afterStopConfiguredControllersKeepReportingAndNewOnesWait)
{
    platform->plug(xboxPad(kPad));
    engine->start();
    engine->stop();
    lists.clear();

    platform->move(kPad, GamepadElement::buttonY, { { GamepadAxis::buttonY, 1.0f } });
    EXPECT_EQ(pumped(), (QList<PathValue> { { "/gamepad/buttonNorth", 1 } }));

    platform->plug(xboxPad(kOtherPad));
    // This pump drains the new pad's connected notice without acting on it.
    engine->pump();
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_EQ(platform->configureCount(kOtherPad), 0);

    engine->start();
    // The start configures the waiting pad at once, with no further pump, although its notice is
    // already spent.
    EXPECT_EQ(platform->configureCount(kOtherPad), 1);
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.last().size(), 2);
}

TEST_F(GameControllerEngineTest, filterMemorySurvivesStopAndStart)
{
    platform->plug(xboxPad(kPad));
    engine->start();
    platform->move(kPad, GamepadElement::leftTrigger, { { GamepadAxis::leftTrigger, 0.4f } });
    engine->pump();
    engine->stop();
    engine->start();
    platform->move(kPad, GamepadElement::leftTrigger, { { GamepadAxis::leftTrigger, 0.401f } });
    // The step from 0.4 to 0.401 is too small to send. A filter emptied by the restart would have
    // let it through as a first value.
    EXPECT_EQ(pumped(), QList<PathValue> {});
}

TEST(GameControllerEngine, classifiesFamiliesByTheFirstWordFound)
{
    struct Case {
        const char *vendorName;
        const char *productCategory;
        const char *family;
        const char *symbol;
    };
    // The rows cover a match regardless of case, a match found just in the product category, a
    // name with words of two families, where PlayStation wins over Xbox, and names with no known
    // word, which end as "Gamepad". PlayStation and "Gamepad" share a symbol, so the family is
    // checked separately.
    const Case cases[] = {
        { "DUALSENSE Wireless Controller", "", "PlayStation", "gamecontroller.fill" },
        { "Wireless Controller", "DualShock 4", "PlayStation", "gamecontroller.fill" },
        { "Sony Xbox hybrid", "", "PlayStation", "gamecontroller.fill" },
        { "Xbox Wireless Controller", "", "Xbox", "xbox.logo" },
        { "Controller", "Microsoft", "Xbox", "xbox.logo" },
        { "Nintendo Switch Pro Controller", "", "Switch", "gamecontroller" },
        { "Pro Controller", "", "Switch", "gamecontroller" },
        { "Joy-Con (L)", "", "Switch", "gamecontroller" },
        { "Gamepad", "", "Gamepad", "gamecontroller.fill" },
        { "8BitDo", "Generic", "Gamepad", "gamecontroller.fill" },
    };
    for (const auto &c : cases) {
        const QString family
            = GameControllerEngine::classifyCategory(c.vendorName, c.productCategory);
        EXPECT_EQ(family, c.family) << c.vendorName;
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(
            (ConnectedGamepadDescriptor { c.vendorName, c.vendorName, family, {} }.sfSymbol()),
            c.symbol)
            << c.vendorName;
    }
}

} // namespace
