// Binding an OSCQuery parameter in one gesture: to the learned source, the selected route or a new
// CC route, with the parameter's range, type and name adopted.
#include "OSCQueryTestSupport.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"

#include <gtest/gtest.h>

namespace {

// The separator, spaces included, between the source and the target in the controller's status
// messages. The tests compare whole messages, so it has to match that text exactly.
const QString arrow = QStringLiteral(" ➛ ");

// Fixture that starts a test with one target, Lights, no routes and an empty undo history; a test
// needing another document calls use() first. Base classes are built before members, so the
// EnglishInterface setup is in place when the controller is constructed, which matters for the
// status texts compared below.
class OSCQueryBinding : public EnglishInterface, public testing::Test {
protected:
    OSCQueryBinding()
    {
        // Set before use() copies the target into the document. The value leaves room for the
        // index checks: with 3 and 5 present, a new target is expected at 6.
        lights.index = 3;
        use({ lights }, {});
    }

    void use(QList<OSCTarget> targets, QList<ConnectionRoute> routes)
    {
        // Setting a document counts as an edit and leaves an undo step. Clearing the history
        // afterwards lets a test read the stack size as the number of steps the binding itself
        // made.
        controller.setDocument(documentWith(std::move(targets), std::move(routes)));
        controller.clearUndoHistory();
    }

    ConnectionRoute routeAt(const QUuid &id) const
    {
        // A missing id is reported as a failure, and the default route returned then lets the
        // caller's checks run on instead of reading an empty optional. ASSERT_TRUE cannot be used
        // here because the function returns a value.
        const auto route = routeWithID(controller.document(), id);
        EXPECT_TRUE(route.has_value());
        return route.value_or(ConnectionRoute {});
    }

    // Captures a source in learn mode without a route waiting for it.
    ConnectionSource learnFrom(const MIDIIncomingEvent &event)
    {
        // Learn mode has to be on before the event arrives, or it would not be captured as a
        // source.
        controller.setLearning(true);
        controller.handleMIDIEvent(event);
        EXPECT_TRUE(controller.lastLearnedSource().has_value());
        // Capturing alone does not end learn mode. The later checks that it is off therefore show
        // that the binding ended it.
        EXPECT_TRUE(controller.isLearning());
        return controller.lastLearnedSource().value_or(ConnectionSource {});
    }

