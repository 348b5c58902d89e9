// Routes driven by hand: by index, by a textual key, by a 0…1 fader; live settings while dragging.
#include "ShowFixture.h"

namespace {
struct TriggerFixture : ShowFixture, testing::Test {
    // The values the sink received since the last call, by address.
    QMultiMap<QString, double> sent()
    {
        // A multimap keeps two values sent to one address apart, so the size of the result is the
        // number of messages, as the scrub test needs for its three sends to /out/pad.
        QMultiMap<QString, double> values;
        // The sink's list keeps growing through the test. The slice from seen onwards holds just
        // the new messages, and storing the full size afterwards makes the next call start behind
        // them.
        const QList<OSCCodec::Message> &messages = sink.settle();
        for (const OSCCodec::Message &message : messages.sliced(seen))
            values.insert(message.address, *message.arguments.first().doubleValue());
        seen = messages.size();
        return values;
    }
    qsizetype seen = 0;
};
} // namespace

TEST_F(TriggerFixture, KeysMatchIdentifierSourcePathAddressOrMemo)
{
    ConnectionDocument document = controller.document();
    document.routes[0].destinations[0].memo = QStringLiteral("Tempo");
    // Differs from the first memo in case alone, so the key TEMPO fits both routes and the result
    // shows that the earlier route wins.
    document.routes[1].destinations[0].memo = QStringLiteral("tempo");
    document.routes[1].isEnabled = false;
    document.routes[2].destinations[0].memo = QStringLiteral("pad");
    controller.setDocument(document);
    // A well-formed identifier that belongs to no route: the lookup has to fail because the route
    // is absent, not because the text is malformed.
    const QString deletedID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const struct {
        QString key;
        const char *address; // nullptr: not found
    } cases[] = {
        { QStringLiteral(" /B \n"), "/out/b" }, // a disabled route is triggered all the same
        { QStringLiteral("/midi/CC7/1"), "/out/pad" },
        { QStringLiteral("/OUT/pad"), "/out/pad" },
        { QStringLiteral("TEMPO"), "/out/a" }, // the first of two equal memos
        { document.routes[1].id.toString(QUuid::WithoutBraces), "/out/b" },
        { deletedID, nullptr },
        { QStringLiteral("/nowhere"), nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(controller.triggerRoute(c.key, 0.5), c.address != nullptr);
        // Read for every key, so that a message caused by one key cannot be taken for the result
        // of the next.
        const QMultiMap<QString, double> values = sent();
        if (c.address)
            EXPECT_EQ(values.keys(), QStringList { QString::fromUtf8(c.address) });
        else
            EXPECT_TRUE(values.isEmpty());
    }
}

TEST_F(TriggerFixture, IndexOutsideTheRoutesDoesNothing)
{
    // The show has three routes, at 0 to 2, so these are the nearest indexes on either side of the
    // valid range.
    controller.triggerRoute(-1, 1);
    controller.triggerRoute(3, 1);
    EXPECT_TRUE(sink.settle().isEmpty());
}

TEST_F(TriggerFixture, ScrubSpansTheInputRangeEvenReversed)
{
    ConnectionDocument document = controller.document();
    ConnectionDestination &pad = document.routes[2].destinations[0];
    // The bounds are reversed, yet the fader runs from the lower to the higher one: 0.25 gives
    // 0.25 × 127 = 31.75, where starting from inMin would give 95.25. Fractions outside 0 to 1 are
    // held at the ends, so -1 gives 0 and 2 gives 127.
    pad.inMin = 127;
    pad.inMax = 0;
    pad.outMin = 0;
    pad.outMax = 127;
    controller.setDocument(document);
    const QUuid padID = document.routes[2].id;
    const struct {
        double fraction;
        double input;
    } cases[] = { { 0.25, 31.75 }, { -1, 0 }, { 2, 127 } };
    for (const auto &c : cases) {
        controller.scrubRoute(padID, c.fraction);
        EXPECT_EQ(controller.telemetry(route(2))->lastInputValue(), c.input) << c.fraction;
    }
    // An unknown identifier sends nothing, so the count below stays at one message for each of the
    // three fractions.
    controller.scrubRoute(QUuid::createUuid(), 0.5);
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(TriggerFixture, LiveSmoothingReachesTheDocumentOnlyOnCommit)
{
    const QUuid kickID = route(0).id;
    const struct {
        double requested;
        double stored;
    } cases[] = { { 0.004, 0 }, { 1.3, 1 }, { 0.5, 0.5 } };
    for (const auto &c : cases) {
        controller.setRouteOutputSmoothingLive(kickID, c.requested, false);
        EXPECT_EQ(controller.telemetry(route(0))->liveOutputSmoothing(), c.stored);
    }
    // Three live changes have left no undo step. The call with true then writes the value to the
    // document, drops the live value and adds a single step, so a whole drag is undone at once.
    EXPECT_TRUE(controller.undoStack().isEmpty());
    controller.setRouteOutputSmoothingLive(kickID, 0.5, true);
    EXPECT_EQ(route(0).outputSmoothing, 0.5);
    EXPECT_FALSE(controller.telemetry(route(0))->liveOutputSmoothing().has_value());
    EXPECT_EQ(controller.undoStack().size(), 1);
}

TEST_F(TriggerFixture, SilenceGateIsClampedAndCommittedOnce)
{
    // The engine takes the live value at once, held between 0.005 and 0.5: 0.7 becomes 0.5 and
    // 0.001 becomes 0.005. The document keeps its 0.06 until the call that commits.
    controller.setBeatSilenceThresholdLive(0.7, false);
    EXPECT_EQ(controller.audioInputEngine().beatSilenceThreshold(), 0.5);
    controller.setBeatSilenceThresholdLive(0.001, false);
    EXPECT_EQ(controller.audioInputEngine().beatSilenceThreshold(), 0.005);
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(controller.document().inputConfig.beatSilenceThreshold, 0.06);
    controller.setBeatSilenceThresholdLive(0.2, true);
    EXPECT_EQ(controller.document().inputConfig.beatSilenceThreshold, 0.2);
    EXPECT_EQ(controller.undoStack().size(), 1);
}
