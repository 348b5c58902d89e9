#include "app/InterleavingApplication.h"
#include "controller/MonotonicWakeTimer.h"
#include "protocols/osc/OSCCodec.h"
#include "protocols/osc/OSCUDPServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Each event it receives keeps the thread busy for a millisecond, like one step of a sheet's
// first show.
class BusyReceiver : public QObject {
public:
    int handled = 0;

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 1'000'000) { }
        ++handled;
        return true;
    }
};

// Posts a run of busy events, delivered together in one turn of the loop, and waits until the
// run is over and `done` holds.
void runLongTurn(BusyReceiver &receiver, int runLength, const std::function<bool()> &done)
{
    for (int index = 0; index < runLength; ++index)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QElapsedTimer waited;
    waited.start();
    while ((receiver.handled < runLength || !done()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

constexpr int runLength = 40;

// A datagram waiting while the loop delivers a long run of posted events is routed between two
// of them, not after the whole run; and after the run the socket's own notifier finds nothing
// left to deliver twice.
TEST(InterleavingApplication, ADatagramIsReadBetweenTheEventsOfALongTurn)
{
    ASSERT_NE(dynamic_cast<InterleavingApplication *>(QCoreApplication::instance()), nullptr);
    BusyReceiver receiver;
    int received = 0;
    int handledWhenReceived = -1;
    OSCUDPServer server(0, [&](const OSCCodec::Message &) {
        ++received;
        handledWhenReceived = receiver.handled;
    });
    ASSERT_TRUE(server.start());

    QUdpSocket sender;
    const QByteArray datagram = OSCCodec::encode(
        OSCCodec::Message { QStringLiteral("/fader"), { OSCCodec::Value(0.5f) } });
    ASSERT_EQ(
        sender.writeDatagram(datagram, QHostAddress::LocalHost, server.port()), datagram.size());
    runLongTurn(receiver, runLength, [&] { return received > 0; });

    EXPECT_EQ(received, 1);
    EXPECT_GE(handledWhenReceived, 0);
    EXPECT_LT(handledWhenReceived, runLength / 2)
        << "the datagram waited for the run of events to end";
}

// The send pacer's timer, expiring during such a run, wakes the pacer there, once.
TEST(InterleavingApplication, APacerWakeIsServedBetweenTheEventsOfALongTurn)
{
    BusyReceiver receiver;
    MonotonicWakeTimer timer;
    ASSERT_TRUE(timer.isAvailable());
    int wakes = 0;
    int handledWhenWoken = -1;
    timer.onWake = [&] {
        ++wakes;
        handledWhenWoken = receiver.handled;
    };
    timer.arm(5'000'000);
    runLongTurn(receiver, runLength, [&] { return wakes > 0; });

    EXPECT_EQ(wakes, 1);
    EXPECT_GE(handledWhenWoken, 0);
    EXPECT_LT(handledWhenWoken, runLength / 2) << "the wake waited for the run of events to end";
}

} // namespace
