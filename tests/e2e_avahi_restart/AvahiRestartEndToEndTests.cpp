// The built Wirloom outliving a restart of the mDNS responder it discovers OSCQuery servers
// through. The test stops the shared loopback-only avahi-daemon and starts it again as
// scripts/test-services.sh does, also when it fails (ctest runs no other Avahi test meanwhile:
// they share the "avahi" resource lock).
#include "../app/oscquery/StageOSCQueryServer.h"
#include "APIGet.h"
#include "EventLoopWait.h"
#include "LocalPorts.h"
#include "RunningWirloom.h"
#include "model/ConnectionDocument.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool avahiAnswers()
{
    return QProcess::execute(QStringLiteral("avahi-daemon"), { QStringLiteral("--check") }) == 0;
}

// The shared daemon, stopped by the test and always put back.
class SharedAvahiDaemon {
public:
    ~SharedAvahiDaemon() { start(); }

    bool stop()
    {
        QProcess::execute(QStringLiteral("avahi-daemon"), { QStringLiteral("-k") });
        return waitUntil([] { return !avahiAnswers(); }, 10000);
    }

    bool start()
    {
        if (avahiAnswers())
            return true;
        QProcess::execute(QStringLiteral("bash"),
            { QStringLiteral(WIRLOOM_SOURCE_DIR "/scripts/test-services.sh"),
                QStringLiteral("restart-avahi") });
        return avahiAnswers();
    }
};

class AvahiRestartEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (const auto reason = avahiMissing())
            GTEST_SKIP() << *reason;
        ConnectionDocument document;
        document.name = QStringLiteral("Discovery");
        document.oscInputPort = freeUdpPort();
        const QString show
            = m_wirloom.writeFile(QStringLiteral("show.wirloom"), document.toJsonText().value());
        ASSERT_TRUE(m_wirloom.start({ show })) << "Wirloom did not report its ports";
    }

    // The names of the servers GET /v1/oscquery lists.
    QStringList discovered()
    {
        QStringList names;
        const APIAnswer answer = apiGet(m_wirloom.httpPort, QStringLiteral("/v1/oscquery"));
        for (const QJsonValue &server : answer.json.value("servers").toArray())
            names.append(server.toObject().value("name").toString());
        return names;
    }

    // A stage server of the test's own, announced under its name for as long as it lives.
    struct Stage {
        explicit Stage(const QString &name)
            : server(name)
        {
        }
        StageOSCQueryServer server;
        std::unique_ptr<Announcement> announcement;
    };

    std::unique_ptr<Stage> announce(const QString &name)
    {
        auto stage = std::make_unique<Stage>(name);
        EXPECT_TRUE(stage->server.listen());
        stage->announcement = std::make_unique<Announcement>(name, stage->server.httpPort());
        EXPECT_TRUE(stage->announcement->waitUntilEstablished())
            << "avahi-publish did not announce";
        return stage;
    }

    const QString token = QString::number(QCoreApplication::applicationPid());
    SharedAvahiDaemon m_daemon;
    RunningWirloom m_wirloom;
};

} // namespace

TEST_F(AvahiRestartEndToEnd, ServersFollowTheDaemonThroughItsRestart)
{
    const QString nameA = QStringLiteral("Restart A ") + token;
    const auto stageA = announce(nameA);
    ASSERT_TRUE(waitUntil([&] { return discovered().contains(nameA); }, 5000))
        << "A was not discovered";

    // The daemon stops, taking A's announcement with it: A leaves the list.
    ASSERT_TRUE(m_daemon.stop());
    EXPECT_TRUE(waitUntil([&] { return !discovered().contains(nameA); }, 5000))
        << "A is still listed after the daemon stopped";

    ASSERT_TRUE(m_daemon.start()) << "avahi-daemon did not start again";
    const QString nameB = QStringLiteral("Restart B ") + token;
    const auto stageB = announce(nameB);
    EXPECT_TRUE(waitUntil([&] { return discovered().contains(nameB); }, 5000))
        << "B, announced after the restart, was not discovered";
    EXPECT_FALSE(discovered().contains(nameA));
    EXPECT_TRUE(m_wirloom.isRunning());
}
