/*
 * Follows a monitor line from the log to a working route. Lines made by exchange() go through the
 * list's filter and limit, the check whether a line offers a route, and the building of that
 * route. The last two tests then use the result: one feeds MIDI events to a controller and listens
 * on a local OSC sink, the other runs the whole command on a model and looks at the order, the
 * selection, the message and undo.
 */
#include "ChromeTestSupport.h"
#include "shell/chrome/MonitorLog.h"

namespace {
using Direction = ConnectionExchange::Direction;

// The label says Ch 1 for every line, whatever the address says. The /midi/pgm/3 case expects
// channel 3, so the channel there has to come from the address.
ConnectionExchange exchange(Direction direction, const QString &address,
    const QString &value = QStringLiteral("1"), std::optional<QUuid> matched = std::nullopt)
{
    ConnectionExchange line;
    line.timestamp = QDateTime::currentDateTime();
    line.direction = direction;
    line.sourceLabel = QStringLiteral("nanoKONTROL2 Ch 1");
    line.addressOrControl = address;
    line.valueSummary = value;
    line.matchedRouteID = matched;
    return line;
}
} // namespace

TEST(MonitorLog, FiltersThenShowsTheNewestEightyNewestFirst)
{
    // Of the 120 lines, those whose index divides by 3 are outgoing OSC, 40 in all, and the other
    // 80 are incoming MIDI. The oldest comes first, as /n0.
    QList<ConnectionExchange> log;
    for (int index = 0; index < 120; ++index)
        log.append(exchange(index % 3 == 0 ? Direction::outgoingOSC : Direction::incomingMIDI,
            QStringLiteral("/n%1").arg(index)));

    const QList<ConnectionExchange> all = MonitorLog::rows(log, std::nullopt);
    ASSERT_EQ(all.size(), 80);
    EXPECT_EQ(all.first().addressOrControl, QStringLiteral("/n119"));
    // Of /n0 to /n119 the newest 80 remain, which ends the list at /n40.
    EXPECT_EQ(all.last().addressOrControl, QStringLiteral("/n40"));

    // The filter has to run before the limit. Cutting to the newest 80 first would leave only 54
    // MIDI lines, while here all 80 are found, back to /n1.
    const QList<ConnectionExchange> midi = MonitorLog::rows(log, Direction::incomingMIDI);
    ASSERT_EQ(midi.size(), 80);
    EXPECT_EQ(midi.first().addressOrControl, QStringLiteral("/n119"));
    EXPECT_EQ(midi.last().addressOrControl, QStringLiteral("/n1"));
    EXPECT_EQ(MonitorLog::rows(log, Direction::outgoingOSC).size(), 40);
    EXPECT_TRUE(MonitorLog::rows(log, Direction::presetRecall).isEmpty());
}

