/*
 * Tests discovery by the callbacks it fires, onResolved and onRemoved. The scripted discovery is
 * driven by direct calls; the mDNS one listens for services that a child avahi-publish process
 * announces, and those tests are skipped where Avahi cannot serve. Callbacks are set before
 * start(), and waitUntil then runs the event loop until they have arrived or time is up. Two tests
 * carry a resolution on into OSCQueryClient, one of them as far as an OSC datagram. The last test
 * runs its discoveries in a child process without a reachable system bus.
 */
#include "EventLoopWait.h"
#include "TestOSCQueryHTTPServer.h"
#include "protocols/osc/OSCFastSender.h"
#include "protocols/oscquery/MDNSHostTable.h"
#include "protocols/oscquery/MDNSOSCQueryDiscovery.h"
#include "protocols/oscquery/OSCQueryClient.h"
#include "protocols/oscquery/ScriptedOSCQueryDiscovery.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct Resolution {
    QString name;
    QString host;
    quint16 port = 0;
};

// Records what a discovery reports.
struct DiscoveryLog {
    // The callbacks hold this, so a log must stay at its address while the discovery can report.
    // It also takes both callback slots, so a test that needs its own onResolved does without a
    // log.
    explicit DiscoveryLog(OSCQueryDiscovery &discovery)
    {
        discovery.onResolved = [this](const QString &name, const QString &host, quint16 port) {
            resolved.append({ name, host, port });
        };
        discovery.onRemoved = [this](const QString &name) { removed.append(name); };
    }

    std::optional<Resolution> resolutionOf(const QString &name) const
    {
        for (const Resolution &r : resolved) {
            if (r.name == name)
                return r;
        }
        return std::nullopt;
    }

    QList<Resolution> resolved;
    QStringList removed;
};

TEST(ScriptedOSCQueryDiscovery, ReportsOnlyWhileStarted)
{
    ScriptedOSCQueryDiscovery discovery;
    DiscoveryLog log(discovery);
    // Early is not kept for start(), and Late is lost in both directions after stop(), which
    // leaves only the Kinevo pair in the log.
    discovery.announce("Early", "a.local", 1);
    discovery.start();
    discovery.announce("Kinevo", "studio.local", 2338);
    discovery.withdraw("Kinevo");
    discovery.stop();
    discovery.announce("Late", "b.local", 2);
    discovery.withdraw("Late");

    ASSERT_EQ(log.resolved.size(), 1);
    EXPECT_EQ(log.resolved[0].name, "Kinevo");
    EXPECT_EQ(log.resolved[0].host, "studio.local");
    EXPECT_EQ(log.resolved[0].port, 2338);
    EXPECT_EQ(log.removed, QStringList { "Kinevo" });
}

// An announcement made by avahi-publish for as long as the object lives.
class Announcement {
public:
    Announcement(const QString &name, quint16 port)
    {
        m_process.start(QStringLiteral("avahi-publish"),
            { QStringLiteral("-s"), name, QStringLiteral("_oscjson._tcp"), QString::number(port) });
        // This waits for the process to launch, not for the service to appear on the network, so
        // tests must still wait for the resolution.
        m_process.waitForStarted(5000);
    }
    ~Announcement() { withdraw(); }

    // avahi-publish keeps the service registered while it runs, so ending the process withdraws
    // it. A second call finds the process stopped and returns, which lets the destructor follow an
    // explicit withdraw().
    void withdraw()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Why Avahi cannot serve the test, or nothing when it can.
std::optional<std::string> avahiMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("avahi-publish")).isEmpty())
        return "avahi-publish is not installed";
    QProcess check;
    // avahi-daemon --check exits with 0 when a daemon is running. waitForFinished also returns
    // false if the program could not be started, so a missing avahi-daemon is reported the same
    // way.
    check.start(QStringLiteral("avahi-daemon"), { QStringLiteral("--check") });
    if (!check.waitForFinished(5000) || check.exitStatus() != QProcess::NormalExit
        || check.exitCode() != 0) {
        return "avahi-daemon is not running (scripts/test-services.sh start)";
    }
    return std::nullopt;
}

