// The routing port is also read within widget work: before the paint events of a repaint and the
// events of a sheet's show (the window run's application object serves it there). What may run
// at that moment, and what waits for the next turn of the loop. The tests serve the reads as
// widget work would, with no event loop running.
#include "ControllerTestSupport.h"
#include "protocols/osc/UrgentReads.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

struct RoutingWithinWidgetWork : testing::Test {
    ConnectionController controller { servicesOnPrivatePorts() };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());
    QObject context;
    // The notices the views received, and how many of them came while the reads were served.
    int notices = 0;
    int noticesWhileServing = 0;
    bool serving = false;

    void SetUp() override
    {
        ConnectionDocument document = documentWith({ target },
            { makeRoute(oscSource("/in"), { oscDestination(target, "/out") }),
                makeRoute(oscSource("/other"), { oscDestination(target, "/other-out") }) });
        document.oscInputPort = controller.document().oscInputPort;
        controller.setDocument(document);
        for (auto signal : { &ConnectionController::liveStateChanged,
                 &ConnectionController::exchangesChanged, &ConnectionController::setlistChanged }) {
            QObject::connect(&controller, signal, &context, [this] {
                ++notices;
                noticesWhileServing += serving ? 1 : 0;
            });
        }
    }

    void send(const QString &address, float value = 0.5f)
    {
        OSCFastSender::shared().send(
            oscMessage(address, { OSCCodec::Value(value) }), "127.0.0.1", controller.routingPort());
    }

    // Serves the reads as widget work would, again and again for `milliseconds` or until
    // `done` holds; what was sent on loopback before is waiting in the socket by then.
    void serveWithinWidgetWorkFor(int milliseconds, const std::function<bool()> &done = {})
    {
        QElapsedTimer elapsed;
        elapsed.start();
        serving = true;
        while (elapsed.elapsed() < milliseconds && !(done && done())) {
            UrgentReads::serveIfDue(0ns, UrgentReads::Moment::withinWidgetWork);
            QThread::usleep(200);
        }
        serving = false;
    }
};
} // namespace

// A message only routes take goes out at once; the views hear of it afterwards, when the
// loop turns again.
TEST_F(RoutingWithinWidgetWork, ARoutedMessageGoesOutAtOnceAndTheViewsHearOfItAfter)
{
    send(QStringLiteral("/in"));
    serveWithinWidgetWorkFor(5000, [&] { return !sink.messages().isEmpty(); });
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages().first().address, QStringLiteral("/out"));
    EXPECT_EQ(noticesWhileServing, 0);
    EXPECT_TRUE(waitUntil([&] { return notices > 0; }));
    EXPECT_EQ(noticesWhileServing, 0);
}

// A command changes the show: it waits for the next turn, and the messages after it wait behind
// it, so that each is handled in the show it arrived in.
TEST_F(RoutingWithinWidgetWork, ACommandWaitsForTheNextTurnAndKeepsItsPlace)
{
    send(QStringLiteral("/wirloom/pause"));
    send(QStringLiteral("/in"));
    serveWithinWidgetWorkFor(200);
    EXPECT_TRUE(controller.document().oscInputEnabled);
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_EQ(noticesWhileServing, 0);

    EXPECT_TRUE(waitUntil([&] { return !controller.document().oscInputEnabled; }));
    EXPECT_TRUE(sink.settle().isEmpty()) << "the message after the pause was routed before it";
}

// While the router tells the views of a change, widget work the views cause must not route again
// inside it: the message read there goes at the next turn.
TEST_F(RoutingWithinWidgetWork, NothingIsRoutedWhileTheRouterTellsTheViews)
{
    qsizetype sentWhileTelling = -1;
    bool told = false;
    QObject::connect(&controller, &ConnectionController::liveStateChanged, &context, [&] {
        if (std::exchange(told, true))
            return;
        send(QStringLiteral("/other"));
        serveWithinWidgetWorkFor(200);
        sentWhileTelling = sink.messages().size();
    });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    EXPECT_EQ(sentWhileTelling, 1);
    ASSERT_TRUE(sink.waitForCount(2));
    EXPECT_EQ(sink.messages().at(1).address, QStringLiteral("/other-out"));
}
