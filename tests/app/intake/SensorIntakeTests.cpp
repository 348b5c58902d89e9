/*
 * Checks what a controller does with a sensor event, from the gates that drop it to the messages
 * that leave. Events are handed directly to the controller, and three results are compared: the
 * live channel values, the learned source and the messages at a sink. The cases cover switched-off
 * modules, unusable numbers, matching of devices, paths and hands, solo and paused routing, and
 * learning. Most tests share one controller across several steps, so the order of the events and
 * of the cases can matter to the expected result.
 */
#include "IntakeTestSupport.h"
#include "model/SensorCatalog.h"

#include <gtest/gtest.h>

namespace {
// Turns off one module and leaves the others at their defaults, so a dropped event can be put down
// to that one switch. A kind without a case here gets the unchanged defaults.
InputSourcesConfiguration inputWithout(SourceKind kind)
{
    InputSourcesConfiguration input;
    switch (kind) {
    case SourceKind::gamepad:
        input.enableGamepads = false;
        break;
    case SourceKind::leapMotion:
        input.enableLeapMotion = false;
        break;
    case SourceKind::mediaPipe:
        input.enableMediaPipe = false;
        break;
    case SourceKind::audio:
        input.enableAudio = false;
        break;
    case SourceKind::beatDetector:
        input.enableBeatDetector = false;
        break;
    default:
        break;
    }
    return input;
}
} // namespace

// Runs each case with a fresh controller and sink, so no live value or learned source carries over
// from the case before.
TEST(SensorIntakeGates, AnEventOfASwitchedOffModuleIsDroppedEntirely)
{
    Localization::setCurrent(AppLanguage::en);
    // Set before the loop because the cases with services build controllers that run their
    // engines.
    qputenv("WIRLOOM_LEAP_PORT", "1");
    const struct {
        SourceKind kind;
        const char *path;
        bool withServices;
        bool dropped;
    } cases[] = {
        { SourceKind::gamepad, "/gamepad/rightTrigger", false, true },
        { SourceKind::leapMotion, "/leap/right/pinch", false, true },
        { SourceKind::mediaPipe, "/mediapipe/face/mouthOpen", false, true },
        // The audio modules' own switches only hold while their engine runs.
        { SourceKind::audio, "/audio/level", false, false },
        { SourceKind::beatDetector, "/beat/pulse", false, false },
        { SourceKind::audio, "/audio/level", true, true },
        { SourceKind::beatDetector, "/beat/pulse", true, true },
    };
    for (const auto &c : cases) {
        const std::string name = rawValue(c.kind).toStdString()
            + (c.withServices ? " with services" : " without services");
        OSCSink sink;
        const OSCTarget target = localTarget(sink.port());
        auto controller = c.withServices
            ? std::make_unique<ConnectionController>(servicesOnPrivatePorts())
            : std::make_unique<ConnectionController>(false, false);
        ConnectionDocument document = documentWith({ target },
            { makeRoute(sensorSource(c.kind, c.path), { oscDestination(target, "/out") }) });
        document.inputConfig = inputWithout(c.kind);
        controller->setDocument(document);
        // Learning is switched on so that a captured source gives a second sign, beside the live
        // value, that the event got past the gate.
        controller->setLearning(true);

        controller->handleSensorEvent(sensorEvent(c.kind, c.path, 0.7));

        EXPECT_EQ(controller->sensorChannelValues().contains(c.path), !c.dropped) << name;
        EXPECT_EQ(controller->lastLearnedSource().has_value(), !c.dropped) << name;
        // Expected for the accepted cases too: the events that pass here are audio and beat ones,
        // and those update values and learning without being routed by the event itself.
        EXPECT_TRUE(sink.settle(100).isEmpty()) << name;
    }
    qunsetenv("WIRLOOM_LEAP_PORT");
}

