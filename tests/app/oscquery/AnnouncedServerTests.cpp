// The controller's whole OSCQuery road with the real discovery and client: a server announced on
// the loopback mDNS responder is probed, listed and given a target; a bound route reaches it.
#include "OSCQueryTestSupport.h"
#include "StageOSCQueryServer.h"

#include <gtest/gtest.h>

namespace {

// Looks a server up by its current name and returns a copy, so the result stays usable when the
// controller's list changes. Gives no value when the name is not listed.
std::optional<OSCQueryServer> serverNamed(
    const ConnectionController &controller, const QString &name)
{
    for (const OSCQueryServer &server : controller.oscQueryServers()) {
        if (server.name == name)
            return server;
    }
    return std::nullopt;
}

TEST(AnnouncedOSCQueryServer, IsProbedListedTargetedReachedAndRemoved)
{
    if (const auto reason = avahiMissing())
        GTEST_SKIP() << *reason;
    // The process ID and eight digits of a fresh UUID make the names unique, so another run
    // announcing on the same machine is not mistaken for this one.
    const QString token = QStringLiteral("%1-%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString name = QStringLiteral("Stage ") + token;
    StageOSCQueryServer stage(name);
    // Must come before the announcement, which carries the server's HTTP port and invites the
    // controller to connect.
    ASSERT_TRUE(stage.listen());

    ConnectionController controller(servicesOnPrivatePorts());
    const OSCTarget other = localTarget(9, QStringLiteral("Other"));
    // The route first leads to an unrelated target, so a message at the stage server can come only
    // from the binding made later.
    const ConnectionRoute fader = makeRoute(oscSource("/in"), { oscDestination(other, "/x") });
    controller.setDocument(documentWith({ other }, { fader }));

    // Announced under its service name; its host information renames it.
    Announcement announcement(QStringLiteral("Wirloom test ") + token, stage.httpPort());
    ASSERT_TRUE(announcement.waitUntilEstablished()) << "avahi-publish did not announce";
    ASSERT_TRUE(waitUntil(
        [&] {
            // Being listed is not enough: the lines below read the first parameter, so the wait
            // also covers its arrival.
            const auto server = serverNamed(controller, name);
            return server && !server->parameters.isEmpty();
        },
        10000))
        << "the announced server was not probed";

    const OSCQueryServer server = *serverNamed(controller, name);
    ASSERT_EQ(server.parameters.size(), 1);
    const OSCQueryParameter opacity = server.parameters.first();
    EXPECT_EQ(opacity.path, "/layer/opacity");
    const auto added
        = std::find_if(controller.document().targets.cbegin(), controller.document().targets.cend(),
            [&](const OSCTarget &target) { return target.name == name; });
    ASSERT_NE(added, controller.document().targets.cend()) << "no target for the server";
    EXPECT_EQ(added->host, server.oscHost) << "no OSC address announced: the discovered host";
    // Names ending in .local belong to mDNS, which shows that the host came from discovery.
    EXPECT_TRUE(added->host.endsWith(".local"));
    EXPECT_EQ(added->oscQueryPort, std::optional<quint16>(stage.httpPort()));
    EXPECT_TRUE(added->isOnline);

    controller.bindOSCQueryParameter(name, opacity, fader.id, false);
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5F) }), false);
    ASSERT_TRUE(waitUntil([&] { return !stage.received().isEmpty(); }, 10000))
        << "no OSC reached the server at its discovered host";
    EXPECT_EQ(stage.received().first().address, "/layer/opacity");
    // The 0.5 sent in arrives as 5.0, so the binding scales the value instead of passing it on. A
    // missing argument reads as -1 and fails the check.
    EXPECT_NEAR(stage.received().first().arguments.value(0).doubleValue().value_or(-1), 5.0, 1e-6);

    // The announcement ends under its service name while the list holds the server under its host
    // name, so removal works only if the controller still links the two.
    announcement.withdraw();
    EXPECT_TRUE(waitUntil([&] { return !serverNamed(controller, name); }, 10000))
        << "the renamed server stayed after its announcement ended";
}

} // namespace
