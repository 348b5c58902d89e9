// Wirloom as a router, driven from outside: the built program, real sockets, liblo's oscsend and
// oscdump, and a JACK MIDI port.
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "LocalPorts.h"
#include "OSCTools.h"
#include "RunningWirloom.h"
#include "protocols/osc/OSCCodec.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <rtmidi/RtMidi.h>

namespace {
QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// One route from a source to "/out" on the sink target, mapping 0…inMax to 0…10.
QString routeJson(const QString &targetID, const QString &sourceJson, double inMax, int rateHz)
{
    return QStringLiteral(R"({"id":"%1","isEnabled":true,"isSolo":false,"label":"","source":%2,
        "destinations":[{"id":"%3","actionKind":"osc_message","targetID":"%4","address":"/out",
        "memo":"","outputType":"f","inMin":0,"inMax":%5,"cap":false,"outMin":0,"outMax":10,
        "curve":"linear","fixedArguments":[]}],"softTakeover":false,"sendRateHz":%6,
        "outputSmoothing":0})")
        .arg(uuid(), sourceJson, uuid(), targetID)
        .arg(inMax)
        .arg(rateHz);
}

// A show file on private ports: the routing port and the sink target's port.
QByteArray showJson(quint16 routingPort, quint16 sinkPort)
{
    const QString target = uuid();
    const QStringList routes = {
        routeJson(target, R"({"kind":"osc","oscAddress":"/in"})", 1, 240),
        routeJson(target, R"({"kind":"osc","oscAddress":"/burst"})", 1, 60),
        routeJson(target, R"({"kind":"midi_cc","deviceID":"*","midiChannel":1,"midiNumber":7})",
            127, 240),
    };
    return QStringLiteral(R"({"version":1,"name":"Show","oscInputPort":%1,"oscInputEnabled":true,
        "targets":[{"id":"%2","index":1,"name":"Sink","host":"127.0.0.1","port":%3,"notes":"",
        "isOnline":false}],"routes":[%4],"snapshots":[],"deviceAliases":{}})")
        .arg(routingPort)
        .arg(target)
        .arg(sinkPort)
        .arg(routes.join(QLatin1Char(',')))
        .toUtf8();
}

struct RouterEndToEnd : testing::Test {
    void SetUp() override
    {
        if (const QString missing = missingProgram({ "oscsend", "oscdump" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " (liblo-tools) is not installed";
        const QString show
            = wirloom.writeFile(QStringLiteral("show.wirloom"), showJson(routingPort, sinkPort));
        ASSERT_TRUE(wirloom.start({ show })) << "Wirloom did not report its ports";
    }

    void send(const QStringList &arguments) { oscsend(wirloom.routingPort, arguments); }

    quint16 routingPort = freeUdpPort();
    quint16 sinkPort = freeUdpPort();
    RunningWirloom wirloom;
};
} // namespace

TEST_F(RouterEndToEnd, RoutesOnTheShowsOwnPort)
{
    EXPECT_EQ(wirloom.routingPort, routingPort);
    EXPECT_NE(wirloom.controlPort, 0);
    EXPECT_NE(wirloom.httpPort, 0);
}

TEST_F(RouterEndToEnd, OscsendReachesOscdumpMapped)
{
    OSCDump dump(sinkPort);
    send({ "/in", "f", "0.5" });
    EXPECT_TRUE(dump.waitForLine(QStringLiteral("/out f 5.0")));
}

TEST_F(RouterEndToEnd, BurstToA60HzRouteIsCappedAndEndsOnTheLastValue)
{
    QUdpSocket sink;
    ASSERT_TRUE(sink.bind(QHostAddress::LocalHost, sinkPort));
    QUdpSocket sender;
    QElapsedTimer clock;
    clock.start();
    for (int step = 1; step <= 200; ++step) {
        const OSCCodec::Message message { QStringLiteral("/burst"),
            { OSCCodec::Value(step / 200.0f) } };
        sender.writeDatagram(
            OSCCodec::encode(message), QHostAddress::LocalHost, wirloom.routingPort);
        QThread::usleep(2500);
    }
    const double burstSeconds = clock.elapsed() / 1000.0;
    QList<OSCCodec::Message> received;
    auto drain = [&] {
        while (sink.hasPendingDatagrams())
            received.append(OSCCodec::decode(sink.receiveDatagram().data()));
    };
    ASSERT_TRUE(waitUntil([&] {
        drain();
        return !received.isEmpty() && received.last().arguments == QList { OSCCodec::Value(10.0f) };
    })) << "the last value of the burst never arrived";
    QThread::msleep(200);
    drain();
    // One send per 1/60 s over the burst, plus the first one and the last value's own. Wirloom may
    // see the burst spread a little wider than the sender did (scheduling on a busy machine): a
    // tenth of a second of slack still catches a route sending at twice its rate.
    EXPECT_LE(received.size(), static_cast<qsizetype>((burstSeconds + 0.1) * 60 * 1.02) + 2);
    EXPECT_GE(received.size(), 2);
    EXPECT_EQ(received.last().arguments, QList { OSCCodec::Value(10.0f) });
}

TEST_F(RouterEndToEnd, OSCEquivalentPathDrivesTheMIDIRoute)
{
    OSCDump dump(sinkPort);
    send({ "/midi/cc7/1", "i", "127" });
    EXPECT_TRUE(dump.waitForLine(QStringLiteral("/out f 10.0")));
}

TEST_F(RouterEndToEnd, ControlChangeFromAJackPortDrivesTheMIDIRoute)
{
    if (QProcess::execute(QStringLiteral("jack_lsp"), {}) != 0)
        GTEST_SKIP() << "no JACK server is running";
    std::unique_ptr<RtMidiOut> out;
    try {
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "WirloomTestKeys");
        out->openVirtualPort("cc");
    } catch (const RtMidiError &error) {
        GTEST_SKIP() << "JACK MIDI unavailable: " << error.getMessage();
    }
    OSCDump dump(sinkPort);
    const std::vector<unsigned char> controlChange { 0xB0, 7, 127 };
    // MIDI sent before Wirloom has found and connected the port is lost: repeat until heard.
    ASSERT_TRUE(waitUntil(
        [&] {
            out->sendMessage(&controlChange);
            return dump.waitForLine(QStringLiteral("/out f 10.0"), 250);
        },
        15000));
}

TEST_F(RouterEndToEnd, SigtermStopsEveryServiceAndFreesItsPorts)
{
    ASSERT_TRUE(wirloom.stop()) << "no exit with status 0 within 10 s";
    EXPECT_TRUE(udpPortIsFree(wirloom.routingPort));
    EXPECT_TRUE(udpPortIsFree(wirloom.controlPort));
    EXPECT_TRUE(tcpPortIsFree(wirloom.httpPort));
}
