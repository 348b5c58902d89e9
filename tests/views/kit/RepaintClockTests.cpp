#include "controller/RouteLiveTelemetry.h"
#include "views/kit/RepaintClock.h"
#include "views/kit/RouteLiveGeneratedValueMeterView.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// A meter that counts the times it is painted.
class CountingMeter : public RouteLiveGeneratedValueMeterView {
public:
    using RouteLiveGeneratedValueMeterView::RouteLiveGeneratedValueMeterView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        RouteLiveGeneratedValueMeterView::paintEvent(event);
    }
};

class RepaintClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        meter = std::make_unique<CountingMeter>(&telemetry, ConnectionDestination());
        meter->resize(240, RouteLiveGeneratedValueMeterView::meterHeight);
        meter->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(meter.get()));
        QTest::qWait(50);
        meter->paints = 0;
    }

    void TearDown() override { RepaintClock::shared().setHostRunning(true); }

    // Feeds the telemetry `perSecond` times a second for `milliseconds`, as routing would.
    void feed(int perSecond, int milliseconds)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        int sent = 0;
        while (elapsed.elapsed() < milliseconds) {
            const int due = static_cast<int>(elapsed.nsecsElapsed() * perSecond / 1'000'000'000);
            for (; sent < due; ++sent)
                telemetry.setLastOutputValue(sent % 128 / 127.0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }

    RouteLiveTelemetry telemetry;
    std::unique_ptr<CountingMeter> meter;
};
} // namespace

TEST_F(RepaintClockTest, ManyChangesRepaintAtMostSixtyTimesASecond)
{
    feed(1000, 500);
    QTest::qWait(40);
    EXPECT_GE(meter->paints, 5);
    EXPECT_LE(meter->paints, 31);
    EXPECT_FALSE(RepaintClock::shared().isTicking()) << "the clock sleeps once nothing is marked";
}

TEST_F(RepaintClockTest, AStoppedHostPaintsNothingUntilItRunsAgain)
{
    RepaintClock::shared().setHostRunning(false);
    feed(500, 200);
    QTest::qWait(40);
    EXPECT_EQ(meter->paints, 0);
    EXPECT_FALSE(RepaintClock::shared().isTicking());
    RepaintClock::shared().setHostRunning(true);
    QTest::qWait(60);
    EXPECT_EQ(meter->paints, 1);
}

TEST_F(RepaintClockTest, AWidgetGoneBeforeItsFrameIsForgotten)
{
    auto doomed = std::make_unique<CountingMeter>(&telemetry, ConnectionDestination());
    telemetry.setLastInputValue(0.5);
    doomed.reset();
    QTest::qWait(60);
    EXPECT_EQ(meter->paints, 1);
}

TEST(RepaintRequest, MarksOnceUntilItsFrame)
{
    RepaintClock clock;
    QWidget widget;
    RepaintRequest request(&widget, clock);
    clock.setHostRunning(false);
    request.mark();
    request.mark();
    EXPECT_TRUE(request.isMarked());
    EXPECT_FALSE(clock.isTicking());
    clock.setHostRunning(true);
    EXPECT_TRUE(clock.isTicking());
    QTest::qWait(40);
    EXPECT_FALSE(request.isMarked());
    EXPECT_FALSE(clock.isTicking());
}
