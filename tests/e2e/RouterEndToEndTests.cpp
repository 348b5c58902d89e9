// Wirloom as a router, driven from outside: the built program, real sockets, liblo's oscsend and
// oscdump, and a JACK MIDI port.
#include "protocols/OSCCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <rtmidi/RtMidi.h>

namespace {
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

bool udpPortIsFree(quint16 port)
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port);
}

bool tcpPortIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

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

// The running program, started on a show file with every port private.
class WirloomRun {
public:
    bool start(const QString &showPath)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WIRLOOM_API_PORT", "0");
        environment.insert("WIRLOOM_OSC_IN_PORT", "0");
        environment.insert("JACK_NO_START_SERVER", "1");
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(WIRLOOM_APP_PATH), { showPath });
        static const QRegularExpression ports(
            QStringLiteral(R"(routing UDP (\d+), control UDP (\d+), HTTP 127\.0\.0\.1:(\d+))"));
        return waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            const auto match = ports.match(QString::fromUtf8(m_output));
            if (!match.hasMatch())
                return m_process.state() == QProcess::NotRunning;
            routingPort = match.captured(1).toUShort();
            controlPort = match.captured(2).toUShort();
            httpPort = match.captured(3).toUShort();
            return true;
        }) && routingPort != 0;
    }
    QProcess &process() { return m_process; }
    ~WirloomRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 routingPort = 0;
    quint16 controlPort = 0;
    quint16 httpPort = 0;

private:
    QProcess m_process;
    QByteArray m_output;
};

// oscdump on a port, collecting the lines it prints.
class OscDump {
public:
    explicit OscDump(quint16 port)
    {
        m_process.start(QStringLiteral("oscdump"), { QStringLiteral("-L"), QString::number(port) });
        m_process.waitForStarted(5000);
    }
    ~OscDump()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QStringList lines()
    {
        m_buffer += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForLine(const QString &needle, int timeoutMs = 10000)
    {
        return waitUntil([&] { return lines().filter(needle).size() > 0; }, timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
};

struct RouterEndToEnd : testing::Test {
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty())
            GTEST_SKIP() << "liblo-tools (oscsend, oscdump) is not installed";
        ASSERT_TRUE(directory.isValid());
        showPath = directory.filePath(QStringLiteral("show.wirloom"));
        QFile file(showPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(showJson(routingPort, sinkPort));
        file.close();
        ASSERT_TRUE(wirloom.start(showPath)) << "Wirloom did not report its ports";
    }

    int oscsend(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("oscsend"),
            QStringList { QStringLiteral("localhost"), QString::number(wirloom.routingPort) }
                + arguments);
    }

    QTemporaryDir directory;
    QString showPath;
    quint16 routingPort = freeUdpPort();
    quint16 sinkPort = freeUdpPort();
    WirloomRun wirloom;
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
    OscDump dump(sinkPort);
    // oscdump binds asynchronously: repeat until it has heard the routed value.
    ASSERT_TRUE(waitUntil([&] {
        oscsend({ "/in", "f", "0.5" });
        return dump.waitForLine(QStringLiteral("/out f 5.0"), 300);
    }));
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
    OscDump dump(sinkPort);
    ASSERT_TRUE(waitUntil([&] {
        oscsend({ "/midi/cc7/1", "i", "127" });
        return dump.waitForLine(QStringLiteral("/out f 10.0"), 300);
    }));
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
    OscDump dump(sinkPort);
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
    wirloom.process().terminate();
    ASSERT_TRUE(wirloom.process().waitForFinished(10000));
    EXPECT_EQ(wirloom.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wirloom.process().exitCode(), 0);
    EXPECT_TRUE(udpPortIsFree(wirloom.routingPort));
    EXPECT_TRUE(udpPortIsFree(wirloom.controlPort));
    EXPECT_TRUE(tcpPortIsFree(wirloom.httpPort));
}
