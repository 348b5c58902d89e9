#include "app/InterleavingApplication.h"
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

// A datagram waiting while the loop delivers a long run of posted events is routed between two
// of them, not after the whole run; and after the run the socket's own notifier finds nothing
// left to deliver twice.
TEST(InterleavingApplication, ADatagramIsReadBetweenTheEventsOfALongTurn)
{
    ASSERT_NE(dynamic_cast<InterleavingApplication *>(QCoreApplication::instance()), nullptr);
    BusyReceiver receiver;
    constexpr int runLength = 40;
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
    // Posted together, the events are delivered in one turn of the loop.
    for (int index = 0; index < runLength; ++index)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QElapsedTimer waited;
    waited.start();
    while ((receiver.handled < runLength || received == 0) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    EXPECT_EQ(received, 1);
    EXPECT_GE(handledWhenReceived, 0);
    EXPECT_LT(handledWhenReceived, runLength / 2)
        << "the datagram waited for the run of events to end";
}

} // namespace
