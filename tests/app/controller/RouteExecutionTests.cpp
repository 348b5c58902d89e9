/*
 * Checks what one pass over a route does with an input value: which OSC messages leave, what gets
 * logged and counted, and which values stay behind in the document. A test loads routes into the
 * controller, runs one of them by index, then looks at the receiving sink, the exchange log, the
 * packet counter or the live values. A pass writes to a working copy that a separate commit hands
 * back, so tests that must see the copy itself, or an effect that needs no commit, call
 * executeRoute directly. Messages arrive asynchronously: waitForCount waits for expected ones,
 * while settle gives unexpected ones time to show up.
 */
#include "ControllerTestSupport.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A controller without services: nothing is rate-limited and every commit lands at once.
struct ExecutionFixture : EnglishInterface, testing::Test {

    ConnectionController controller { false, false };
    OSCSink sink;
    // Must stay declared after sink, because members initialise in declaration order and the
    // target needs the sink's port.
    OSCTarget target = localTarget(sink.port());

    void load(QList<ConnectionRoute> routes)
    {
        controller.setDocument(documentWith({ target }, std::move(routes)));
    }

    void run(qsizetype index, double value,
        const std::optional<OSCCodec::Message> &raw = std::nullopt, SourceKind = SourceKind::osc)
    {
        // The pass needs a copy it can write to. Taking it afresh on each call lets a second run
        // start from what the first one committed, which the smoothing test relies on.
        ConnectionDocument working = controller.document();
        controller.executeRoute(index, working, value, QStringLiteral("Test"), raw, false);
        controller.commitTelemetryUpdate(working, false);
    }
};
} // namespace

TEST_F(ExecutionFixture, SendsEveryArgumentShape)
{
    // Each input goes from the range 0..1 to 0..outMax. An input of 0.25 with outMax 10 gives 2.5,
    // which stays 2.5 as a float and becomes 3 as an int; with outMax -10 it gives -2.5 and so -3.
    // The vector row clamps 1.5 to 1 before mapping, hence 10 and not 15, and repeats the result
    // in each component.
    const struct {
        const char *name;
        OutputValueType type;
        double outMax;
        double input;
        QList<OSCCodec::Value> expected;
    } cases[] = {
        { "f", OutputValueType::float_, 10, 0.25, { OSCCodec::Value(2.5f) } },
        { "i rounds halves away from zero", OutputValueType::int_, 10, 0.25,
            { OSCCodec::Value(qint32 { 3 }) } },
        { "i negative", OutputValueType::int_, -10, 0.25, { OSCCodec::Value(qint32 { -3 }) } },
        { "i beyond 32 bits is clamped", OutputValueType::int_, 1e12, 1.0,
            { OSCCodec::Value(qint32 { 2147483647 }) } },
        { "b on", OutputValueType::bool_, 1, 0.5, { OSCCodec::Value(qint32 { 1 }) } },
        { "b off", OutputValueType::bool_, 1, 0.4, { OSCCodec::Value(qint32 { 0 }) } },
        { "ff clamps then maps", OutputValueType::vec2f, 10, 1.5,
            { OSCCodec::Value(10.0f), OSCCodec::Value(10.0f) } },
        { "fff", OutputValueType::vec3f, 10, 0.5,
            { OSCCodec::Value(5.0f), OSCCodec::Value(5.0f), OSCCodec::Value(5.0f) } },
        { "bang", OutputValueType::trigger, 1, 0.0, {} },
    };
    for (const auto &c : cases) {
        // A sink of its own for each case keeps messages of earlier cases out of the count and out
        // of first().
        OSCSink caseSink;
        const OSCTarget caseTarget = localTarget(caseSink.port());
        controller.setDocument(documentWith({ caseTarget },
            { makeRoute(oscSource("/in"),
                { oscDestination(caseTarget, "/out", c.type, 0, 1, 0, c.outMax) }) }));
        run(0, c.input);
        ASSERT_TRUE(caseSink.waitForCount(1)) << c.name;
        EXPECT_EQ(caseSink.messages().first().address, QStringLiteral("/out")) << c.name;
        EXPECT_EQ(caseSink.messages().first().arguments, c.expected) << c.name;
    }
}

TEST_F(ExecutionFixture, BangFromAReleaseSendsNothingButFromOSCSendsAnEmptyMessage)
{
    const auto bang = oscDestination(target, "/go", OutputValueType::trigger, 0, 127);
    load({ makeRoute(ccSource(1, 7), { bang }), makeRoute(oscSource("/in"), { bang }) });
    // Both routes get the value 0. From a control change that is a release and stays silent, while
    // an OSC message triggers by arriving, whatever its value.
    run(0, 0);
    run(1, 0);
    ASSERT_TRUE(sink.waitForCount(1));
    // Waiting for one message would also pass if two were sent, so the settled count is what
    // proves the silence of the other route.
    EXPECT_EQ(sink.settle().size(), 1);
    EXPECT_TRUE(sink.messages().first().arguments.isEmpty());
}

