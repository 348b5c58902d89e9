// With its servers running, the view model brings the routing receiver and the input engines to
// the document it makes active: after the start-up load, an open, a configuration switch by key
// or by a route's action, and loading and stopping the simulated rig.
#include "../appmodel/AppModelTestSupport.h"
#include "LocalPorts.h"
#include "ScopedEnvironmentVariable.h"
#include "ScriptedHTTPServer.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/AppVersion.h"
#include "shell/RecentFileList.h"

namespace {
struct ServicesModelFixture : PrivateSettings, EnglishInterface, testing::Test {
    QTemporaryDir folder;
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());
    std::unique_ptr<AppModel> model;

    // A show on its own routing port whose one route sends "/out" to the sink; hand tracking
    // and game controllers as asked, audio off (no sound card here).
    ConnectionDocument show(const QString &name, quint16 port, bool handTracking, bool gamepads)
    {
        ConnectionDocument document = documentWith(
            { target }, { makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
        document.name = name;
        document.oscInputPort = port;
        document.inputConfig.enableLeapMotion = handTracking;
        document.inputConfig.enableGamepads = gamepads;
        document.inputConfig.enableAudio = document.inputConfig.enableBeatDetector = false;
        return document;
    }
    QString save(const ConnectionDocument &document)
    {
        const QString path = folder.filePath(document.name + ".wirloom");
        ConnectionDocumentFile::save(document, path);
        return path;
    }
    void start() { model = std::make_unique<AppModel>(servicesOnPrivatePorts(), true); }
    ConnectionController &controller() { return model->controller(); }

    // The receiver listens on the port and routes what arrives there; the engines run as the
    // document's switches say.
    void expectApplied(const ConnectionDocument &document)
    {
        EXPECT_EQ(controller().routingPort(), document.oscInputPort) << document.name.toStdString();
        EXPECT_FALSE(udpPortIsFree(document.oscInputPort));
        EXPECT_EQ(
            controller().leapMotionEngine().isRunning(), document.inputConfig.enableLeapMotion)
            << document.name.toStdString();
        EXPECT_EQ(
            controller().gameControllerEngine().isRunning(), document.inputConfig.enableGamepads)
            << document.name.toStdString();
    }
    void expectRoutes(quint16 port)
    {
        const qsizetype before = sink.messages().size();
        OSCFastSender::shared().send(
            oscMessage("/in", { OSCCodec::Value(0.5f) }), "127.0.0.1", port);
        EXPECT_TRUE(sink.waitForCount(before + 1)) << "nothing routed from port " << port;
    }
};
} // namespace

TEST_F(ServicesModelFixture, StartUpLoadAndOpenApplyTheirDocuments)
{
    const ConnectionDocument hands = show("Hands", freeUdpPort(), true, false);
    RecentFileList::store({ save(hands) });
    start();
    ASSERT_EQ(controller().document().name, "Hands");
    expectApplied(hands);
    expectRoutes(hands.oscInputPort);

    const ConnectionDocument pads = show("Pads", freeUdpPort(), false, true);
    model->open(QUrl::fromLocalFile(save(pads)), true);
    ASSERT_EQ(controller().document().name, "Pads");
    expectApplied(pads);
    expectRoutes(pads.oscInputPort);
    EXPECT_TRUE(udpPortIsFree(hands.oscInputPort)) << "the old port is closed";
}

TEST_F(ServicesModelFixture, KeySwitchAndRouteActionApplyTheSlot)
{
    start();
    const ConnectionDocument first = show("First", freeUdpPort(), true, false);
    ConnectionDocument second = show("Second", freeUdpPort(), false, true);
    ConnectionDestination switchBack;
    switchBack.actionKind = RouteActionKind::switchConfiguration;
    switchBack.address = "1";
    switchBack.inMax = 1;
    second.routes.append(makeRoute(oscSource("/back"), { switchBack }));
    model->open(QUrl::fromLocalFile(save(first)), false);
    model->open(QUrl::fromLocalFile(save(second)), true);
    controller().switchConfiguration(controller().setlist().first().id);
    expectApplied(first);

    // Ctrl+2 switches through the same call as the menu, OSC /config and POST /v1/config.
    controller().switchConfiguration(controller().setlist().at(1).id);
    expectApplied(second);
    expectRoutes(second.oscInputPort);

    controller().triggerRoute(1, 1);
    ASSERT_TRUE(waitUntil([&] { return controller().document().name == "First"; }));
    expectApplied(first);
    expectRoutes(first.oscInputPort);
}

TEST_F(ServicesModelFixture, TheRigTakesPort8020AndStoppingGivesTheShowItsPortBack)
{
    if (!udpPortIsFree(8020))
        GTEST_SKIP() << "UDP 8020 is taken by another program on this machine";
    start();
    const ConnectionDocument quiet = show("Quiet", freeUdpPort(), false, false);
    model->open(QUrl::fromLocalFile(save(quiet)), false);
    expectApplied(quiet);

    model->toggleSimulatedRig();
    ASSERT_TRUE(controller().isSimulatedRigActive());
    expectApplied(controller().document());
    EXPECT_EQ(controller().routingPort(), 8020);
    EXPECT_TRUE(udpPortIsFree(quiet.oscInputPort));

    model->toggleSimulatedRig();
    ASSERT_EQ(controller().document().name, "Quiet");
    expectApplied(quiet);
    expectRoutes(quiet.oscInputPort);
    EXPECT_TRUE(udpPortIsFree(8020));
}

// A window run's updater checks the feed by itself, silently, 2.5 s after it starts, and tells
// of a newer release; a headless run's never checks. It speaks for the running build and keeps
// its settings under the application's identifier.
TEST_F(ServicesModelFixture, OnlyARunWithServicesChecksForUpdatesByItself)
{
    ScriptedHTTPServer feed;
    feed.serve(QStringLiteral("/feed"),
        ScriptedHTTPServer::answer(200,
            R"({"version": "99.0", "url": "https://example.invalid/Wirloom-99.0-linux.zip"})"));
    const ScopedEnvironmentVariable feedAddress(
        "TAMSEL_UPDATE_URL", feed.url(QStringLiteral("/feed")).toUtf8());
    const AppModel headless(false, false);
    start();
    EXPECT_EQ(model->updater().state().kind(), UpdaterState::Kind::idle) << "not at once";
    EXPECT_TRUE(waitUntil(
        [&] { return model->updater().state().kind() == UpdaterState::Kind::updateAvailable; }));
    runEventLoopFor(1000);

    ASSERT_EQ(feed.requestCount(QStringLiteral("/feed")), 1) << "the headless run never asked";
    EXPECT_EQ(headless.updater().state().kind(), UpdaterState::Kind::idle);
    const AppVersion &running = AppVersion::current();
    EXPECT_EQ(feed.requests().first().headers.value("user-agent"),
        QByteArray("Wirloom/") + running.version.toUtf8());
    EXPECT_EQ(model->updater().currentVersion(), running.version);
    EXPECT_EQ(model->updater().currentBuild(), running.buildNumber());
    EXPECT_TRUE(
        QSettings().contains(QStringLiteral("org.wirloom.Wirloom.lastUpdateCheckTimestamp")));
}