// Uses no routes, which shows that a module counts as active because of its events and not because
// something listens to it. The check after the first event also shows that one module does not
// activate another.
TEST_F(IntakeTest, EventsMarkTheirModuleActive)
{
    useRoutes({});
    EXPECT_FALSE(controller.isMediaPipeActive());
    EXPECT_FALSE(controller.isLeapMotionConnected());
    controller.handleSensorEvent(sensorEvent(SourceKind::mediaPipe, "/mediapipe/hand/left/x", 0.2));
    EXPECT_TRUE(controller.isMediaPipeActive());
    EXPECT_FALSE(controller.isLeapMotionConnected());
    controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, "/leap/left/grab", 0.2));
    EXPECT_TRUE(controller.isLeapMotionConnected());
}

// Separates the two uses of an event: the stored value changes only on a large enough move, while
// routing takes place for small moves as well.
TEST_F(IntakeTest, LiveValuesIgnoreJitterButEveryEventIsRouted)
{
    useRoutes({ routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftStick/x"), "/x") });
    const QString path = QStringLiteral("/gamepad/leftStick/x");

    // The first value is stored whatever it is, even the marker of an unseen channel.
    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, "/gamepad/dpad/x", -999));
    // This channel has no route, so the event adds nothing to the addresses checked at the end.
    EXPECT_EQ(controller.sensorChannelValues().value("/gamepad/dpad/x"), -999);

    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, path, 0.5));
    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, path, 0.5015));
    // The step from 0.5 to 0.5015 is 0.0015 and too small to be stored.
    EXPECT_EQ(controller.sensorChannelValues().value(path), 0.5);
    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, path, 0.503));
    // The comparison is with the stored 0.5, not with the previous event: 0.503 is 0.003 from the
    // former but just 0.0015 from the latter. Comparing with the last event would let a slow drift
    // go unnoticed.
    EXPECT_EQ(controller.sensorChannelValues().value(path), 0.503);
    EXPECT_EQ(sentAddresses(), QStringList({ "/x", "/x", "/x" }));
}

