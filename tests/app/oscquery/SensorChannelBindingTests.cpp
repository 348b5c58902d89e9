// Binding a channel of a sensor or audio module to a parameter or a typed address.
#include "OSCQueryTestSupport.h"
#include "model/SensorCatalog.h"

#include <gtest/gtest.h>

namespace {

// Binds sensor channels through ConnectionController::bindSensorChannel and checks the route,
// destination, status text and undo step that result. A test loads a small document, binds a
// descriptor taken from SensorCatalog, then looks the returned route ID up in the controller's
// document as it is after the bind. The optional arguments are, in order, a server name, a
// parameter, a typed address and a target ID. Kind and path together decide whether an existing
// route is reused or a new one is made.
const QString arrow = QStringLiteral(" ➛ ");

class SensorChannelBinding : public EnglishInterface, public testing::Test {
protected:
    // The body runs after the members are initialised, so both targets already have their IDs.
    // Lights is listed first, which makes it the target of a bind that names none.
    SensorChannelBinding() { use({ lights, stage }, {}); }

    void use(QList<OSCTarget> targets, QList<ConnectionRoute> routes)
    {
        controller.setDocument(documentWith(std::move(targets), std::move(routes)));
        // Loading must not count as an undoable step, because the tests read the size of the undo
        // stack as the number of steps made by the bind alone.
        controller.clearUndoHistory();
    }

    // Looks the route up afresh, since a copy taken before a bind does not follow the document. An
    // unknown ID records a failure and yields a default route, so the caller's comparisons fail
    // instead of reading an empty optional.
    ConnectionRoute routeAt(const QUuid &id) const
    {
        const auto route = routeWithID(controller.document(), id);
        EXPECT_TRUE(route.has_value());
        return route.value_or(ConnectionRoute {});
    }

