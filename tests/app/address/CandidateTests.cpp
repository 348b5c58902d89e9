/*
 * These tests fix the order in which OSCAddressCandidates lists addresses: sensor channels first
 * for an input field, then the parameters of each server, with the server that matches the chosen
 * target moved to the front. The first two tests call the static completions() with every input
 * passed in. The last one goes through the store held by the app model, which takes its servers
 * and targets from the controller, and checks that its answers follow when either changes.
 */
#include "../appmodel/AppModelTestSupport.h"
#include "model/SensorCatalog.h"
#include "shell/address/OSCAddressCandidates.h"

#include <QSet>

namespace {
using Candidate = OSCAddressCandidates::Candidate;

// Builds a server with one float parameter in 0 to 1 for each path, in the given order. The tests
// compare whole lists, so this order shows up directly in the expected results.
OSCQueryServer server(const QString &id, const QString &name, const QString &host, quint16 port,
    const QStringList &paths)
{
    OSCQueryServer server;
    server.id = id;
    server.name = name;
    server.oscHost = host;
    server.oscPort = port;
    for (const QString &path : paths)
        server.parameters.append(parameter(path, QStringLiteral("f"), 0.0, 1.0));
    return server;
}

// The stage of these tests: three servers, and targets that match them in different ways.
const QList<OSCQueryServer> &stageServers()
{
    // Built once and shared by reference, so a test that needs other servers passes a new list
    // instead of changing this one. Two servers are named Millumin, which is why the expected
    // strings are told apart by path.
    static const QList<OSCQueryServer> servers {
        server("kinevo", "Kinevo", "127.0.0.1", 2337, { "/k/size", "/k/hue" }),
        server("millumin", "Millumin", "localhost", 5000, { "/m/opacity" }),
        // Same name as the one above, another server: only the matched one moves to the front.
        server("millumin-2", "Millumin", "10.0.0.9", 5001, { "/m2/opacity" }),
    };
    return servers;
}

// "server:path" for each candidate.
QStringList described(const QList<Candidate> &candidates)
{
    QStringList list;
    for (const Candidate &candidate : candidates)
        list.append(candidate.server + u':' + candidate.parameter.path);
    return list;
}
} // namespace

// An input field gets all sensor channels in catalog order, followed by the server parameters in
// server order.
TEST(OSCAddressCandidates, InputFieldListsEverySensorChannelFirstWithItsBadgeAndDefaultRange)
{
    const QList<SensorChannelDescriptor> channels = SensorCatalog::allChannels();
    // Without targets and without a target ID no server is preferred, so the tail of the list
    // keeps the stage order.
    const QList<Candidate> list
        = OSCAddressCandidates::completions(stageServers(), {}, std::nullopt, true);
    // The 4 is the number of stage parameters: two of Kinevo and one of each Millumin. ASSERT
    // stops here on a mismatch, because the loop below indexes the list by channel.
    ASSERT_EQ(list.size(), channels.size() + 4);
    for (qsizetype index = 0; index < channels.size(); ++index) {
        const SensorChannelDescriptor &channel = channels[index];
        const Candidate &candidate = list[index];
        // A sensor channel has no server, so its badge stands in the server column.
        EXPECT_EQ(candidate.server, shortBadge(channel.kind)) << channel.path.toStdString();
        EXPECT_EQ(candidate.parameter,
            (OSCQueryParameter { channel.path, "f", channel.defaultMin, channel.defaultMax,
                channel.title, std::nullopt }));
    }
    EXPECT_EQ(described(list.mid(channels.size())),
        QStringList(
            { "Kinevo:/k/size", "Kinevo:/k/hue", "Millumin:/m/opacity", "Millumin:/m2/opacity" }));

    // With no servers the list holds sensor channels alone. Several channels may share a badge, so
    // a set is compared: a new kind of sensor with its own badge must be added here.
    QSet<QString> badges;
    for (const Candidate &candidate : OSCAddressCandidates::completions({}, {}, {}, true))
        badges.insert(candidate.server);
    EXPECT_EQ(badges, QSet<QString>({ "PAD", "LEAP", "MPIPE", "FFT", "BEAT" }));
}

// A target picks its server by OSC port and host, or by name without regard to case. That server's
// parameters move to the front and the others keep their order.
TEST(OSCAddressCandidates, OutputFieldListsItsTargetsServerFirst)
{
    // The server announces "localhost": the same host.
    const OSCTarget byEndpoint = namedTarget(1, "Visuals", "127.0.0.1", 5000);
    // Differs from the Kinevo server in case, host and port, so the name alone makes this match.
    const OSCTarget byName = namedTarget(2, "kinevo", "192.168.1.20", 9999);
    const OSCTarget unmatched = namedTarget(3, "Lights", "10.0.0.5", 7000);
    const QList<OSCTarget> targets { byEndpoint, byName, unmatched };
    const QStringList inServerOrder { "Kinevo:/k/size", "Kinevo:/k/hue", "Millumin:/m/opacity",
        "Millumin:/m2/opacity" };

    // The target ID is optional: no target and an ID that is not in the list both have to give
    // plain server order.
    struct Case {
        const char *name;
        std::optional<QUuid> targetID;
        QStringList expected;
    };
    const Case cases[] = {
        { "same OSC port and host", byEndpoint.id,
            { "Millumin:/m/opacity", "Kinevo:/k/size", "Kinevo:/k/hue", "Millumin:/m2/opacity" } },
        { "same name, other port", byName.id,
            { "Kinevo:/k/size", "Kinevo:/k/hue", "Millumin:/m/opacity", "Millumin:/m2/opacity" } },
        { "no server matches", unmatched.id, inServerOrder },
        { "no target", std::nullopt, inServerOrder },
        { "target no longer in the document", QUuid::createUuid(), inServerOrder },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(OSCAddressCandidates::completions(
                      stageServers(), targets, c.targetID, false)),
            c.expected);
    }
}

using CandidateStore = AppModelFixture;

// The same rules through the store of the model, where an earlier answer must not outlive a change
// of servers or targets.
TEST_F(CandidateStore, FollowsTheServersAndTheTargets)
{
    OSCAddressCandidates &store = model->addressCandidates();
    // Asks as an output field, so no sensor channels come before the servers.
    const auto listed = [&store](const std::optional<QUuid> &targetID) {
        return described(store.candidates(false, targetID).pairs());
    };
    controller().setOSCQueryServers(stageServers());
    const OSCTarget millumin = namedTarget(1, "Millumin", "localhost", 5000);
    // The ID is known to the test but not to the document, so it counts as no match and Kinevo
    // stays first.
    EXPECT_EQ(listed(millumin.id).first(), "Kinevo:/k/size") << "not in the document yet";

    ConnectionDocument document = controller().document();
    document.targets.append(millumin);
    show(document);
    EXPECT_EQ(listed(millumin.id).first(), "Millumin:/m/opacity");
    EXPECT_EQ(listed(std::nullopt).first(), "Kinevo:/k/size");
    // For an input field the sensor channels stay ahead even of the matched server.
    EXPECT_EQ(store.candidates(true, millumin.id).pairs().first().parameter.path,
        SensorCatalog::allChannels().first().path);

    controller().setOSCQueryServers({ stageServers().at(2) });
    EXPECT_EQ(listed(millumin.id), QStringList({ "Millumin:/m2/opacity" }));
}