TEST_F(ExecutionFixture, ForwardKeepsIncomingArgumentsOnlyWithUnitRanges)
{
    auto forward = oscDestination(target, "/fwd");
    forward.actionKind = RouteActionKind::oscForward;
    auto scaled = forward;
    // One range end away from 1 is enough to turn forwarding into mapping: 0.5 becomes a single
    // float 1.0 and the text argument is dropped.
    scaled.outMax = 2;
    load({ makeRoute(oscSource("/in"), { forward, scaled }) });
    const auto raw = oscMessage("/in", { OSCCodec::Value(0.5f), OSCCodec::Value("text") });
    run(0, 0.5, raw);
    ASSERT_TRUE(sink.waitForCount(2));
    EXPECT_EQ(sink.messages().at(0).arguments, raw.arguments);
    EXPECT_EQ(sink.messages().at(1).arguments, QList<OSCCodec::Value> { OSCCodec::Value(1.0f) });
}

TEST_F(ExecutionFixture, FansOutInOrderAndLogsOneLine)
{
    auto second = oscDestination(target, "", OutputValueType::float_, 0, 1, 0, 100);
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/a"), second }) });
    run(0, 0.5);
    ASSERT_TRUE(sink.waitForCount(2));
    EXPECT_EQ(sink.messages().at(0).address, QStringLiteral("/a"));
    // An empty address sends to the source's own path.
    EXPECT_EQ(sink.messages().at(1).address, QStringLiteral("/in"));
    EXPECT_EQ(controller.routedPacketCount(), 2);
    ASSERT_EQ(controller.exchanges().size(), 1);
    const ConnectionExchange &line = controller.exchanges().first();
    EXPECT_EQ(line.direction, ConnectionExchange::Direction::incomingOSC);
    EXPECT_EQ(line.addressOrControl, QStringLiteral("/in"));
    EXPECT_EQ(line.valueSummary, QStringLiteral("0.50"));
    EXPECT_EQ(line.targetSummary, QStringLiteral("Sink /a 0.500 | Sink /in 50.0"));
    // The stored output is the 0.5 of the first destination, not the 50 of the second.
    EXPECT_EQ(controller.document().routes.first().lastOutputValue, 0.5);
}

TEST_F(ExecutionFixture, RouteWithoutDestinationsUpdatesValuesAndSendsNothing)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), {});
    route.destinations.clear();
    load({ route });
    ConnectionDocument working = controller.document();
    // Cleared again on the copy so that the pass surely sees an empty list. The run helper would
    // take a fresh copy and lose this, and without a commit the results are read from the copy.
    working.routes[0].destinations.clear();
    controller.executeRoute(0, working, 0.3, QStringLiteral("Test"), std::nullopt, false);
    EXPECT_EQ(working.routes.first().lastInputValue, 0.3);
    EXPECT_FALSE(working.routes.first().lastOutputValue.has_value());
    EXPECT_EQ(controller.routedPacketCount(), 0);
    EXPECT_TRUE(controller.exchanges().isEmpty());
}

TEST_F(ExecutionFixture, SmoothingWeighsThePreviousInput)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    route.outputSmoothing = 0.5;
    load({ route });
    // Sets the previous input to 0, so the second pass yields 0 * weight + 1 * (1 - weight), about
    // 0.358. The raw value skips the smoothing and stays 1.0.
    run(0, 0.0);
    run(0, 1.0);
    const double weight = std::pow(0.5, 0.58) * 0.96;
    const auto live = controller.telemetry(controller.document().routes.first());
    ASSERT_TRUE(live->lastInputValue());
    EXPECT_NEAR(*live->lastInputValue(), 1 - weight, 1e-9);
    EXPECT_EQ(live->rawTargetInputValue(), 1.0);
}

TEST_F(ExecutionFixture, ToggleGroupSwitchesTaggedRoutesInTheActiveDocumentAtOnce)
{
    ConnectionDestination toggle;
    toggle.actionKind = RouteActionKind::toggleGroup;
    // Differs in case from the tag in the label below: tags match regardless of case, and the log
    // shows the lower-case form.
    toggle.address = QStringLiteral("#Drums");
    toggle.inMax = 1;
    ConnectionRoute drums = makeRoute(oscSource("/kick"), { oscDestination(target, "/k") });
    drums.label = QStringLiteral("Kick #drums");
    drums.isEnabled = false;
    load({ makeRoute(oscSource("/toggle"), { toggle }), drums });
    ConnectionDocument working = controller.document();
    controller.executeRoute(0, working, 0.7, QStringLiteral("Test"), std::nullopt, false);
    EXPECT_TRUE(working.routes.at(1).isEnabled);
    // No commit has run, so the toggle itself must have reached the active document.
    EXPECT_TRUE(controller.document().routes.at(1).isEnabled);
    ASSERT_EQ(controller.exchanges().size(), 1);
    EXPECT_EQ(controller.exchanges().first().targetSummary, QStringLiteral("#drums -> ON"));
    EXPECT_EQ(controller.routedPacketCount(), 1);
}

