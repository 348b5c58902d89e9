/*
 * Checks the geometry of a scaling curve preview and its live dot without drawing anything. A
 * small helper builds destinations whose curve and output range vary, and the tests compare exact
 * pixel positions, mostly in a 300 by 82 box. Sampling, flipping, clamping and the minimum plot
 * size are covered.
 */
#include "shell/inspector/CurvePreviewGeometry.h"

#include <gtest/gtest.h>

namespace {

ConnectionDestination destination(ScalingCurve curve, double outMin = 0.0, double outMax = 1.0)
{
    ConnectionDestination result;
    result.curve = curve;
    result.outMin = outMin;
    result.outMax = outMax;
    return result;
}

TEST(CurvePoints, LinearRunsCornerToCornerInsideTheMargins)
{
    // With a margin of 10 the plot is 280 by 62. Sample 20 of 0 to 40 is t = 0.5, so x = 10 + 140
    // = 150 and y = 72 - 31 = 41.
    const QList<QPointF> points = curvePoints(destination(ScalingCurve::linear), 300, 82);
    ASSERT_EQ(points.size(), 41);
    EXPECT_EQ(points.first(), QPointF(10, 72));
    EXPECT_EQ(points.last(), QPointF(290, 10));
    EXPECT_EQ(points.at(20), QPointF(150, 41));
}

TEST(CurvePoints, FlipsOnlyWhenStrictlyInverted)
{
    const QList<QPointF> inverted = curvePoints(destination(ScalingCurve::linear, 1, 0), 300, 82);
    EXPECT_EQ(inverted.first(), QPointF(10, 10));
    EXPECT_EQ(inverted.last(), QPointF(290, 72));

    const QList<QPointF> equal = curvePoints(destination(ScalingCurve::linear, 0.5, 0.5), 300, 82);
    EXPECT_EQ(equal.first(), QPointF(10, 72));
    EXPECT_EQ(equal.last(), QPointF(290, 10));
}

TEST(CurvePoints, TheStepJumpsBetweenTheTwoMiddleSamples)
{
    const QList<QPointF> points = curvePoints(destination(ScalingCurve::step), 300, 82);
    for (int i = 0; i <= 19; ++i)
        EXPECT_EQ(points.at(i).y(), 72.0) << i; // t = 0.475 is sample 19
    for (int i = 20; i <= 40; ++i)
        EXPECT_EQ(points.at(i).y(), 10.0) << i;
}

TEST(CurvePoints, ATinyBoxStillPlotsOnePoint)
{
    // The margins alone exceed a 12 by 5 box, so width and height are held at 1 instead of going
    // negative.
    const QList<QPointF> points = curvePoints(destination(ScalingCurve::linear), 12, 5);
    ASSERT_EQ(points.size(), 41);
    EXPECT_EQ(points.first(), QPointF(10, 11));
    EXPECT_EQ(points.last(), QPointF(11, 10));
}

TEST(LiveDot, SitsAtTheInputsFractionOfItsRange)
{
    ConnectionDestination midi = destination(ScalingCurve::linear);
    midi.inMin = 0;
    midi.inMax = 127;
    struct Case {
        std::optional<double> input;
        double fraction;
    };
    // 63.5 / 127 is 0.5; inputs outside the range clamp to its ends, and a missing input rests at
    // 0.
    const Case cases[] = { { 63.5, 0.5 }, { 500.0, 1.0 }, { -3.0, 0.0 }, { std::nullopt, 0.0 } };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(CurvePreviewGeometry::liveFraction(midi, c.input), c.fraction);

    ConnectionDestination empty = midi;
    // A range this narrow counts as empty and yields 0; dividing by it would clamp 0.5 to 1.
    empty.inMax = 1e-10;
    EXPECT_EQ(CurvePreviewGeometry::liveFraction(empty, 0.5), 0.0);

    // The second argument is already a fraction, not a MIDI input: the centre is (150, 41), and
    // the 8 pixel dot starts 4 pixels before it on both axes.
    EXPECT_EQ(CurvePreviewGeometry::dotRect(midi, 0.5, 300, 82), QRectF(146, 37, 8, 8));
}

} // namespace