// The process id keeps parallel test runs apart and the counter keeps names within one run apart,
// for example "Wirloom test stop 4242-2".
QString uniqueServiceName(const char *purpose)
{
    static int counter = 0;
    return QStringLiteral("Wirloom test %1 %2-%3")
        .arg(QLatin1String(purpose))
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

class AvahiDiscovery : public testing::Test {
protected:
    void SetUp() override
    {
        if (const auto reason = avahiMissing())
            GTEST_SKIP() << *reason;
    }
};

TEST_F(AvahiDiscovery, AnnouncementIsResolvedThenRemoved)
{
    MDNSOSCQueryDiscovery discovery;
    DiscoveryLog log(discovery);
    discovery.start();
    const QString name = uniqueServiceName("resolve");
    Announcement announcement(name, 45123);

    ASSERT_TRUE(waitUntil([&] { return log.resolutionOf(name).has_value(); }, 5000))
        << "the announcement was not resolved within 5 s";
    const Resolution resolution = *log.resolutionOf(name);
    EXPECT_EQ(resolution.port, 45123);
    EXPECT_TRUE(resolution.host.endsWith(".local")) << resolution.host.toStdString();
    EXPECT_FALSE(resolution.host.endsWith('.'));
    // The responder may answer with ::1 as well as 127.0.0.1.
    const QList<QHostAddress> recorded = MDNSHostTable::addresses(resolution.host);
    ASSERT_FALSE(recorded.isEmpty());
    EXPECT_TRUE(recorded.first().isLoopback()) << recorded.first().toString().toStdString();
    EXPECT_EQ(MDNSHostTable::resolveIPv4(resolution.host), QHostAddress(QHostAddress::LocalHost));

    announcement.withdraw();
    EXPECT_TRUE(waitUntil([&] { return log.removed.contains(name); }, 10000))
        << "the service was not reported gone";
}

TEST_F(AvahiDiscovery, NothingIsReportedAfterStop)
{
    MDNSOSCQueryDiscovery discovery;
    DiscoveryLog log(discovery);
    discovery.start();
    const QString name = uniqueServiceName("stop");
    Announcement announcement(name, 45124);
    ASSERT_TRUE(waitUntil([&] { return log.resolutionOf(name).has_value(); }, 5000));

    // Other test runs may announce and withdraw services on this machine at the same time:
    // only what arrives after stop() counts.
    discovery.stop();
    const qsizetype resolvedBefore = log.resolved.size();
    const qsizetype removedBefore = log.removed.size();
    announcement.withdraw();
    const QString later = uniqueServiceName("later");
    Announcement another(later, 45125);
    waitUntil([] { return false; }, 1500);

    EXPECT_EQ(log.resolved.size(), resolvedBefore);
    EXPECT_EQ(log.removed.size(), removedBefore);
}

TEST_F(AvahiDiscovery, HostNameLookupFallsBackToTheResponder)
{
    // Learn the machine's announced name from a resolution, then forget the table.
    MDNSOSCQueryDiscovery discovery;
    DiscoveryLog log(discovery);
    discovery.start();
    const QString name = uniqueServiceName("lookup");
    Announcement announcement(name, 45126);
    ASSERT_TRUE(waitUntil([&] { return log.resolutionOf(name).has_value(); }, 5000));
    // Discovery is stopped before the table is cleared, so that it cannot fill the table again and
    // the lookup has to ask the responder.
    discovery.stop();
    const QString host = log.resolutionOf(name)->host;

    MDNSHostTable::clear();
    // Case and a trailing dot must not matter: a host studio.local is asked for as STUDIO.LOCAL.
    // here. The answer is recorded, so the table knows the name again on the next check.
    EXPECT_EQ(MDNSHostTable::resolveIPv4(host.toUpper() + '.', 5000),
        QHostAddress(QHostAddress::LocalHost));
    EXPECT_FALSE(MDNSHostTable::addresses(host).isEmpty());
    EXPECT_FALSE(MDNSHostTable::resolveIPv4("no-such-wirloom-host.local", 1000).has_value());
    EXPECT_FALSE(MDNSHostTable::resolveIPv4("127.0.0.1").has_value());
}

TEST_F(AvahiDiscovery, DiscoveredServerIsFetchedAtItsLocalName)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.hostInfo = R"({"NAME":"Renamed stage","OSC_PORT":9001})";
    server.namespaceBody = R"({"CONTENTS":{"gain":{"FULL_PATH":"/gain","TYPE":"f"}}})";

    MDNSOSCQueryDiscovery discovery;
    std::optional<OSCQueryServer> fetched;
    // Declared after fetched and so destroyed before it: a fetch still under way at the end of the
    // test cannot write to a dead variable.
    QObject context;
    const QString name = uniqueServiceName("fetch");
    // Other services may be announced on this machine; only ours is fetched.
    discovery.onResolved = [&](const QString &announced, const QString &host, quint16 port) {
        if (announced != name)
            return;
        OSCQueryClient::fetchServer(announced, host, port, std::nullopt, &context,
            [&](const OSCQueryServer &result) { fetched = result; });
    };
    discovery.start();
    Announcement announcement(name, server.port());

    ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }, 15000));
    EXPECT_FALSE(fetched->error.has_value());
    EXPECT_EQ(fetched->name, "Renamed stage");
    EXPECT_EQ(fetched->announcedName, name);
    EXPECT_TRUE(fetched->oscHost.endsWith(".local")) << fetched->oscHost.toStdString();
    EXPECT_EQ(fetched->oscHost, fetched->httpHost);
    EXPECT_EQ(fetched->oscPort, 9001);
    ASSERT_EQ(fetched->parameters.size(), 1);
    EXPECT_EQ(fetched->parameters[0].path, "/gain");
}