// Covers not-a-number and both infinities. None may reach the live values, the learned source or
// the sink, so the check has to come before all three.
TEST_F(IntakeTest, AValueThatIsNoNumberIsDropped)
{
    useRoutes({ routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftTrigger"), "/t") });
    controller.setLearning(true);
    for (const double value : { std::nan(""), HUGE_VAL, -HUGE_VAL })
        controller.handleSensorEvent(
            sensorEvent(SourceKind::gamepad, "/gamepad/leftTrigger", value));
    EXPECT_TRUE(controller.sensorChannelValues().isEmpty());
    EXPECT_FALSE(controller.lastLearnedSource());
    EXPECT_TRUE(sentAddresses().isEmpty());
}

TEST_F(IntakeTest, GamepadRoutesMatchTheirDeviceByFamilyOrPartOfTheName)
{
    // The route's device text is held against the event's ID, which names the family, and against
    // its name. Case is ignored, and a part of the name is enough: "Pro Controller" is found in
    // "Wireless Pro Controller 2", but "Pro Controller 3" is not.
    const struct {
        const char *routeDevice;
        const char *eventID;
        const char *eventName;
        bool matches;
    } cases[] = {
        { "*", "PlayStation", "DualSense Wireless Controller", true },
        { "Pro Controller", "Switch", "Wireless Pro Controller 2", true },
        { "switch", "Switch", "Joy-Con (L/R)", true },
        { "XBOX", "Xbox", "Controller", true },
        { "Xbox", "PlayStation", "DualSense Wireless Controller", false },
        { "Pro Controller 3", "Switch", "Wireless Pro Controller 2", false },
    };
    for (const auto &c : cases) {
        // A sink for each case keeps a late message of one case from being counted in the next,
        // although the controller is shared.
        OSCSink caseSink;
        const OSCTarget caseTarget = localTarget(caseSink.port());
        controller.setDocument(documentWith({ caseTarget },
            { makeRoute(sensorSource(SourceKind::gamepad, "/gamepad/buttonSouth", c.routeDevice),
                { oscDestination(caseTarget, "/fire") }) }));
        controller.handleSensorEvent(
            sensorEvent(SourceKind::gamepad, "/gamepad/buttonSouth", 1, c.eventID, c.eventName));
        EXPECT_EQ(caseSink.settle(100).size(), c.matches ? 1 : 0)
            << c.routeDevice << " / " << c.eventID << " " << c.eventName;
    }
}

TEST_F(IntakeTest, RoutesOfOtherModulesIgnoreTheirDeviceAndMatchTheirPathIgnoringCase)
{
    // The first route names a device that differs from the event's default one and still fires, so
    // the device text has no say outside gamepads. The second has the same path but another kind,
    // which must be enough to keep it silent.
    useRoutes({
        routeTo(
            sensorSource(SourceKind::mediaPipe, "/mediapipe/face/mouthOpen", "Webcam"), "/mouth"),
        // Same path, another module: never driven by a landmark event.
        routeTo(sensorSource(SourceKind::gamepad, "/mediapipe/face/mouthOpen"), "/wrong"),
    });
    controller.handleSensorEvent(
        sensorEvent(SourceKind::mediaPipe, "/MEDIAPIPE/face/mouthopen", 0.4));
    EXPECT_EQ(sentAddresses(), QStringList({ "/mouth" }));
}

TEST_F(IntakeTest, AnyHandRoutesFollowEitherHand)
{
    // The pinch route has an axis although pinch paths carry none; its x selection has to match
    // the bare path. The palm route is bound to one hand and to the combined xyz channel.
    useRoutes({
        routeTo(leapSource(LeapHandSelection::any, LeapInputJoint::index, LeapAxisSelection::y),
            "/index"),
        routeTo(leapSource(LeapHandSelection::any, LeapInputJoint::pinch, LeapAxisSelection::x),
            "/pinch"),
        routeTo(leapSource(LeapHandSelection::left, LeapInputJoint::palm, LeapAxisSelection::xyz),
            "/leftPalm"),
    });
    // A null address means that no route may fire. The index route takes y from either hand in any
    // letter case but not x, and the left palm route ignores the right hand.
    const struct {
        const char *path;
        const char *sent;
    } cases[] = {
        { "/leap/right/index/Y", "/index" },
        { "/leap/LEFT/index/y", "/index" },
        { "/leap/right/index/x", nullptr },
        { "/leap/left/pinch", "/pinch" },
        { "/leap/right/pinch", "/pinch" },
        { "/leap/left/palm/xyz", "/leftPalm" },
        { "/leap/right/palm/xyz", nullptr },
    };
    for (const auto &c : cases) {
        controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, c.path, 0.3));
        // Returns just what this case sent, as the fixture skips the addresses it reported for the
        // cases before.
        const QStringList sent = sentAddresses(80);
        EXPECT_EQ(sent, c.sent ? QStringList { c.sent } : QStringList {}) << c.path;
    }
}

// Three routes listen to one channel. The plain one is silenced by the enabled solo route, and the
// disabled one stays silent even though it is marked solo too.
TEST_F(IntakeTest, SoloRoutesSilenceTheOthers)
{
    ConnectionRoute solo
        = routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftTrigger"), "/solo");
    solo.isSolo = true;
    ConnectionRoute disabled
        = routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftTrigger"), "/off");
    disabled.isEnabled = false;
    disabled.isSolo = true;
    useRoutes({ routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftTrigger"), "/plain"), solo,
        disabled });
    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, "/gamepad/leftTrigger", 0.9));
    EXPECT_EQ(sentAddresses(), QStringList({ "/solo" }));
}

TEST_F(IntakeTest, PausedRoutingStillKeepsLiveValuesAndLearns)
{
    useRoutes({ routeTo(sensorSource(SourceKind::gamepad, "/gamepad/leftTrigger"), "/t") });
    // Starts from the controller's current document, so the route stays in place and the switch is
    // the one thing that differs.
    ConnectionDocument paused = controller.document();
    paused.oscInputEnabled = false;
    controller.setDocument(paused);
    controller.setLearning(true);

    controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, "/gamepad/leftTrigger", 0.6));

    EXPECT_EQ(controller.sensorChannelValues().value("/gamepad/leftTrigger"), 0.6);
    EXPECT_EQ(controller.lastLearnedValue(), 0.6);
    // The route would have matched the event, so the silence comes from the pause, while the value
    // and the learned source above were still taken.
    EXPECT_TRUE(sentAddresses().isEmpty());
}

