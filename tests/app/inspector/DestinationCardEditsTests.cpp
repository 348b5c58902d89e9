/*
 * Exercises the edits a destination card applies to plain route and destination records: picking a
 * browsed parameter, matching the source axis to the output type, committing an address, and
 * updating or removing a destination by id. Each test changes a record in place, then checks both
 * the fields that must change and those that must survive.
 */
#include "TestRecords.h"
#include "shell/edits/DestinationEdits.h"

#include <gtest/gtest.h>

namespace {

TEST(DestinationPick, FindsTheTargetByServerNameIgnoringCase)
{
    // Two names differ only in case, so the lookup for MILLUMIN has two candidates; the first in
    // list order, index 1, must win.
    const QList<OSCTarget> targets { target(QStringLiteral("Resolume")),
        target(QStringLiteral("Millumin")), target(QStringLiteral("millumin")) };
    ConnectionDestination destination;
    // Values set beforehand show that a pick leaves the input range and the curve alone while it
    // replaces address, memo, output type and output range.
    destination.inMin = 5;
    destination.curve = ScalingCurve::exponential;

    DestinationEdits::pickParameter(destination, targets, QStringLiteral("MILLUMIN"),
        parameter(QStringLiteral("/layer/light/opacity"), QStringLiteral("f"), -2, 8));

    EXPECT_EQ(destination.targetID, targets.at(1).id);
    EXPECT_EQ(destination.address, QStringLiteral("/layer/light/opacity"));
    EXPECT_EQ(destination.memo, QStringLiteral("opacity"));
    EXPECT_EQ(destination.outputType, OutputValueType::float_);
    EXPECT_EQ(destination.outMin, -2.0);
    EXPECT_EQ(destination.outMax, 8.0);
    EXPECT_EQ(destination.inMin, 5.0);
    EXPECT_EQ(destination.curve, ScalingCurve::exponential);
}

TEST(DestinationPick, AServerNamedLikeNoTargetKeepsTheTarget)
{
    // The id belongs to no listed target, so an unmatched server name must leave it as it is; the
    // address and type are still taken from the parameter, with fff giving vec3f.
    const QUuid kept = QUuid::createUuid();
    ConnectionDestination destination;
    destination.targetID = kept;

    DestinationEdits::pickParameter(destination, { target(QStringLiteral("Resolume")) },
        QStringLiteral("Millumin"), parameter(QStringLiteral("/x/y"), QStringLiteral("fff")));

    EXPECT_EQ(destination.targetID, kept);
    EXPECT_EQ(destination.address, QStringLiteral("/x/y"));
    EXPECT_EQ(destination.outputType, OutputValueType::vec3f);
}

TEST(DestinationPick, WithoutTwoDistinctBoundsTheOutputRangeIsZeroToOne)
{
    struct Case {
        std::optional<double> min;
        std::optional<double> max;
    };
    // One bound alone is not a range, and neither are two bounds 1e-10 apart, which count as
    // equal.
    const Case cases[] = { { std::nullopt, std::nullopt }, { 3.0, std::nullopt },
        { std::nullopt, 3.0 }, { 2.0, 2.0 + 1e-10 } };
    for (const Case &c : cases) {
        ConnectionDestination destination;
        // Starting from 40 to 50 shows that the range is really reset to 0 to 1 rather than left
        // over from before.
        destination.outMin = 40;
        destination.outMax = 50;
        DestinationEdits::pickParameter(destination, {}, QString(),
            parameter(QStringLiteral("/p"), QStringLiteral("f"), c.min, c.max));
        EXPECT_EQ(destination.outMin, 0.0);
        EXPECT_EQ(destination.outMax, 1.0);
    }
}

TEST(OutputShape, SetsTheHandTrackingAxisFromTheOutputType)
{
    struct Case {
        SourceKind kind;
        OutputValueType type;
        LeapAxisSelection axis;
    };
    const Case cases[] = {
        { SourceKind::leapMotion, OutputValueType::vec3f, LeapAxisSelection::xyz },
        { SourceKind::leapMotion, OutputValueType::vec2f, LeapAxisSelection::xy },
        { SourceKind::leapMotion, OutputValueType::float_, LeapAxisSelection::y },
        { SourceKind::osc, OutputValueType::vec3f, LeapAxisSelection::y },
    };
    for (const Case &c : cases) {
        ConnectionRoute route;
        route.source.kind = c.kind;
        // Every case starts on the y axis, so the float case and the non-Leap source both end
        // where they began, and for them the typed address must survive.
        route.source.leapAxis = LeapAxisSelection::y;
        route.source.oscAddress = QStringLiteral("/typed");
        DestinationEdits::followOutputShape(route, c.type);
        EXPECT_EQ(route.source.leapAxis, c.axis);
        // The address is rewritten only along with the axis. The expected path is read from the
        // route after the edit, so it reflects the new axis.
        const bool changed = c.axis != LeapAxisSelection::y;
        EXPECT_EQ(route.source.oscAddress,
            changed ? route.source.oscEquivalentPath() : QStringLiteral("/typed"));
    }
}

TEST(AddressCommit, TheMemoFollowsTheLeafOnlyWhenItWasTheLeafOrEmpty)
{
    struct Case {
        const char *memo;
        const char *expected;
    };
    // The comparison is case sensitive: Opacity differs from the old leaf opacity, so it counts as
    // the user's own memo and stays.
    const Case cases[] = { { "opacity", "scale" }, { "", "scale" }, { "#mine", "#mine" },
        { "Opacity", "Opacity" } };
    for (const Case &c : cases) {
        ConnectionDestination destination;
        // Doubled and trailing slashes are ignored when the old leaf is found, so this address
        // still ends in opacity.
        destination.address = QStringLiteral("/layer//opacity/");
        destination.memo = QString::fromUtf8(c.memo);
        DestinationEdits::commitAddress(destination, QStringLiteral("/layer/scale"));
        EXPECT_EQ(destination.address, QStringLiteral("/layer/scale"));
        EXPECT_EQ(destination.memo, QString::fromUtf8(c.expected)) << c.memo;
    }
}

TEST(DestinationById, SwapAndRemoveLandOnTheirOwnDestinationOrNowhere)
{
    ConnectionRoute route;
    // The edits find a destination by id, so the test relies on default construction giving each
    // one a distinct id.
    route.destinations = { ConnectionDestination {}, ConnectionDestination {} };
    route.destinations[1].outMin = 2;
    route.destinations[1].outMax = 7;
    const QUuid second = route.destinations[1].id;

    EXPECT_TRUE(DestinationEdits::updateDestination(route, second, DestinationEdits::swapOutRange));
    EXPECT_EQ(route.destinations[1].outMin, 7.0);
    EXPECT_EQ(route.destinations[1].outMax, 2.0);
    EXPECT_EQ(route.destinations[0].outMin, 0.0);

    // The snapshot shows that an unknown id not only returns false but leaves the whole route
    // untouched.
    const ConnectionRoute before = route;
    EXPECT_FALSE(DestinationEdits::updateDestination(
        route, QUuid::createUuid(), DestinationEdits::swapOutRange));
    EXPECT_FALSE(DestinationEdits::removeDestination(route, QUuid::createUuid()));
    EXPECT_EQ(route, before);

    EXPECT_TRUE(DestinationEdits::removeDestination(route, route.destinations[0].id));
    ASSERT_EQ(route.destinations.size(), 1);
    EXPECT_EQ(route.primaryDestination().id, second);
    // A route keeps at least one destination, so removing the last one is refused even though its
    // id matches.
    EXPECT_FALSE(DestinationEdits::removeDestination(route, second));
}

} // namespace