TEST_F(AvahiDiscovery, DiscoveredServerWithoutOSCAddressReceivesOSCAtItsLocalName)
{
    QUdpSocket receiver;
    // Port 0 lets the system choose a free port, which the host information below then hands to
    // the client as OSC_PORT.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.hostInfo
        = R"({"NAME":"Stage","OSC_PORT":)" + QByteArray::number(receiver.localPort()) + "}";
    server.namespaceBody = R"({"CONTENTS":{"gain":{"FULL_PATH":"/gain","TYPE":"f"}}})";

    MDNSOSCQueryDiscovery discovery;
    std::optional<OSCQueryServer> fetched;
    QObject context;
    const QString name = uniqueServiceName("send");
    discovery.onResolved = [&](const QString &announced, const QString &host, quint16 port) {
        if (announced == name) {
            OSCQueryClient::fetchServer(announced, host, port, std::nullopt, &context,
                [&](const OSCQueryServer &result) { fetched = result; });
        }
    };
    discovery.start();
    Announcement announcement(name, server.port());
    ASSERT_TRUE(waitUntil([&] { return fetched.has_value(); }, 15000));
    // Without an OSC_IP the OSC host is the .local name from the HTTP side. This makes sure that
    // the send below has to resolve a name rather than use an address.
    ASSERT_TRUE(MDNSHostTable::isLocalName(fetched->oscHost)) << fetched->oscHost.toStdString();

    const OSCCodec::Message message { "/gain", { OSCCodec::Value(0.5f) } };
    OSCFastSender::shared().send(message, fetched->oscHost, fetched->oscPort);

    ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }, 5000));
    QByteArray datagram(receiver.pendingDatagramSize(), Qt::Uninitialized);
    receiver.readDatagram(datagram.data(), datagram.size());
    EXPECT_EQ(OSCCodec::decode(datagram), QList<OSCCodec::Message> { message });
}

} // namespace

namespace {

// Without a system bus there is no mDNS responder to reach.
void runDiscoveryWithoutDaemon()
{
    // This has to come before the first discovery, because the bus address is read when the
    // connection is opened.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/wirloom-test-bus");
    MDNSOSCQueryDiscovery discovery;
    DiscoveryLog log(discovery);
    discovery.start();
    discovery.stop();
    // A restart and a second discovery each meet the missing bus again, yet the message may appear
    // only once per process.
    discovery.start();
    MDNSOSCQueryDiscovery second;
    second.start();
    waitUntil([] { return false; }, 500);
    const bool silent = log.resolved.isEmpty() && log.removed.isEmpty()
        && !MDNSHostTable::resolveIPv4("anything.local", 1000).has_value();
    // EXPECT_EXIT judges a process that ends, so the outcome travels in the exit code: 0 when
    // nothing was reported and the lookup found nothing.
    std::exit(silent ? 0 : 1);
}

TEST(DiscoveryWithoutDaemon, ReportsNothingAndSaysSoOnce)
{
    // The threadsafe style starts the test binary afresh for the child, so it inherits no bus
    // connection from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hits in both languages are added up: one message in either gives 1, while silence or a
    // repeat gives 0 or 2 and fails.
    const auto saidOnce = testing::Truly([](const std::string &errors) {
        const QString text = QString::fromStdString(errors);
        // The language comes from the shared test settings; either will do.
        return text.count(QStringLiteral("OSCQuery discovery unavailable"))
            + text.count(QStringLiteral("découverte OSCQuery indisponible"))
            == 1;
    });
    EXPECT_EXIT(runDiscoveryWithoutDaemon(), testing::ExitedWithCode(0), saidOnce);
}

} // namespace