// Follows one learn from start to end: the route's source is replaced, each destination takes over
// the channel's input range, learning stops, and a sensor channel is sent on with that same event.
TEST_F(IntakeTest, LearningIntoARouteTakesTheChannelsRangeAndRoutesTheEvent)
{
    const struct {
        SourceKind kind;
        const char *path;
        double inMin;
        double inMax;
    } cases[] = {
        { SourceKind::gamepad, "/gamepad/rightTrigger", 0, 1 },
        { SourceKind::gamepad, "/gamepad/dpad/x", -1, 1 },
        { SourceKind::beatDetector, "/beat/bpm", 50, 190 },
        { SourceKind::mediaPipe, "/mediapipe/not/in/catalog", 0, 1 },
    };
    for (const auto &c : cases) {
        // Ties the table to the catalog, so a changed default range fails here with a clear cause.
        // The last path has no catalog entry, and its expected 0 to 1 is the fallback range.
        const std::optional<SensorChannelDescriptor> channel = SensorCatalog::channel(c.path);
        if (channel) {
            ASSERT_EQ(channel->defaultMin, c.inMin) << c.path;
            ASSERT_EQ(channel->defaultMax, c.inMax) << c.path;
        }
        OSCSink caseSink;
        const OSCTarget caseTarget = localTarget(caseSink.port());
        // Starts as a control-change route with an input range of 0 to 127, which none of the
        // cases expects, so a range that was not replaced is noticed. Two destinations show that
        // the new range is not given just to the first.
        ConnectionRoute route = makeRoute(ccSource(1, 7),
            { oscDestination(caseTarget, "/a", OutputValueType::float_, 0, 127, 0, 10),
                oscDestination(caseTarget, "/b", OutputValueType::float_, 0, 127, 0, 10) });
        controller.setDocument(documentWith({ caseTarget }, { route }));
        // Read after the document is set, so the later comparison counts the learn alone: source
        // and ranges together must make one undo step.
        const qsizetype undoDepth = controller.undoStack().size();
        controller.setLearning(true);
        controller.setLearnTargetRouteID(route.id);

        // Sends the top of the channel's range. The device ID goes into the learned source, while
        // the device name appears in the status message.
        controller.handleSensorEvent(
            sensorEvent(c.kind, c.path, c.inMax, "Switch", "Wireless Pro Controller 2"));

        const ConnectionRoute learned = controller.document().routes.first();
        EXPECT_EQ(learned.source.kind, c.kind) << c.path;
        EXPECT_EQ(learned.source.deviceID, "Switch") << c.path;
        EXPECT_EQ(learned.source.oscAddress, c.path) << c.path;
        for (const ConnectionDestination &destination : learned.destinations) {
            EXPECT_EQ(destination.inMin, c.inMin) << c.path;
            EXPECT_EQ(destination.inMax, c.inMax) << c.path;
        }
        EXPECT_FALSE(controller.isLearning()) << c.path;
        EXPECT_FALSE(controller.learnTargetRouteID()) << c.path;
        EXPECT_EQ(controller.undoStack().size(), undoDepth + 1) << c.path;
        EXPECT_EQ(controller.statusMessage(),
            "Learned sensor: " + learned.source.displayTitle({}) + " (Wireless Pro Controller 2)")
            << c.path;
        // Sensor channels route at once, with the learned range; audio and beat ones do not.
        const bool routed = c.kind != SourceKind::beatDetector;
        // Two messages stand for the two destinations of one event.
        ASSERT_EQ(caseSink.settle(100).size(), routed ? 2 : 0) << c.path;
        if (routed) {
            // The event's value is the learned maximum and so maps to the output's end, 10. For
            // the trigger, the old range would have given 1 of 127, or about 0.08.
            EXPECT_DOUBLE_EQ(*caseSink.messages().first().arguments.first().doubleValue(), 10);
        }
    }
}