TEST(MonitorLog, OnlyUnmatchedIncomingFramesOfferARoute)
{
    // The third case differs from the second only in its matched route, so the match alone turns
    // the offer off.
    const struct {
        ConnectionExchange line;
        bool offered;
    } cases[] = {
        { exchange(Direction::incomingMIDI, "/midi/cc7/1"), true },
        { exchange(Direction::incomingOSC, "/fader/3"), true },
        { exchange(Direction::incomingOSC, "/fader/3", "1", QUuid::createUuid()), false },
        { exchange(Direction::outgoingOSC, "/out"), false },
        { exchange(Direction::presetRecall, "Intro"), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MonitorLog::offersRoute(c.line), c.offered)
            << c.line.addressOrControl.toStdString();
}

TEST(MonitorLog, RouteFromAFrame)
{
    const OSCTarget first = localTarget(9000, "First");
    ConnectionDocument withTargets;
    // Two targets, to show that the new route takes the first.
    withTargets.targets = { first, localTarget(9001, "Second") };
    const struct {
        ConnectionExchange line;
        // The last case has an empty document: the route is still made, but its destination has no
        // target.
        ConnectionDocument document;
        SourceKind kind;
        int channel;
        // For cc7 the number is in the address, for a program change it is the value heard, 12,
        // and for a note it comes from the name, C4 being 60. OSC has none; its -1 is not
        // compared.
        int number;
        // MIDI input spans 0 to 127 and OSC input 0 to 1; both are mapped to 0 to 1 on the way
        // out.
        double inputMaximum;
        std::optional<QUuid> target;
    } cases[] = {
        { exchange(Direction::incomingMIDI, "/midi/cc7/1"), withTargets, SourceKind::midiCC, 1, 7,
            127, first.id },
        { exchange(Direction::incomingOSC, "/fader/3"), withTargets, SourceKind::osc, 1, -1, 1,
            first.id },
        { exchange(Direction::incomingMIDI, "/midi/pgm/3", "12"), withTargets,
            SourceKind::midiProgramChange, 3, 12, 127, first.id },
        { exchange(Direction::incomingMIDI, "C4", "100"), withTargets, SourceKind::midiNote, 1, 60,
            127, first.id },
        { exchange(Direction::incomingMIDI, "/midi/cc7/1"), {}, SourceKind::midiCC, 1, 7, 127,
            std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.addressOrControl.toStdString());
        const ConnectionRoute route = MonitorLog::routeFor(c.line, c.document);
        EXPECT_EQ(route.source.kind, c.kind);
        EXPECT_EQ(route.source.deviceID, QStringLiteral("*"));
        EXPECT_EQ(route.source.midiChannel, c.channel);
        if (c.kind != SourceKind::osc) {
            EXPECT_EQ(route.source.midiNumber, c.number);
        }
        // Stops the test here if the list is empty, because first() below needs an element.
        ASSERT_EQ(route.destinations.size(), 1);
        const ConnectionDestination &destination = route.destinations.first();
        EXPECT_EQ(destination.inMin, 0);
        EXPECT_EQ(destination.inMax, c.inputMaximum);
        EXPECT_EQ(destination.outMin, 0);
        EXPECT_EQ(destination.outMax, 1);
        EXPECT_EQ(destination.targetID, c.target);
        EXPECT_TRUE(destination.address.isEmpty());
        EXPECT_TRUE(route.label.isEmpty());
        EXPECT_TRUE(route.isEnabled);
    }
}

TEST(MonitorLog, AProgramChangeRouteFiresOnTheProgramThatWasHeard)
{
    OSCSink sink;
    const OSCTarget target = localTarget(sink.port());
    ConnectionController controller(false, false);
    ConnectionDocument document = documentWith({ target }, {});
    ConnectionRoute route
        = MonitorLog::routeFor(exchange(Direction::incomingMIDI, "/midi/pgm/3", "12"), document);
    // A route made from a monitor line has an empty address, so the test gives it one to look for
    // at the sink.
    route.destinations.first().address = QStringLiteral("/cue");
    document.routes = { route };
    controller.setDocument(document);

    controller.handleMIDIEvent(midiEvent(SourceKind::midiProgramChange, 3, 12, 12));
    // The same program on channel 4 instead of 3, which must not fire the route.
    controller.handleMIDIEvent(midiEvent(SourceKind::midiProgramChange, 4, 12, 12));
    ASSERT_TRUE(sink.waitForCount(1));
    // The wait above ends at the first message; this looks for a second one that should not come.
    EXPECT_EQ(sink.settle().size(), 1);
    EXPECT_EQ(sink.messages().first().address, QStringLiteral("/cue"));
}

struct MonitorCommandFixture : AppModelFixture { };

TEST_F(MonitorCommandFixture, PlusRouteInsertsAtTheTopSelectsItAndUndoes)
{
    show(documentWith({}, { routeOfKind(SourceKind::osc) }));
    // Kept by id, because the new route takes the top place and moves this one to index 1.
    const QUuid existing = controller().document().routes.first().id;

    MonitorLog::createRoute(*model, exchange(Direction::incomingMIDI, "/midi/cc7/1"));

    const QList<ConnectionRoute> routes = controller().document().routes;
    ASSERT_EQ(routes.size(), 2);
    EXPECT_EQ(routes.at(1).id, existing);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { routes.first().id });
    EXPECT_EQ(model->flashMessage(), QStringLiteral("Created route from monitor: /midi/cc7/1"));
    // Inserting the route is a single step, so one undo takes it out again.
    EXPECT_EQ(undoDepth(), 1);
    controller().undo();
    ASSERT_EQ(controller().document().routes.size(), 1);
    EXPECT_EQ(controller().document().routes.first().id, existing);
}
