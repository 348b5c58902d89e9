#include "engines/GravityEstimator.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double g = GravityEstimator::standardGravity;

TEST(GravityEstimator, restingPadGivesGravityTowardsTheEarth)
{
    GravityEstimator estimator;
    EXPECT_FALSE(estimator.gravity());
    // Lying flat, the accelerometer reads one g upwards.
    estimator.addSample(0, g, 0);
    EXPECT_EQ(estimator.gravity(), (GravityVector { 0, -1, 0 }));
}

TEST(GravityEstimator, aShakeIsDampedAndATiltIsFollowed)
{
    GravityEstimator estimator;
    estimator.addSample(0, g, 0);
    // One violent jolt sideways moves the estimate by a tenth of it only.
    estimator.addSample(5 * g, g, 0);
    EXPECT_NEAR(estimator.gravity()->x, -0.5, 1e-12);

    // A lasting tilt onto the right side ends up as gravity along x.
    for (int i = 0; i < 200; ++i)
        estimator.addSample(-g, 0, 0);
    EXPECT_NEAR(estimator.gravity()->x, 1, 1e-6);
    EXPECT_NEAR(estimator.gravity()->y, 0, 1e-6);
}

TEST(GravityEstimator, nonFiniteSamplesAreIgnored)
{
    GravityEstimator estimator;
    estimator.addSample(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_FALSE(estimator.gravity());
    estimator.addSample(0, 0, g);
    estimator.addSample(0, std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(estimator.gravity(), (GravityVector { 0, 0, -1 }));
}

} // namespace
