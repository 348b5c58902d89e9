/*
 * Checks how an input value is mapped to an output value, first through the free functions and
 * then through a destination that carries the ranges. The mapping normalises the input to t,
 * shapes t with the curve, and spreads the result over the output range. Tables and loops over the
 * curves pin what happens beyond the range, for an empty range and for NaN.
 */
#include "model/ConnectionDestination.h"
#include "model/ScalingCurve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// The numeric fields follow the order of the parameters of ScalingCurves::map, and the rows are
// filled by position, so the order must not change on its own.
struct MapCase {
    const char *name;
    double value;
    double inMin;
    double inMax;
    bool cap;
    double outMin;
    double outMax;
    ScalingCurve curve;
    double expected;
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(ScalingCurve, MapTable)
{
    using enum ScalingCurve;
    // t = (value - inMin) / (inMax - inMin), and the result is outMin + curve(t) * (outMax -
    // outMin). For "capped inverted curve", 63.5 / 127 = 0.5, the exponential curve gives 0.25,
    // and 10 + 0.25 * (2 - 10) = 8. The s-curve row at 0.25 fits 3t² - 2t³ = 0.15625. Without the
    // cap only the linear curve goes past the output range.
    const MapCase cases[] = {
        { "midpoint capped", 63.5, 0, 127, true, 0, 10, linear, 5 },
        { "inverted output", 127, 0, 127, true, 1, 0, linear, 0 },
        { "uncapped linear extrapolates", 200, 0, 127, false, 0, 1, linear, 200.0 / 127.0 },
        { "capped linear stops", 200, 0, 127, true, 0, 1, linear, 1 },
        { "curves clamp t even uncapped", 200, 0, 127, false, 0, 1, exponential, 1 },
        { "uncapped below range", -10, 0, 127, false, 0, 1, linear, -10.0 / 127.0 },
        { "capped below range", -10, 0, 127, true, 0, 1, linear, 0 },
        { "reversed input at 0", 0, 127, 0, false, 0, 1, linear, 1 },
        { "reversed input at 127", 127, 127, 0, false, 0, 1, linear, 0 },
        { "linear at half", 0.5, 0, 1, false, 0, 1, linear, 0.5 },
        { "exponential at half", 0.5, 0, 1, false, 0, 1, exponential, 0.25 },
        { "s-curve at half", 0.5, 0, 1, false, 0, 1, sCurve, 0.5 },
        { "s-curve at quarter", 0.25, 0, 1, false, 0, 1, sCurve, 0.15625 },
        { "step at half", 0.5, 0, 1, false, 0, 1, step, 1 },
        { "step just below half", 0.4999999, 0, 1, false, 0, 1, step, 0 },
        { "logarithmic at quarter", 0.25, 0, 1, false, 0, 1, logarithmic, 0.5 },
        { "capped inverted above", 300, 0, 127, true, 10, 2, linear, 2 },
        { "capped inverted below", -5, 0, 127, true, 10, 2, linear, 10 },
        { "capped inverted curve", 63.5, 0, 127, true, 10, 2, exponential, 8 },
        { "nan step gives outMin", notANumber, 0, 1, true, 3, 7, step, 3 },
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(
            ScalingCurves::map(c.value, c.inMin, c.inMax, c.cap, c.outMin, c.outMax, c.curve),
            c.expected, 1e-9)
            << c.name;
    }
}

TEST(ScalingCurve, DegenerateInputRangeGivesOutMin)
{
    for (const ScalingCurve curve : allCases<ScalingCurve>()) {
        for (const bool cap : { false, true }) {
            EXPECT_EQ(ScalingCurves::map(42, 5, 5, cap, 3, 9, curve), 3);
            // A width of 1e-13 is treated as empty too, since dividing by it would give huge
            // values; a NaN bound takes the same way out.
            EXPECT_EQ(ScalingCurves::map(42, 0, 1e-13, cap, 3, 9, curve), 3);
            EXPECT_EQ(ScalingCurves::map(42, 0, notANumber, cap, 3, 9, curve), 3);
        }
    }
}

TEST(ScalingCurve, NanInNanOutExceptStep)
{
    for (const ScalingCurve curve : allCases<ScalingCurve>()) {
        // Step picks one of two levels by comparison, and a comparison with NaN is false, so it
        // lands on outMin, as the last row of the table shows.
        if (curve == ScalingCurve::step)
            continue;
        for (const bool cap : { false, true })
            EXPECT_TRUE(std::isnan(ScalingCurves::map(notANumber, 0, 127, cap, 0, 1, curve)));
    }
}

TEST(ScalingCurve, ApplyAlone)
{
    for (const ScalingCurve curve : allCases<ScalingCurve>()) {
        const bool linear = curve == ScalingCurve::linear;
        // Called on its own, apply() has no cap: linear passes t through unchanged, and the other
        // curves limit it to 0 to 1.
        EXPECT_DOUBLE_EQ(ScalingCurves::apply(curve, 1.5), linear ? 1.5 : 1.0);
        EXPECT_DOUBLE_EQ(ScalingCurves::apply(curve, -0.2), linear ? -0.2 : 0.0);
    }
    EXPECT_EQ(ScalingCurves::apply(ScalingCurve::step, 0.5), 1.0);
    EXPECT_EQ(shortSymbol(ScalingCurve::step), QString::fromUtf8(" _|¯"));
    // Counts UTF-16 units, not bytes: the last sign takes two bytes in UTF-8 but one unit here,
    // and the leading space is part of the symbol.
    EXPECT_EQ(shortSymbol(ScalingCurve::step).size(), 4);
}

TEST(ConnectionDestination, DefaultMapsSevenBitMIDIToUnit)
{
    const ConnectionDestination destination;
    EXPECT_EQ(destination.address, "/setCurrentToolSize");
    EXPECT_EQ(destination.outputType, OutputValueType::float_);
    EXPECT_FALSE(destination.targetID);
    // The default input range is 0 to 127 and the default output 0 to 1, so 63.5 falls in the
    // middle.
    EXPECT_NEAR(destination.computeOutput(63.5), 0.5, 1e-12);
    EXPECT_NE(destination.id, ConnectionDestination {}.id);
}

TEST(ConnectionDestination, InvertOutputRange)
{
    ConnectionDestination destination;
    destination.outMin = 0.2;
    destination.outMax = 0.2;
    // Equal bounds do not count as inverted; outMin has to be strictly above outMax.
    EXPECT_FALSE(destination.isInverted());
    destination.outMax = 0.9;
    const ConnectionDestination original = destination;
    destination.invertOutputRange();
    EXPECT_TRUE(destination.isInverted());
    EXPECT_EQ(destination.outMin, 0.9);
    EXPECT_EQ(destination.inMax, 127);
    destination.invertOutputRange();
    // Only the output bounds are swapped, so a second call restores the whole object, id included.
    EXPECT_EQ(destination, original);
}