    OSCTarget lights = localTarget(9000, QStringLiteral("Lights"));
    ConnectionController controller { false, false };
};

// Builds a route with one destination whose exponential curve and integer type differ from the
// linear curve and float type that the rebinding test expects. A destination that was merely
// edited, not replaced, would show these leftovers.
ConnectionRoute routeWithPrimary(const ConnectionSource &source, const QString &memo, double inMin,
    double inMax, ScalingCurve curve = ScalingCurve::exponential)
{
    ConnectionDestination destination;
    destination.memo = memo;
    destination.inMin = inMin;
    destination.inMax = inMax;
    destination.curve = curve;
    destination.outputType = OutputValueType::int_;
    return makeRoute(source, { destination });
}

TEST_F(OSCQueryBinding, AdoptsTheParameterRangeTypeAndName)
{
    struct Case {
        OSCQueryParameter parameter;
        OutputValueType type;
        double outMin;
        double outMax;
        bool cap;
    };
    // The bounds are adopted in the order given, so 10 to 0 stays reversed instead of being
    // sorted. With the tag "i" the range picks the type: 0 to 1 gives a bool, 0 to 127 an integer.
    // Three floats give a vec3f that shares one range, here -5 to 5.
    const Case cases[] = {
        { parameter("/layer/1/opacity", "f", 0, 10), OutputValueType::float_, 0, 10, true },
        { parameter("/layer/1/opacity", "f", 10, 0), OutputValueType::float_, 10, 0, true },
        // Bounds too close to adopt still cap; a single bound neither adopts nor caps.
        { parameter("/layer/1/opacity", "f", 1, 1), OutputValueType::float_, 0, 1, true },
        { parameter("/layer/1/opacity", "f", std::nullopt, 5), OutputValueType::float_, 0, 1,
            false },
        { parameter("/cam/position", "fff", -5, 5), OutputValueType::vec3f, -5, 5, true },
        { parameter("/cue/go", ""), OutputValueType::trigger, 0, 1, false },
        { parameter("/mute", "i", 0, 1), OutputValueType::bool_, 0, 1, true },
        { parameter("/scene", "i", 0, 127), OutputValueType::int_, 0, 127, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameter.path.toStdString() + " " + c.parameter.typeTag.toStdString());
        // The third argument is the selected route, if there is one; the fourth asks for an added
        // fan-out destination instead of a replacement. The document is not reset between rows, so
        // the returned id is what finds this row's route.
        const QUuid id
            = controller.bindOSCQueryParameter("Lights", c.parameter, std::nullopt, false);

        // On an empty list value(0) gives a default destination, so a route without destinations
        // fails the checks below rather than reading out of range.
        const ConnectionDestination destination = routeAt(id).destinations.value(0);
        EXPECT_EQ(destination.actionKind, RouteActionKind::oscMessage);
        EXPECT_EQ(destination.targetID, std::optional<QUuid>(lights.id));
        EXPECT_EQ(destination.address, c.parameter.path);
        EXPECT_EQ(destination.memo, c.parameter.leaf());
        EXPECT_EQ(destination.outputType, c.type);
        EXPECT_EQ(destination.outMin, c.outMin);
        EXPECT_EQ(destination.outMax, c.outMax);
        EXPECT_EQ(destination.cap, c.cap);
        EXPECT_EQ(destination.curve, ScalingCurve::linear);
        EXPECT_TRUE(destination.fixedArguments.isEmpty());
    }
}

TEST_F(OSCQueryBinding, TargetIsNamedKnownFromAServerFirstOrNewAndLocal)
{
    struct Case {
        const char *why;
        QList<OSCTarget> targets;
        QString serverName;
        // The expected target, as the document holds it afterwards (a fresh id is not compared).
        OSCTarget expected;
        qsizetype targetCount;
    };
    // Has a different name and port from Lights, and comes first in two of the rows. That tells a
    // match by name from the fallback to the first target.
    OSCTarget other = localTarget(7000, QStringLiteral("Other"));
    other.index = 5;
    OSCTarget fromServer;
    // One above the highest index in that row: Lights has 3 and Other has 5. The name is expected
    // in the server's own spelling although the row asks for "sonnivar".
    fromServer.index = 6;
    fromServer.name = QStringLiteral("Sonnivar");
    fromServer.host = QStringLiteral("127.0.0.1");
    fromServer.port = 9110;
    fromServer.oscQueryPort = 17910;
    fromServer.isOnline = true;
    // The oscQueryPort stays unset, because no known server stands behind this target. An empty
    // document gives it index 1.
    OSCTarget newLocal;
    newLocal.index = 1;
    newLocal.name = QStringLiteral("Nobody");
    newLocal.host = QStringLiteral("127.0.0.1");
    newLocal.port = 2337;
    newLocal.isOnline = true;
    const Case cases[] = {
        { "a target of that name, any case", { other, lights }, "lIGHTS", lights, 2 },
        { "a known server makes a target", { lights, other }, "sonnivar", fromServer, 3 },
        { "else the first target", { other, lights }, "Nobody", other, 2 },
        { "else a new local target", {}, "Nobody", newLocal, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        use(c.targets, {});
        // Taken after use() has cleared the history, so it is the state that a single undo has to
        // bring back.
        const ConnectionDocument before = controller.document();

        const QUuid id = controller.bindOSCQueryParameter(
            c.serverName, parameter("/gain", "f", 0, 2), std::nullopt, false);

        const ConnectionDocument after = controller.document();
        ASSERT_EQ(after.targets.size(), c.targetCount);
        const auto target = after.target(routeAt(id).primaryDestination().targetID);
        ASSERT_TRUE(target.has_value());
        OSCTarget expected = c.expected;
        // A newly made target has an id the table cannot know. Borrowing it lets the comparison
        // cover the remaining fields at once.
        expected.id = target->id;
        EXPECT_EQ(*target, expected);
        // The target and the route arrive together, as one step.
        ASSERT_EQ(controller.undoStack().size(), 1);
        // If the target had been added in a step of its own, this undo would remove the route and
        // leave the target behind.
        controller.undo();
        EXPECT_EQ(controller.document(), before);
    }
}

TEST_F(OSCQueryBinding, NewRouteTakesTheLowestFreeControllerOnChannelOne)
{
    // Controllers 0, 1 and 3 are taken on channel 1. Controller 2 on channel 2 and note 2 on
    // channel 1 share the number but do not block it, so the lowest free controller is 2.
    use({ lights },
        { makeRoute(ccSource(1, 0), {}), makeRoute(ccSource(1, 1), {}),
            makeRoute(ccSource(1, 3), {}), makeRoute(ccSource(2, 2), {}),
            makeRoute(ConnectionSource::make(SourceKind::midiNote, "*", 1, 2, "/fader/1"), {}) });
    MIDIDeviceDescriptor device;
    device.id = QStringLiteral("nanoKONTROL2 id");
    device.name = QStringLiteral("nanoKONTROL2");
    // With a device present the new source is tied to it by its id, not its display name. Without
    // one the source gets "*", as the next test shows.
    controller.setMIDIDevices({ device });

    const QUuid id = controller.bindOSCQueryParameter(
        "Lights", parameter("/layer/1/opacity", "f", 0, 1), std::nullopt, false);

    const ConnectionDocument document = controller.document();
    ASSERT_EQ(document.routes.size(), 6);
    const ConnectionRoute &route = document.routes.first();
    EXPECT_EQ(route.id, id) << "new routes come first";
    EXPECT_EQ(route.source,
        ConnectionSource::make(SourceKind::midiCC, "nanoKONTROL2 id", 1, 2, "/fader/1"));
    // The label comes from the first piece of the path: "/layer/1/opacity" gives "#layer".
    EXPECT_EQ(route.label, "#layer");
    EXPECT_TRUE(route.isEnabled);
    EXPECT_FALSE(route.isSolo);
    EXPECT_FALSE(route.softTakeover);
    EXPECT_EQ(route.sendRateHz, SendFrequencyHz::hz60);
    EXPECT_EQ(route.outputSmoothing, 0.0);
    ASSERT_EQ(route.destinations.size(), 1);
    // A new controller route starts on the full controller range of 0 to 127, since there is no
    // earlier destination to take an input scale from.
    EXPECT_EQ(route.destinations[0].inMin, 0.0);
    EXPECT_EQ(route.destinations[0].inMax, 127.0);
    EXPECT_EQ(
        controller.statusMessage(), "Route created on CC 2" + arrow + "Lights /layer/1/opacity");
    EXPECT_EQ(controller.undoStack().size(), 1);
}

TEST_F(OSCQueryBinding, NewRouteWithEveryControllerTakenUsesZeroOnAnyDevice)
{
    QList<ConnectionRoute> routes;
    // The bound is inclusive: 0 to 127 is 128 controllers, which leaves none free on channel 1.
    // The binding still has to make a route, so it reuses controller 0 even though another route
    // has it.
    for (int number = 0; number <= 127; ++number)
        routes.append(makeRoute(ccSource(1, number), {}));
    use({ lights }, routes);

    const QUuid id
        = controller.bindOSCQueryParameter("Lights", parameter("/gain"), std::nullopt, false);

    const ConnectionRoute route = routeAt(id);
    EXPECT_EQ(route.source.midiNumber, 0);
    EXPECT_EQ(route.source.deviceID, "*");
    EXPECT_EQ(route.label, "#general") << "a one-piece path has the general category";
}

TEST_F(OSCQueryBinding, SelectedRouteIsReboundWholesaleAndKeepsItsInputScale)
{
    const ConnectionRoute selected = routeWithPrimary(oscSource("/in"), "old memo", 0, 1);
    // The selected route stands second, so a binding that went by position instead of by id would
    // change the wrong one.
    use({ lights }, { makeRoute(ccSource(1, 0), {}), selected });
    controller.setLearning(true);

    const QUuid id = controller.bindOSCQueryParameter(
        "Lights", parameter("/layer/1/opacity", "f", 0, 0.5), selected.id, false);

    EXPECT_EQ(id, selected.id);
    const ConnectionRoute route = routeAt(id);
    ASSERT_EQ(route.destinations.size(), 1);
    const ConnectionDestination &destination = route.destinations[0];
    // A new id shows that the destination was replaced, not edited in place. Only the input scale
    // of 0 to 1 is carried over, because it belongs to the route's unchanged source.
    EXPECT_NE(destination.id, selected.destinations[0].id);
    EXPECT_EQ(destination.memo, "opacity");
    EXPECT_EQ(destination.curve, ScalingCurve::linear);
    EXPECT_EQ(destination.outputType, OutputValueType::float_);
    EXPECT_EQ(destination.inMin, 0.0);
    EXPECT_EQ(destination.inMax, 1.0);
    EXPECT_EQ(destination.outMax, 0.5);
    EXPECT_EQ(route.source, selected.source);
    EXPECT_EQ(controller.document().routes.size(), 2);
    // The message for a selected route ends with the adopted output range, here 0 to 0.5.
    EXPECT_EQ(controller.statusMessage(), "Route bound to Lights /layer/1/opacity [0…0.50]");
    EXPECT_TRUE(controller.isLearning()) << "learn mode with nothing learned is left alone";
    EXPECT_EQ(controller.undoStack().size(), 1);
}

TEST_F(OSCQueryBinding, FanOutAddsADestinationOnTheRouteInputScale)
{
    const ConnectionRoute selected = routeWithPrimary(oscSource("/in"), "first", 0, 1);
    use({ lights }, { selected });

    const QUuid id = controller.bindOSCQueryParameter(
        "Lights", parameter("/dimmer", "f", 0, 255), selected.id, true);

    const ConnectionRoute route = routeAt(id);
    ASSERT_EQ(route.destinations.size(), 2);
    // The first destination has to stay equal in every compared field, its id included: a fan-out
    // appends and does not touch what was there.
    EXPECT_EQ(route.destinations[0], selected.destinations[0]);
    EXPECT_EQ(route.destinations[1].address, "/dimmer");
    EXPECT_EQ(route.destinations[1].inMin, 0.0);
    // The route's source delivers 0 to 1, so the added destination takes that from the existing
    // one. With a scale of 0 to 127, a full input of 1 would reach only about 2 of the 255 at the
    // output.
    EXPECT_EQ(route.destinations[1].inMax, 1.0) << "not 0…127";
    EXPECT_EQ(route.destinations[1].outMax, 255.0);
    EXPECT_EQ(controller.statusMessage(), "Added fan-out target: Lights /dimmer");
}

TEST_F(OSCQueryBinding, SelectionThatNoLongerExistsMakesANewRoute)
{
    use({ lights }, { makeRoute(ccSource(1, 0), {}) });

    // A random id matches no route, as when a route is deleted while still selected. The binding
    // then acts as if nothing were selected, and with controller 0 taken it picks 1.
    const QUuid id = controller.bindOSCQueryParameter(
        "Lights", parameter("/gain"), QUuid::createUuid(), false);

    EXPECT_EQ(controller.document().routes.size(), 2);
    EXPECT_EQ(routeAt(id).source.midiNumber, 1);
}

TEST_F(OSCQueryBinding, HandTrackingRouteFollowsAVectorParameter)
{
    struct Case {
        QString typeTag;
        LeapAxisSelection axis;
    };
    // The hand source starts on the x axis alone. Three floats widen it to xyz and two to xy,
    // while one float already fits what it delivers.
    for (const Case &c : { Case { "fff", LeapAxisSelection::xyz },
             Case { "ff", LeapAxisSelection::xy }, Case { "f", LeapAxisSelection::x } }) {
        SCOPED_TRACE(c.typeTag.toStdString());
        ConnectionSource hand = ConnectionSource::make(
            SourceKind::leapMotion, "Leap Motion", 1, 0, "/leap/right/index/x");
        hand.leapJoint = LeapInputJoint::index;
        hand.leapAxis = LeapAxisSelection::x;
        const ConnectionRoute selected = routeWithPrimary(hand, "", 0, 1);
        use({ lights }, { selected });

        const QUuid id = controller.bindOSCQueryParameter(
            "Lights", parameter("/cam/target", c.typeTag), selected.id, false);

        const ConnectionSource source = routeAt(id).source;
        EXPECT_EQ(source.leapAxis, c.axis);
        if (c.axis == LeapAxisSelection::x) {
            EXPECT_EQ(source, hand) << "a single float leaves the source alone";
        } else {
            // The stored address names the axis, so it has to be rebuilt when the axis changes.
            // Keeping "/leap/right/index/x" would contradict a source that now sends several axes.
            EXPECT_EQ(source.oscAddress, source.oscEquivalentPath());
            EXPECT_NE(source.oscAddress, hand.oscAddress);
        }
    }
}

TEST_F(OSCQueryBinding, LearnedSourceWithoutRouteGetsANewRouteOnTop)
{
    struct Case {
        SourceKind kind;
        double inputMax;
    };
    // The input scale follows the kind of the learned source: pitch bend is taken as 0 to 1, notes
    // and controllers as 0 to 127.
    for (const Case &c : { Case { SourceKind::midiPitchBend, 1 },
             Case { SourceKind::midiNote, 127 }, Case { SourceKind::midiCC, 127 } }) {
        // The route already present has a different source, so the learned one finds no owner and
        // has to get a route of its own.
        use({ lights }, { makeRoute(oscSource("/other"), {}) });
        const ConnectionSource learned = learnFrom(midiEvent(c.kind, 1, 60, 0.5));
        SCOPED_TRACE(learned.displayTitle({}).toStdString());

        const QUuid id = controller.bindOSCQueryParameter(
            "Lights", parameter("/layer/1/opacity", "f", 0, 1), std::nullopt, false);

        const ConnectionDocument document = controller.document();
        ASSERT_EQ(document.routes.size(), 2);
        EXPECT_EQ(document.routes[0].id, id);
        EXPECT_EQ(document.routes[0].source, learned);
        EXPECT_EQ(document.routes[0].label, "#layer");
        EXPECT_EQ(document.routes[0].destinations.value(0).inMin, 0.0);
        EXPECT_EQ(document.routes[0].destinations.value(0).inMax, c.inputMax);
        // Binding uses up the learn gesture and switches learn mode off, yet the learned source
        // itself can still be read.
        EXPECT_FALSE(controller.isLearning());
        EXPECT_EQ(controller.lastLearnedSource(), learned) << "the learned source is kept";
        EXPECT_EQ(controller.statusMessage(),
            "Created route: " + learned.displayTitle({}) + arrow + "Lights /layer/1/opacity");
    }
}

TEST_F(OSCQueryBinding, LearnedSourceRouteGetsTheDestinationOrAFanOut)
{
    for (const bool fanOut : { false, true }) {
        SCOPED_TRACE(fanOut ? "fan-out" : "replace");
        use({ lights }, {});
        // The source is captured while the document has no routes, so that it can then be built
        // into the routes below. It stays learned when use() swaps the document.
        const ConnectionSource learned = learnFrom(midiEvent(SourceKind::midiNote, 2, 64, 100));
        ConnectionSource sameControlOtherAddress = learned;
        sameControlOtherAddress.oscAddress = QStringLiteral("/elsewhere");
        // Differs from the learned source in its address alone and stands first in the list. A
        // match on device, channel and number only would pick this route instead of the owner.
        const ConnectionRoute lookalike = routeWithPrimary(sameControlOtherAddress, "look", 0, 1);
        const ConnectionRoute owner = routeWithPrimary(learned, "old", 0, 1);
        use({ lights }, { lookalike, owner });

        const QUuid id = controller.bindOSCQueryParameter(
            "Lights", parameter("/layer/1/opacity", "f", 0, 1), std::nullopt, fanOut);

        EXPECT_EQ(id, owner.id);
        const ConnectionDocument document = controller.document();
        ASSERT_EQ(document.routes.size(), 2);
        EXPECT_EQ(document.routes[0], lookalike);
        const ConnectionRoute route = routeAt(id);
        ASSERT_EQ(route.destinations.size(), fanOut ? 2 : 1);
        // The new destination is last in both modes: the only one after a replacement, the second
        // after a fan-out.
        const ConnectionDestination bound = route.destinations.last();
        EXPECT_EQ(bound.memo, "opacity");
        // The owner's old destination had 0 to 1. Unlike binding to a selected route, binding to a
        // learned source sets the scale from its kind, so a note gives 0 to 127.
        EXPECT_EQ(bound.inMax, 127.0) << "the learned kind's range, not the route's";
        if (fanOut) {
            EXPECT_EQ(route.destinations[0], owner.destinations[0]);
        }
        EXPECT_FALSE(controller.isLearning());
        EXPECT_EQ(controller.statusMessage(),
            "Bound: " + learned.displayTitle({}) + arrow + "Lights /layer/1/opacity");
        EXPECT_EQ(controller.undoStack().size(), 1);
    }
}

} // namespace
