/*
 * Covers the edits behind the route form: switching the source kind, parsing channel and number
 * text, picking a source path and adding a fan-out destination. Most tests start from one MIDI
 * route with distinctive values, so that a field reset or overwritten by mistake shows up in the
 * comparison.
 */
#include "model/SensorCatalog.h"
#include "shell/edits/RouteEdits.h"

#include <gtest/gtest.h>

namespace {

ConnectionRoute midiRoute()
{
    ConnectionRoute route;
    route.source.kind = SourceKind::midiCC;
    route.source.deviceID = QStringLiteral("nanoKONTROL");
    route.source.midiChannel = 3;
    route.source.midiNumber = 17;
    route.source.oscAddress = QStringLiteral("/kept/address");
    // The 10 to 100 input range differs at both ends from the ranges a kind switch sets, so an
    // unchanged bound is noticed.
    route.destinations.first().inMin = 10;
    route.destinations.first().inMax = 100;
    route.destinations.first().outMin = -4;
    route.destinations.first().outMax = 9;
    return route;
}

struct KindSwitch {
    SourceKind from;
    SourceKind to;
    // The upper input bound expected after the switch; the lower one is 0 for each kind tested.
    double inMax;
};

class KindSwitchTest : public testing::TestWithParam<KindSwitch> { };

TEST_P(KindSwitchTest, SetsTheKindsInputRangeAndKeepsTheRestOfTheSource)
{
    ConnectionRoute route = midiRoute();
    // Only the kind is replaced, so an OSC route here still carries a device, channel and number
    // that the switch must keep.
    route.source.kind = GetParam().from;
    const ConnectionSource before = route.source;

    RouteEdits::switchKind(route, GetParam().to);

    EXPECT_EQ(route.source.kind, GetParam().to);
    EXPECT_EQ(route.source.deviceID, before.deviceID);
    EXPECT_EQ(route.source.midiChannel, before.midiChannel);
    EXPECT_EQ(route.source.midiNumber, before.midiNumber);
    EXPECT_EQ(route.source.oscAddress, before.oscAddress);
    EXPECT_EQ(route.primaryDestination().inMin, 0.0);
    EXPECT_EQ(route.primaryDestination().inMax, GetParam().inMax);
    EXPECT_EQ(route.primaryDestination().outMin, -4.0);
    EXPECT_EQ(route.primaryDestination().outMax, 9.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindSwitchTest,
    testing::Values(KindSwitch { SourceKind::midiCC, SourceKind::osc, 1.0 },
        KindSwitch { SourceKind::osc, SourceKind::midiNote, 127.0 },
        KindSwitch { SourceKind::midiCC, SourceKind::midiPitchBend, 1.0 },
        KindSwitch { SourceKind::osc, SourceKind::midiProgramChange, 127.0 }));

TEST(ChannelAndNumberText, ParseAndClampOrChangeNothing)
{
    struct Case {
        const char *text;
        std::optional<int> channel;
        std::optional<int> number;
    };
    // Channels clamp to 0 to 16 and numbers to -1 to 127, so 20 becomes channel 16 but stays
    // number 20. Text that is not a plain integer gives no value, and that includes surrounding
    // blanks. A number too large to parse is rejected too, not clamped to the upper bound.
    const Case cases[] = {
        { "20", 16, 20 },
        { "-3", 0, -1 },
        { "-5", 0, -1 },
        { "300", 16, 127 },
        { "+7", 7, 7 },
        { "0", 0, 0 },
        { " 5", std::nullopt, std::nullopt },
        { "5 ", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "abc", std::nullopt, std::nullopt },
        { "1.5", std::nullopt, std::nullopt },
        { "99999999999999999999", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RouteEdits::channelFromText(QString::fromUtf8(c.text)), c.channel);
        EXPECT_EQ(RouteEdits::numberFromText(QString::fromUtf8(c.text)), c.number);
    }
}

TEST(SourcePathPick, ACatalogChannelTurnsTheRouteIntoItsKindWithItsRange)
{
    const std::optional<SensorChannelDescriptor> stick
        = SensorCatalog::channel(QStringLiteral("/gamepad/leftStick/x"));
    // The descriptor is dereferenced below, so the test must stop here if the catalog lacks the
    // path.
    ASSERT_TRUE(stick);
    ConnectionRoute route = midiRoute();
    route.source.kind = SourceKind::osc;

    RouteEdits::pickSourcePath(route, stick->path);

    EXPECT_EQ(route.source.kind, SourceKind::gamepad);
    EXPECT_EQ(route.source.oscAddress, stick->path);
    // The expected range comes from the descriptor itself, so the test follows the catalog if its
    // defaults change.
    EXPECT_EQ(route.primaryDestination().inMin, stick->defaultMin);
    EXPECT_EQ(route.primaryDestination().inMax, stick->defaultMax);
}

TEST(SourcePathPick, AnotherPathChangesOnlyTheAddress)
{
    ConnectionRoute route = midiRoute();
    route.source.kind = SourceKind::osc;
    // Comparing with a full copy that differs in one field also proves that the kind and the 10 to
    // 100 input range stay put.
    ConnectionRoute expected = route;
    expected.source.oscAddress = QStringLiteral("/stage/light/1");

    RouteEdits::pickSourcePath(route, QStringLiteral("/stage/light/1"));

    EXPECT_EQ(route, expected);
}

TEST(FanOut, AppendsACopyOfThePrimaryWithANewId)
{
    ConnectionRoute route = midiRoute();
    route.destinations.first().address = QStringLiteral("/layer/1/opacity");
    route.destinations.first().memo = QStringLiteral("#lumiere");
    route.destinations.first().curve = ScalingCurve::sCurve;
    ConnectionDestination second;
    second.address = QStringLiteral("/other");
    // With a second destination present, the test can tell a copy of the primary from a copy of
    // the last one.
    route.destinations.append(second);

    RouteEdits::addFanOutDestination(route);

    ASSERT_EQ(route.destinations.size(), 3);
    ConnectionDestination copy = route.destinations.last();
    EXPECT_NE(copy.id, route.destinations.first().id);
    // The id is the one permitted difference; once it is aligned, a single comparison covers all
    // the other fields.
    copy.id = route.destinations.first().id;
    EXPECT_EQ(copy, route.destinations.first());
}

} // namespace
