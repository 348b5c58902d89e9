/*
 * Drives SensorChangeFilter through a table of single steps and a few separate tests. A table case
 * may first send a previous value to a new filter, then sends the value under test on the same key
 * and checks both what pass returns and what lastSent keeps. The returned number is rounded to
 * thousandths while the remembered one is not, so the two have separate expectations.
 */
#include "engines/SensorChangeFilter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

struct FilterCase {
    const char *name;
    SensorChangeFilter::Extremes extremes;
    // Sent first to give the filter a memory. It must itself pass, so it has to be finite; without
    // it the value under test is the first on its key.
    std::optional<double> previous;
    double value;
    double threshold;
    std::optional<double> forwarded;
};

class SensorChangeFilterTable : public testing::TestWithParam<FilterCase> { };

TEST_P(SensorChangeFilterTable, forwardsOrDropsAndRemembersOnlyWhatPasses)
{
    const FilterCase &c = GetParam();
    SensorChangeFilter filter(c.extremes);
    if (c.previous) {
        ASSERT_TRUE(filter.pass("pad|/gamepad/leftStick/x", *c.previous, c.threshold));
    }

    EXPECT_EQ(filter.pass("pad|/gamepad/leftStick/x", c.value, c.threshold), c.forwarded);
    const auto remembered = filter.lastSent("pad|/gamepad/leftStick/x");
    if (c.forwarded) {
        EXPECT_EQ(remembered, c.value) << "the unrounded value is what later values meet";
    } else {
        // With no previous value both sides are nullopt: a dropped first value must leave the key
        // unknown.
        EXPECT_EQ(remembered, c.previous) << "a dropped value leaves the memory alone";
    }
}

constexpr auto kAlways = SensorChangeFilter::Extremes::alwaysPass;
constexpr auto kFiltered = SensorChangeFilter::Extremes::filtered;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, SensorChangeFilterTable,
    testing::Values(FilterCase { "firstValuePasses", kAlways, std::nullopt, 0.3, 0.008, 0.3 },
        FilterCase { "tinyMoveDropped", kAlways, 0.3, 0.3001, 0.008, std::nullopt },
        FilterCase { "moveAboveThresholdPasses", kAlways, 0.3, 0.31, 0.008, 0.31 },
        // 2^-7 and its multiples are exact in binary, so this difference is the threshold itself.
        FilterCase {
            "moveOfExactlyTheThresholdPasses", kAlways, 0.25, 0.2578125, 0.0078125, 0.258 },
        FilterCase { "roundedToThousandths", kAlways, std::nullopt, 0.12345, 0.008, 0.123 },
        FilterCase {
            "negativeHalfRoundsAwayFromZero", kAlways, std::nullopt, -0.0125, 0.008, -0.013 },
        FilterCase {
            "positiveHalfRoundsAwayFromZero", kAlways, std::nullopt, 0.0125, 0.008, 0.013 },
        FilterCase { "exactZeroAlwaysPassesForPads", kAlways, 0.004, 0.0, 0.008, 0.0 },
        FilterCase { "exactOneAlwaysPassesForPads", kAlways, 1.0, 1.0, 0.008, 1.0 },
        FilterCase { "exactOneFilteredForHands", kFiltered, 0.995, 1.0, 0.008, std::nullopt },
        FilterCase { "exactZeroFilteredForHands", kFiltered, 0.0, 0.0, 0.006, std::nullopt },
        FilterCase { "notANumberNeverPasses", kAlways, std::nullopt, kNaN, 0.008, std::nullopt },
        FilterCase { "infinityNeverPasses", kAlways, 0.5, kInfinity, 0.008, std::nullopt },
        FilterCase { "hugeValuePassesUnrounded", kFiltered, std::nullopt, 1e300, 0.008, 1e300 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SensorChangeFilter, comparesWithTheUnroundedValueLastForwarded)
{
    SensorChangeFilter filter(SensorChangeFilter::Extremes::alwaysPass);
    ASSERT_EQ(filter.pass("k", 0.1204, 0.008), 0.12);
    // 0.0082 away from the rounded 0.120 but only 0.0078 from the value really forwarded.
    EXPECT_EQ(filter.pass("k", 0.1282, 0.008), std::nullopt);
}

// The left key forwards 0.5 although the right key already holds it. On the right key 0.501 is
// 0.001 away, under 0.006, and is dropped.
TEST(SensorChangeFilter, keysAreIndependent)
{
    SensorChangeFilter filter(SensorChangeFilter::Extremes::filtered);
    ASSERT_TRUE(filter.pass("/leap/right/palm/x", 0.5, 0.006));
    EXPECT_EQ(filter.pass("/leap/left/palm/x", 0.5, 0.006), 0.5);
    EXPECT_EQ(filter.pass("/leap/right/palm/x", 0.501, 0.006), std::nullopt);
}

// -0.0 compares equal to 0.0, so the equality check alone would miss a negative zero; signbit
// tells them apart.
TEST(SensorChangeFilter, roundingNeverYieldsNegativeZero)
{
    const double rounded = SensorChangeFilter::roundedToThousandths(-0.0001);
    EXPECT_EQ(rounded, 0.0);
    EXPECT_FALSE(std::signbit(rounded));
}

} // namespace