TEST_F(IntakeTest, LearningWithoutATargetCapturesAndStaysOn)
{
    const ConnectionRoute other = routeTo(ccSource(1, 7), "/cc");
    useRoutes({ other });
    // No target and an ID that belongs to no route must behave alike: the source is captured, the
    // document stays as it is and learning goes on.
    for (const std::optional<QUuid> target :
        { std::optional<QUuid>(), std::optional(QUuid::createUuid()) }) {
        controller.setLearning(true);
        controller.setLearnTargetRouteID(target);
        controller.handleSensorEvent(sensorEvent(SourceKind::gamepad, "/gamepad/rightTrigger", 0.25,
            "Xbox", "Xbox Wireless Controller"));

        ASSERT_TRUE(controller.lastLearnedSource());
        const ConnectionSource learned = *controller.lastLearnedSource();
        // The source holds the event's device ID, and the longer name is kept separately.
        EXPECT_EQ(learned, sensorSource(SourceKind::gamepad, "/gamepad/rightTrigger", "Xbox"));
        EXPECT_EQ(controller.lastLearnedDeviceName(), "Xbox Wireless Controller");
        EXPECT_EQ(controller.lastLearnedValue(), 0.25);
        EXPECT_TRUE(controller.isLearning());
        EXPECT_EQ(controller.statusMessage(),
            "Captured: " + learned.displayTitle({})
                + " (Xbox Wireless Controller) — choose one or more OSCQuery outputs");
        // A capture without a usable target must not touch the routes, so the control-change route
        // is still the same.
        EXPECT_EQ(controller.document().routes, QList<ConnectionRoute>({ other }));
    }
}

// Learns several hand paths into one route, then checks by sending that the route follows what it
// learned. The later steps depend on the source the last case left behind and on the last value of
// the grab channel.
TEST_F(IntakeTest, ALearnedHandChannelListensToThatChannel)
{
    ConnectionRoute route = routeTo(ccSource(1, 7), "/hand");
    useRoutes({ route });
    const struct {
        const char *path;
        LeapHandSelection hand;
        LeapInputJoint joint;
        LeapAxisSelection axis;
    } cases[] = {
        { "/leap/left/palm/y", LeapHandSelection::left, LeapInputJoint::palm,
            LeapAxisSelection::y },
        { "/leap/right/thumb/xyz", LeapHandSelection::right, LeapInputJoint::thumb,
            LeapAxisSelection::xyz },
        { "/leap/left/grab", LeapHandSelection::left, LeapInputJoint::grab, LeapAxisSelection::x },
        // No joint names the roll: the default selection stays.
        { "/leap/left/roll", LeapHandSelection::right, LeapInputJoint::index,
            LeapAxisSelection::x },
    };
    // Each learn replaces the source left by the one before. The roll case shows this: it follows
    // left grab yet ends at right index x, so the selection begins from its defaults and not from
    // the old source.
    for (const auto &c : cases) {
        controller.setLearning(true);
        controller.setLearnTargetRouteID(route.id);
        controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, c.path, 0.5));
        const ConnectionSource learned = controller.document().routes.first().source;
        EXPECT_EQ(learned.leapHand, c.hand) << c.path;
        EXPECT_EQ(learned.leapJoint, c.joint) << c.path;
        EXPECT_EQ(learned.leapAxis, c.axis) << c.path;
    }
    // Discards what the learning events sent, so the next check sees only the grab event.
    sentAddresses();
    // Besides testing the route, this leaves the grab channel at 0.8, the resting value that the
    // next learn starts from.
    controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, "/leap/left/grab", 0.8));
    EXPECT_TRUE(sentAddresses().isEmpty()) << "the roll route listens to its default channel";
    controller.setLearning(true);
    controller.setLearnTargetRouteID(route.id);
    controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, "/leap/left/grab", 0.8));
    EXPECT_TRUE(controller.isLearning()) << "the grab rests where it was before learning";
    // The move from 0.8 to 0.2 is what gets learned, and the same event is routed. The following
    // 0.8 then finds the route already bound, which makes two messages; the unmoved 0.8 before
    // them sent none.
    controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, "/leap/left/grab", 0.2));
    controller.handleSensorEvent(sensorEvent(SourceKind::leapMotion, "/leap/left/grab", 0.8));
    EXPECT_EQ(sentAddresses(), QStringList({ "/hand", "/hand" }));
}
