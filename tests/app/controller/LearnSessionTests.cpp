// A learn session starts clean: turning learn mode on forgets the previous capture, so that a bind
// goes to the selected route until an input is moved or picked again.
#include "ControllerTestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Gives each test a new controller and a way to leave an old capture in it.
struct NewLearnSession : EnglishInterface, testing::Test {
    ConnectionController controller { false, false };

    // Leaves a capture behind: a fader moved while learning, then learn mode switched off.
    void captureThenStop()
    {
        controller.setLearning(true);
        controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 100));
        // A fatal assertion ends only this helper, not the test that called it.
        ASSERT_TRUE(controller.lastLearnedSource());
        controller.setLearning(false);
    }
    // Source, device name and value belong together, so a capture counts only when all three are
    // there. A false result doesn't show that all were cleared, which is why the tests also check
    // them one by one.
    bool holdsCapture() const
    {
        return controller.lastLearnedSource() && controller.lastLearnedDeviceName()
            && controller.lastLearnedValue();
    }
};

OSCQueryParameter opacity()
{
    return OSCQueryParameter { QStringLiteral("/layer1/opacity"), QStringLiteral("f"), 0.0, 1.0,
        QString(), std::nullopt };
}

} // namespace

TEST_F(NewLearnSession, TurningLearnOnForgetsTheCaptureAndOnlyThat)
{
    captureThenStop();
    EXPECT_TRUE(holdsCapture()) << "switching learn off keeps the capture";

    // Forgetting happens on the change from off to on; the earlier change to off left the capture
    // in place for use after learning.
    controller.setLearning(true);
    EXPECT_TRUE(controller.isLearning());
    EXPECT_FALSE(controller.lastLearnedSource());
    EXPECT_FALSE(controller.lastLearnedDeviceName());
    EXPECT_FALSE(controller.lastLearnedValue());

    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 2, 9, 30));
    ASSERT_TRUE(holdsCapture());
    // Already on, so this is no change of state and the capture of controller 9 must survive.
    controller.setLearning(true);
    EXPECT_TRUE(holdsCapture()) << "learn on while on is no new session";
    EXPECT_EQ(controller.lastLearnedSource()->midiNumber, 9);
    EXPECT_EQ(controller.lastLearnedValue(), 30);
}

TEST_F(NewLearnSession, ABindAfterANewSessionGoesToTheSelectedRouteUntilAnInputMoves)
{
    const OSCTarget lights = localTarget(9000, QStringLiteral("Lights"));
    const ConnectionRoute selected = makeRoute(ccSource(1, 40), { oscDestination(lights, "/a") });
    controller.setDocument(documentWith({ lights }, { selected }));
    // Leaves controller 7 as a capture that the selected route, on controller 40, knows nothing
    // about.
    captureThenStop();

    controller.setLearning(true);
    // With no capture to bind, the selected route is reused: its destination address is rewritten
    // and no route is added.
    const QUuid bound
        = controller.bindOSCQueryParameter(QStringLiteral("Lights"), opacity(), selected.id, false);
    EXPECT_EQ(bound, selected.id) << "the stale capture must not take the bind";
    EXPECT_EQ(controller.document().routes.size(), 1);
    EXPECT_EQ(controller.document().routes.first().destinations.first().address,
        QStringLiteral("/layer1/opacity"));

    controller.setLearning(true);
    // Now there is a capture, and it outranks the selected route: the bind creates a route for
    // controller 12 on channel 3, puts it first in the list and ends learning.
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 3, 12, 64));
    const QUuid captured
        = controller.bindOSCQueryParameter(QStringLiteral("Lights"), opacity(), selected.id, false);
    EXPECT_NE(captured, selected.id);
    const ConnectionRoute created = controller.document().routes.first();
    EXPECT_EQ(created.id, captured);
    EXPECT_EQ(created.source.midiChannel, 3);
    EXPECT_EQ(created.source.midiNumber, 12);
    EXPECT_FALSE(controller.isLearning());
}

TEST_F(NewLearnSession, APlantedCaptureLeavesLearnModeAsItIsAndSignalsOnce)
{
    const ConnectionSource pad = ConnectionSource::make(
        SourceKind::gamepad, QStringLiteral("*"), 1, 0, QStringLiteral("/gamepad/leftStick/x"));
    for (const bool learning : { false, true }) {
        // Set before the signal is connected, so the count below holds only the notice from
        // planting. In the second round it also opens a new session, which clears the capture
        // planted in the first.
        controller.setLearning(learning);
        int notices = 0;
        // Lives for one round, so the first connection is gone before its counter is.
        QObject context;
        QObject::connect(
            &controller, &ConnectionController::learnStateChanged, &context, [&] { ++notices; });

        controller.plantLearnedCapture(pad, QStringLiteral("Manette"), 0.5);

        EXPECT_EQ(notices, 1);
        EXPECT_EQ(controller.isLearning(), learning);
        EXPECT_EQ(controller.lastLearnedSource(), pad);
        EXPECT_EQ(controller.lastLearnedDeviceName(), QStringLiteral("Manette"));
        EXPECT_EQ(controller.lastLearnedValue(), 0.5);
        EXPECT_TRUE(controller.document().routes.isEmpty()) << "planting binds nothing";
    }
}

