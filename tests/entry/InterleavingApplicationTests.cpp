#include "app/InterleavingApplication.h"
#include "controller/MonotonicWakeTimer.h"
#include "protocols/osc/OSCCodec.h"
#include "protocols/osc/OSCUDPServer.h"
#include "protocols/osc/UrgentReads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>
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

// Events sent one inside another's handling, as a sheet's build and show sends them, are served
// between only while they are declared widget work.
TEST(InterleavingApplication, ADatagramIsReadBetweenTheEventsOfDeclaredWidgetWork)
{
    for (const bool declared : { true, false }) {
        SCOPED_TRACE(declared ? "declared widget work" : "undeclared");
        BusyReceiver receiver;
        int handledWhenReceived = -1;
        OSCUDPServer server(
            0, [&](const OSCCodec::Message &) { handledWhenReceived = receiver.handled; });
        server.setReadWithinWidgetWork(true);
        ASSERT_TRUE(server.start());
        QUdpSocket sender;
        const QByteArray datagram
            = OSCCodec::encode(OSCCodec::Message { QStringLiteral("/fader"), {} });
        QTimer::singleShot(0, [&] {
            std::optional<UrgentReads::WidgetWork> work;
            if (declared)
                work.emplace();
            sender.writeDatagram(datagram, QHostAddress::LocalHost, server.port());
            for (int index = 0; index < runLength; ++index) {
                QEvent busy(QEvent::User);
                QCoreApplication::sendEvent(&receiver, &busy);
            }
        });
        QElapsedTimer waited;
        waited.start();
        while ((receiver.handled < runLength || handledWhenReceived < 0) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_GE(handledWhenReceived, 0);
        if (declared)
            EXPECT_LT(handledWhenReceived, runLength / 2) << "the datagram waited for the work";
        else
            EXPECT_EQ(handledWhenReceived, runLength) << "the datagram was read inside the work";
    }
}

// One of the many widgets a repaint paints, each keeping the thread busy for a millisecond; the
// first sends a datagram while it paints, as a message arriving during a repaint.
class BusyPainter : public QWidget {
public:
    BusyPainter(QWidget *parent, int &painted, std::function<void()> whilePainting)
        : QWidget(parent)
        , m_painted(painted)
        , m_whilePainting(std::move(whilePainting))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 1'000'000) { }
        if (m_whilePainting)
            m_whilePainting();
        ++m_painted;
    }

private:
    int &m_painted;
    std::function<void()> m_whilePainting;
};

// A socket that allows it is read between the paint events of one repaint; one that does not
// waits for the repaint to end.
TEST(InterleavingApplication, ADatagramIsReadBetweenThePaintsOfARepaintWhenTheSocketAllowsIt)
{
    constexpr int widgets = 40;
    for (const bool readWithinWidgetWork : { true, false }) {
        SCOPED_TRACE(readWithinWidgetWork ? "read within paints" : "read between events only");
        int painted = 0;
        int paintedWhenReceived = -1;
        OSCUDPServer server(0, [&](const OSCCodec::Message &) { paintedWhenReceived = painted; });
        server.setReadWithinWidgetWork(readWithinWidgetWork);
        ASSERT_TRUE(server.start());
        bool sendWhilePainting = false;
        QUdpSocket sender;
        const QByteArray datagram
            = OSCCodec::encode(OSCCodec::Message { QStringLiteral("/fader"), {} });

        QWidget window;
        window.resize(400, 250);
        for (int index = 0; index < widgets; ++index) {
            auto *widget = new BusyPainter(
                &window, painted, index != 0 ? std::function<void()>() : [&] {
                    if (std::exchange(sendWhilePainting, false))
                        sender.writeDatagram(datagram, QHostAddress::LocalHost, server.port());
                });
            widget->setGeometry((index % 8) * 50, (index / 8) * 50, 50, 50);
        }
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (painted < widgets && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_GE(painted, widgets) << "the window was never painted";

        painted = 0;
        sendWhilePainting = true;
        window.update();
        while ((painted < widgets || paintedWhenReceived < 0) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_GE(paintedWhenReceived, 1);
        if (readWithinWidgetWork)
            EXPECT_LT(paintedWhenReceived, widgets / 2) << "the datagram waited for the repaint";
        else
            EXPECT_EQ(paintedWhenReceived, widgets) << "the datagram was read within the repaint";
    }
}

} // namespace
