#include "controller/RouteLiveTelemetry.h"
#include "views/kit/RepaintClock.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

// A meter whose painting takes a set time, as a screen full of meters on a slow machine would;
// it notes in which turn of the event loop each of its paints came.
class SlowMeter : public CountingMeter {
public:
    SlowMeter(RouteLiveTelemetry *telemetry, int paintMs, QWidget *parent = nullptr)
        : CountingMeter(telemetry, ConnectionDestination(), parent)
        , m_paintMs(paintMs)
    {
    }
    // The event loop wakes once between two passes and never inside one.
    static inline int wakes = 0;
    static inline std::vector<int> paintWakes;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        paintWakes.push_back(wakes);
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < m_paintMs) { }
        CountingMeter::paintEvent(event);
    }

private:
    int m_paintMs;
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

    void TearDown() override
    {
        RepaintClock::shared().setHostRunning(true);
        RepaintClock::shared().setNextDeadline({});
    }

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

TEST_F(RepaintClockTest, CostlyPaintingKeepsToAQuarterOfTheMainThread)
{
    meter.reset();
    meter = std::make_unique<SlowMeter>(&telemetry, 10);
    meter->resize(240, RouteLiveGeneratedValueMeterView::meterHeight);
    meter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(meter.get()));
    QTest::qWait(50);
    meter->paints = 0;

    feed(1000, 1000);
    // 10 ms of painting a frame allows a frame every 40 ms at most: 25 in the second, not 60.
    EXPECT_GE(meter->paints, 5);
    EXPECT_LE(meter->paints, 27);
}

TEST_F(RepaintClockTest, APaintPassRepaintsOnlyWhatFitsInASlice)
{
    // Twenty meters of 1 ms each in one window: a pass of all of them would hold routing 20 ms.
    QWidget window;
    window.resize(240, 20 * RouteLiveGeneratedValueMeterView::meterHeight);
    for (int index = 0; index < 20; ++index) {
        auto *slow = new SlowMeter(&telemetry, 1, &window);
        slow->setGeometry(0, index * RouteLiveGeneratedValueMeterView::meterHeight, 240,
            RouteLiveGeneratedValueMeterView::meterHeight);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    SlowMeter::paintWakes.clear();
    const QMetaObject::Connection counting = QObject::connect(QAbstractEventDispatcher::instance(),
        &QAbstractEventDispatcher::awake, [] { ++SlowMeter::wakes; });

    feed(1000, 600);
    QObject::disconnect(counting);

    // A pass paints within one turn of the event loop. After the first pass has shown the cost,
    // none holds more than a slice.
    std::vector<int> passSizes { 0 };
    for (size_t index = 0; index < SlowMeter::paintWakes.size(); ++index) {
        if (index > 0 && SlowMeter::paintWakes[index] != SlowMeter::paintWakes[index - 1])
            passSizes.push_back(0);
        ++passSizes.back();
    }
    ASSERT_GE(passSizes.size(), 5u);
    EXPECT_LE(*std::max_element(passSizes.begin() + 2, passSizes.end()), 4);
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

// A frame that would overlap work due now (a held send) asks again once it has had its turn and
// then paints; work that stays due never keeps the meters from painting.
TEST_F(RepaintClockTest, AFrameGivesWayToDueWorkButIsNeverStarved)
{
    struct Case {
        const char *name;
        // The answer to the clock's nth question.
        std::function<std::optional<qint64>(int)> nextDeadline;
        int fewestAsksBeforeThePaint;
    };
    const std::vector<Case> cases {
        { "nothing due", [](int) { return std::optional<qint64>(); }, 1 },
        { "far off", [](int) { return std::optional<qint64>(1'000'000'000); }, 1 },
        { "due now, then gone",
            [](int ask) { return ask == 1 ? std::optional<qint64>(0) : std::nullopt; }, 2 },
        { "always due", [](int) { return std::optional<qint64>(0); }, 2 },
    };
    double value = 0.1;
    for (const Case &testCase : cases) {
        QTest::qWait(40);
        meter->paints = 0;
        int asks = 0;
        int asksBeforePaint = 0;
        RepaintClock::shared().setNextDeadline([&] {
            ++asks;
            if (meter->paints == 0)
                asksBeforePaint = asks;
            return testCase.nextDeadline(asks);
        });
        value += 0.2;
        telemetry.setLastOutputValue(value);
        EXPECT_TRUE(QTest::qWaitFor([&] { return meter->paints > 0; }, 2000)) << testCase.name;
        EXPECT_GE(asksBeforePaint, testCase.fewestAsksBeforeThePaint) << testCase.name;
        RepaintClock::shared().setNextDeadline({});
    }
}

// A frame that gave way to due work paints as soon as that work is reported done, in the gap
// after it, rather than at its timer (a millisecond or more later).
TEST_F(RepaintClockTest, AFrameThatGaveWayPaintsOnceTheDueWorkIsServed)
{
    QTest::qWait(40);
    meter->paints = 0;
    bool served = false;
    int asks = 0;
    RepaintClock::shared().setNextDeadline([&] {
        ++asks;
        return served ? std::nullopt : std::optional<qint64>(0);
    });
    telemetry.setLastOutputValue(0.9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asks > 0; }, 2000));
    ASSERT_EQ(meter->paints, 0) << "the frame gave way";

    served = true;
    RepaintClock::shared().dueWorkServed();
    for (int turn = 0; turn < 3 && meter->paints == 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(meter->paints, 1);
}

// Passes run a few milliseconds apart when a slice cannot hold every marked widget, yet no widget
// repaints sooner than a frame period after its last repaint.
TEST_F(RepaintClockTest, SmallPassesNeverRepaintAWidgetMoreThanSixtyTimesASecond)
{
    QWidget window;
    window.resize(240, 12 * RouteLiveGeneratedValueMeterView::meterHeight);
    std::vector<SlowMeter *> meters;
    for (int index = 0; index < 12; ++index) {
        meters.push_back(new SlowMeter(&telemetry, 1, &window));
        meters.back()->setGeometry(0, index * RouteLiveGeneratedValueMeterView::meterHeight, 240,
            RouteLiveGeneratedValueMeterView::meterHeight);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    for (SlowMeter *slow : meters)
        slow->paints = 0;

    feed(1000, 1000);
    int total = 0;
    for (SlowMeter *slow : meters) {
        EXPECT_LE(slow->paints, 61);
        total += slow->paints;
    }
    // A 1 ms slice holds about one of these meters: a pass each frame would repaint 60 a second.
    EXPECT_GT(total, 75) << "passes come more often than frames";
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