// The built-in "/learn" command on the real control port opens a session like any other way.
TEST(LearnSessionWithServices, LearnCommandOnTheControlPortForgetsTheCapture)
{
    EnglishInterface english;
    ConnectionController controller(servicesOnPrivatePorts());
    // The command is sent over the network, so without a listening control port the waits below
    // would fail for an unrelated reason.
    ASSERT_TRUE(controller.hasControlOSCServer());
    controller.setLearning(true);
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 100));
    controller.setLearning(false);
    ASSERT_TRUE(controller.lastLearnedSource());

    QUdpSocket socket;
    const auto send = [&](qint32 value) {
        socket.writeDatagram(OSCCodec::encode(oscMessage("/learn", { OSCCodec::Value(value) })),
            QHostAddress::LocalHost, controller.controlOSCPort());
    };
    send(1);
    // The datagram arrives through the event loop, so the state can't be checked right after
    // sending.
    ASSERT_TRUE(waitUntil([&] { return controller.isLearning(); }));
    EXPECT_FALSE(controller.lastLearnedSource());
    EXPECT_FALSE(controller.lastLearnedDeviceName());
    EXPECT_FALSE(controller.lastLearnedValue());

    // Gives the second "/learn 1" something to lose; controller 8 distinguishes it from the
    // forgotten 7.
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 8, 20));
    send(1);
    // The repeated command should change nothing, so there is no condition to wait for; the loop
    // runs for a fixed time to let the datagram be handled.
    runEventLoopFor(200);
    EXPECT_TRUE(controller.isLearning());
    ASSERT_TRUE(controller.lastLearnedSource()) << "\"/learn 1\" while learning keeps the capture";
    EXPECT_EQ(controller.lastLearnedSource()->midiNumber, 8);
}

// The session's own state, without a controller: what a planted capture and an aimed learn do.
TEST(LearnSessionState, APlantedCaptureNoLongerFollowsTheInputThatMovedLast)
{
    const ConnectionSource stick = ConnectionSource::make(
        SourceKind::gamepad, QStringLiteral("*"), 1, 0, QStringLiteral("/gamepad/leftStick/x"));
    LearnSession session;
    session.setLearning(true);
    // The last argument is the resting position to measure a first value from: 0.5 against 0.0 is
    // a move. The session only returns a verdict, and the caller then stores the capture with
    // take() or updates its value with follow().
    ASSERT_EQ(session.sensorValue(QStringLiteral("stick"), 0.5, 1.0, 0.0),
        LearnSession::Verdict::captures);
    session.take(stick, QStringLiteral("Manette"), 0.5);
    EXPECT_TRUE(session.follow(0.6));
    EXPECT_FALSE(session.follow(0.6)) << "the same value again is no change";
    // 0.505 is only 0.005 from the captured 0.5, so it is no new move, but the stick still holds
    // the capture and may update it.
    ASSERT_EQ(session.sensorValue(QStringLiteral("stick"), 0.505, 1.0, std::nullopt),
        LearnSession::Verdict::follows);

    // Planting also releases the stick's hold. Its next small change, to 0.51, is ignored and
    // can't overwrite the planted value of 0.2.
    session.plant(ccSource(1, 7), QStringLiteral("nanoKONTROL2"), 0.2);
    EXPECT_EQ(session.sensorValue(QStringLiteral("stick"), 0.51, 1.0, std::nullopt),
        LearnSession::Verdict::ignored);
    EXPECT_EQ(session.lastSource(), ccSource(1, 7));
    EXPECT_EQ(session.lastValue(), 0.2);
    EXPECT_TRUE(session.isLearning());
}

TEST(LearnSessionState, AnAimedLearnEndsWhenItsRouteTakesTheCapture)
{
    const OSCTarget lights = localTarget(9000, QStringLiteral("Lights"));
    ConnectionDocument document = documentWith({ lights },
        { makeRoute(ccSource(1, 1), { oscDestination(lights, "/a") }),
            makeRoute(ccSource(1, 2), { oscDestination(lights, "/b") }) });
    LearnSession session;
    session.setLearning(true);
    EXPECT_EQ(session.targetRoute(document), nullptr) << "not aimed";
    session.setTargetRouteID(document.routes.at(1).id);
    // The result points into the document passed in rather than to a copy, so it is good only
    // while that route list stays unchanged.
    EXPECT_EQ(session.targetRoute(document), &document.routes[1]);

    session.take(ccSource(4, 9), QStringLiteral("nanoKONTROL2"), 64);
    // Ends learning and drops the aim together, so that a later session doesn't assign to this
    // route by accident.
    session.finish();
    EXPECT_FALSE(session.isLearning());
    EXPECT_FALSE(session.targetRouteID());
    EXPECT_EQ(session.lastSource(), ccSource(4, 9)) << "the capture stays for the banner";

    // The session stores just an id and looks it up on each call, so a route deleted in the
    // meantime gives null, which callers have to handle.
    session.setTargetRouteID(QUuid::createUuid());
    EXPECT_EQ(session.targetRoute(document), nullptr) << "a route that is gone";
}