TEST_F(ExecutionFixture, RecallAndSwitchActionsActAfterThePassWhenPositive)
{
    ConnectionDocument document = documentWith({ target }, {});
    ConnectionSnapshot night;
    night.name = QStringLiteral("Night");
    document.snapshots = { night };
    ConnectionDestination recall;
    recall.actionKind = RouteActionKind::recallSnapshot;
    recall.address = QStringLiteral("Night");
    ConnectionDestination switchTo;
    switchTo.actionKind = RouteActionKind::switchConfiguration;
    switchTo.address = QStringLiteral("Encore");
    document.routes = { makeRoute(oscSource("/go"), { recall, switchTo }) };
    controller.setDocument(document);
    ConfigurationSlot encore;
    encore.title = QStringLiteral("Encore");
    // Appending to the current setlist keeps the slot that holds the document, so there is
    // something to switch away from.
    controller.setSetlist(QList<ConfigurationSlot>(controller.setlist()) << encore);

    run(0, 0.0);
    // Gives an action wrongly queued by the zero time to run; the active slot check further down
    // would then fail.
    runEventLoopFor(50);
    EXPECT_EQ(controller.routedPacketCount(), 0);
    EXPECT_TRUE(controller.exchanges().isEmpty());

    run(0, 1.0);
    EXPECT_EQ(controller.routedPacketCount(), 2);
    ASSERT_FALSE(controller.exchanges().isEmpty());
    EXPECT_EQ(controller.exchanges().first().targetSummary,
        QStringLiteral("Preset ➛ Night | Config ➛ Encore"));
    // Neither has acted yet: both wait for the end of the pass.
    EXPECT_NE(controller.activeSlotID(), encore.id);
    ASSERT_TRUE(waitUntil([&] { return controller.activeSlotID() == encore.id; }));
    // The recall lands in the slot that was active during the pass, not in the one switched to.
    EXPECT_EQ(controller.setlist().first().document.activeSnapshotID, night.id);
}

TEST_F(ExecutionFixture, UnresolvedTargetFallsBackToTheControlPort)
{
    auto orphan = oscDestination(target, "/x");
    // A random ID matches no target in the document. The message therefore bypasses the sink, and
    // the test reads the log and the counter instead.
    orphan.targetID = QUuid::createUuid();
    load({ makeRoute(oscSource("/in"), { orphan }) });
    run(0, 1.0);
    ASSERT_EQ(controller.exchanges().size(), 1);
    EXPECT_EQ(controller.exchanges().first().targetSummary, QStringLiteral("Wirloom /x 1.0"));
    EXPECT_EQ(controller.routedPacketCount(), 1);
}

TEST_F(ExecutionFixture, NonFiniteValuesAreNeverSentOrStored)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
    run(0, std::nan(""));
    run(0, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(sink.settle().isEmpty());
    // A stored NaN would spread through smoothing, since each new value is weighed against the
    // previous input.
    EXPECT_FALSE(controller.document().routes.first().lastInputValue.has_value());
}

TEST_F(ExecutionFixture, PausedMonitorAndEnergySaverLogNothingButStillSend)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
    controller.setMonitorPaused(true);
    // Pausing the monitor silences only the log: this 0.1 still reaches the live values, where the
    // later 0.9 must not replace it.
    run(0, 0.1);
    controller.setMonitorPaused(false);
    controller.setEnergySaverMode(true);
    run(0, 0.9);
    EXPECT_TRUE(sink.waitForCount(2));
    EXPECT_TRUE(controller.exchanges().isEmpty());
    // Energy-saver mode leaves the live values as they were.
    EXPECT_EQ(
        controller.telemetry(controller.document().routes.first())->rawTargetInputValue(), 0.1);
}

TEST_F(ExecutionFixture, HandTrackingAxesSendTheJointVectorWhateverTheOutputType)
{
    ConnectionSource leap = ConnectionSource::make(
        SourceKind::leapMotion, QStringLiteral("Leap Motion"), 1, 0, QStringLiteral("/leap"));
    leap.leapJoint = LeapInputJoint::index;
    leap.leapAxis = LeapAxisSelection::xyz;
    // A trigger would normally send no arguments, and the input of 0.5 would map to 5. Neither
    // shows up: three floats leave, each a joint coordinate scaled by the output maximum of 10.
    load({ makeRoute(
        leap, { oscDestination(target, "/hand", OutputValueType::trigger, 0, 1, 0, 10) }) });
    run(0, 0.5);
    ASSERT_TRUE(sink.waitForCount(1));
    // Before any frame the hand rests where the hand-tracking engine starts it.
    const LeapVector3 rest = LeapMotionFrameState {}.right.index;
    EXPECT_EQ(sink.messages().first().arguments,
        (QList { OSCCodec::Value(static_cast<float>(rest.x * 10)),
            OSCCodec::Value(static_cast<float>(rest.y * 10)),
            OSCCodec::Value(static_cast<float>(rest.z * 10)) }));
}