    OSCTarget lights = localTarget(9000, QStringLiteral("Lights"));
    OSCTarget stage = localTarget(9001, QStringLiteral("Stage"));
    ConnectionController controller { false, false };
};

const SensorChannelDescriptor &leftStickX()
{
    return SensorCatalog::gamepadChannels().first();
}

TEST_F(SensorChannelBinding, FirstBindingCreatesTheRouteAndTheSecondReusesIt)
{
    const SensorChannelDescriptor channel = leftStickX();
    // The premise of the range checks below: a minimum of -1 can be told apart from an input range
    // starting at 0. The test stops here if the first channel of the catalog no longer has it.
    ASSERT_EQ(channel.defaultMin, -1.0);

    // Only the address is given, so the target has to come from the document's order.
    const QUuid first = controller.bindSensorChannel(
        channel, std::nullopt, std::nullopt, QStringLiteral("/layer/2/opacity"), std::nullopt);

    ConnectionDocument document = controller.document();
    ASSERT_EQ(document.routes.size(), 1);
    const ConnectionRoute created = document.routes[0];
    EXPECT_EQ(created.id, first);
    EXPECT_EQ(created.source,
        ConnectionSource::make(SourceKind::gamepad, QStringLiteral("*"), 1, 0, channel.path));
    EXPECT_EQ(created.label, "#pad");
    EXPECT_TRUE(created.isEnabled);
    EXPECT_EQ(created.sendRateHz, SendFrequencyHz::hz60);
    ASSERT_EQ(created.destinations.size(), 1);
    const ConnectionDestination destination = created.destinations[0];
    EXPECT_EQ(destination.targetID, std::optional<QUuid>(lights.id));
    EXPECT_EQ(destination.address, "/layer/2/opacity");
    // The memo is the last segment of the address: "/layer/2/opacity" gives "opacity".
    EXPECT_EQ(destination.memo, "opacity");
    EXPECT_EQ(destination.outputType, OutputValueType::float_);
    EXPECT_EQ(destination.inMin, -1.0) << "the channel's own range, never 0…127";
    EXPECT_EQ(destination.inMax, 1.0);
    EXPECT_EQ(destination.outMin, 0.0);
    EXPECT_EQ(destination.outMax, 1.0);
    EXPECT_TRUE(destination.cap);
    EXPECT_EQ(controller.statusMessage(),
        "Created route: " + channel.title + arrow + "Lights /layer/2/opacity");
    // The new route and its destination undo together, as one step.
    EXPECT_EQ(controller.undoStack().size(), 1);

    // Parameter and typed address are both given, and the parameter wins: its path, its "fff" type
    // and its range of -5 to 5 reach the destination, while "/ignored" leaves no trace.
    const QUuid second = controller.bindSensorChannel(channel, std::nullopt,
        parameter("/cam/position", "fff", -5, 5), QStringLiteral("/ignored"), stage.id);

    EXPECT_EQ(second, first);
    document = controller.document();
    ASSERT_EQ(document.routes.size(), 1);
    EXPECT_EQ(document.routes[0].source, created.source);
    ASSERT_EQ(document.routes[0].destinations.size(), 1);
    const ConnectionDestination rebound = document.routes[0].destinations[0];
    // The old destination is replaced, not edited: the count stays at one but the ID is new.
    EXPECT_NE(rebound.id, destination.id);
    EXPECT_EQ(rebound.targetID, std::optional<QUuid>(stage.id));
    EXPECT_EQ(rebound.address, "/cam/position");
    EXPECT_EQ(rebound.memo, "position");
    EXPECT_EQ(rebound.outputType, OutputValueType::vec3f);
    EXPECT_EQ(rebound.outMin, -5.0);
    EXPECT_EQ(rebound.outMax, 5.0);
    // Only the output side follows the parameter; the input range is still the channel's own.
    EXPECT_EQ(rebound.inMin, -1.0);
    EXPECT_EQ(
        controller.statusMessage(), "Bound: " + channel.title + arrow + "Stage /cam/position");
}

TEST_F(SensorChannelBinding, ReusesTheRouteOfTheSameKindAndExactPathEvenWhenDisabled)
{
    const SensorChannelDescriptor channel = leftStickX();
    ConnectionRoute disabled
        = makeRoute(ConnectionSource::make(SourceKind::gamepad, "*", 1, 0, channel.path), {});
    disabled.isEnabled = false;
    const ConnectionRoute otherKind
        = makeRoute(ConnectionSource::make(SourceKind::mediaPipe, "*", 1, 0, channel.path), {});
    const ConnectionRoute otherCase = makeRoute(
        ConnectionSource::make(SourceKind::gamepad, "*", 1, 0, channel.path.toUpper()), {});
    // The two near misses come before the real match, so a search that compared only the path, or
    // ignored case, would return the wrong route.
    use({ lights }, { otherKind, otherCase, disabled });

    const QUuid id = controller.bindSensorChannel(
        channel, std::nullopt, std::nullopt, std::nullopt, std::nullopt);

    EXPECT_EQ(id, disabled.id);
    // Binding to a disabled route switches it back on.
    EXPECT_TRUE(routeAt(id).isEnabled);
    EXPECT_EQ(controller.document().routes.size(), 3);

    // With the match gone, neither near miss is accepted: a route is added, taking two to three,
    // and it goes to the front of the list.
    use({ lights }, { otherKind, otherCase });
    const QUuid created = controller.bindSensorChannel(
        channel, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(controller.document().routes.size(), 3);
    EXPECT_EQ(controller.document().routes.first().id, created);
}

TEST_F(SensorChannelBinding, NewRouteSourceAndLabelFollowTheModule)
{
    struct Case {
        SourceKind kind;
        QString deviceID;
        QString label;
    };
    const Case cases[] = {
        { SourceKind::audio, "Audio In", "#fft" },
        { SourceKind::mediaPipe, "MediaPipe", "#mpipe" },
        { SourceKind::leapMotion, "Leap Motion", "#leap" },
        { SourceKind::gamepad, "*", "#pad" },
        { SourceKind::beatDetector, "*", "#beat" },
    };
    // The document is not reloaded between cases. Every case has a different kind, so no earlier
    // route matches and each bind creates its own.
    for (const Case &c : cases) {
        const SensorChannelDescriptor channel = SensorCatalog::channels(c.kind).first();
        SCOPED_TRACE(channel.path.toStdString());

        const QUuid id = controller.bindSensorChannel(
            channel, std::nullopt, std::nullopt, std::nullopt, std::nullopt);

        const ConnectionRoute route = routeAt(id);
        EXPECT_EQ(route.source.kind, c.kind);
        EXPECT_EQ(route.source.deviceID, c.deviceID);
        EXPECT_EQ(route.source.oscAddress, channel.path);
        EXPECT_EQ(route.label, c.label);
        // value(0) gives a default destination when the list is empty, so a missing one shows as a
        // failed comparison.
        EXPECT_EQ(route.destinations.value(0).inMin, channel.defaultMin);
        EXPECT_EQ(route.destinations.value(0).inMax, channel.defaultMax);
    }
}

TEST_F(SensorChannelBinding, AddressMemoAndRangeWithoutAParameter)
{
    struct Case {
        std::optional<QString> customAddress;
        std::optional<OSCQueryParameter> parameter;
        QString address;
        QString memo;
        double outMax;
    };
    // With neither address nor parameter the bind falls back to "/setCurrentToolSize". "/" has no
    // segment, hence the empty memo; a trailing slash stays in the address but is skipped for the
    // memo. A parameter range counts only if it has both ends and they differ: 2 to 2, and a lone
    // maximum of 8, both give 0 to 1.
    const Case cases[] = {
        { std::nullopt, std::nullopt, "/setCurrentToolSize", "setCurrentToolSize", 1 },
        { QStringLiteral("/"), std::nullopt, "/", "", 1 },
        { QStringLiteral("/layer/2/opacity/"), std::nullopt, "/layer/2/opacity/", "opacity", 1 },
        { std::nullopt, parameter("/fx/mix", "f", 2, 2), "/fx/mix", "mix", 1 },
        { std::nullopt, parameter("/fx/mix", "f", std::nullopt, 8), "/fx/mix", "mix", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The same channel is bound each time, so the first case creates the route and the later
        // ones replace its destination. The rules thus hold on both paths.
        const QUuid id = controller.bindSensorChannel(
            leftStickX(), std::nullopt, c.parameter, c.customAddress, std::nullopt);

        const ConnectionDestination destination = routeAt(id).primaryDestination();
        EXPECT_EQ(destination.address, c.address);
        EXPECT_EQ(destination.memo, c.memo);
        EXPECT_EQ(destination.outMin, 0.0);
        EXPECT_EQ(destination.outMax, c.outMax);
        EXPECT_TRUE(destination.cap) << "a channel binding always caps";
    }
}

TEST_F(SensorChannelBinding, TargetByIdentifierThenServerNameThenFirstThenKinevo)
{
    struct Case {
        const char *why;
        QList<OSCTarget> targets;
        std::optional<QUuid> targetID;
        std::optional<QString> serverName;
        QString expectedName;
        quint16 expectedPort;
        // Counted after the bind, which may itself add a target.
        qsizetype targetCount;
    };
    // The stage ID beats the name "Lights". A fresh UUID matches nothing, so the name decides, and
    // "stage" finds "Stage" regardless of case. "LIDAR" is not in the document but is a known
    // server, so it is added and one target becomes two. "Nobody" in an empty document ends at
    // Kinevo, added as the only target.
    const Case cases[] = {
        { "by identifier", { lights, stage }, stage.id, QStringLiteral("Lights"), "Stage", 9001,
            2 },
        { "unknown identifier, then server name", { lights, stage }, QUuid::createUuid(),
            QStringLiteral("stage"), "Stage", 9001, 2 },
        { "a known server", { lights }, std::nullopt, QStringLiteral("LIDAR"), "Lidar", 1234, 2 },
        { "neither", { lights, stage }, std::nullopt, std::nullopt, "Lights", 9000, 2 },
        { "empty document", {}, std::nullopt, QStringLiteral("Nobody"), "Kinevo", 2337, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Starts each case without the route and targets left by the one before.
        use(c.targets, {});

        const QUuid id = controller.bindSensorChannel(
            leftStickX(), c.serverName, std::nullopt, std::nullopt, c.targetID);

        const ConnectionDocument document = controller.document();
        ASSERT_EQ(document.targets.size(), c.targetCount);
        const auto target = document.target(routeAt(id).primaryDestination().targetID);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->name, c.expectedName);
        EXPECT_EQ(target->port, c.expectedPort);
        // Still one step when the bind had to add a target as well as a route.
        EXPECT_EQ(controller.undoStack().size(), 1);
    }
}

} // namespace
