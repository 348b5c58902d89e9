#include "EventLoopWait.h"
#include "controller/RouteSendPacer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {
constexpr qint64 ms = 1'000'000;
constexpr qint64 us = 1'000;

// A wake timer the test fires by hand; it counts its arms and keeps the time it was armed for.
class ManualWakeTimer final : public PacerWakeTimer {
public:
    explicit ManualWakeTimer(const qint64 &clock)
        : m_clock(clock)
    {
    }
    void arm(qint64 delayNanoseconds) override
    {
        ++arms;
        armed = m_clock + delayNanoseconds;
    }
    void disarm() override { armed.reset(); }
    bool isAvailable() const override { return true; }
    void fire()
    {
        armed.reset();
        ++wakes;
        onWake();
    }

    int arms = 0;
    int wakes = 0;
    std::optional<qint64> armed;

private:
    const qint64 &m_clock;
};

// The pacer reads a clock the test moves by hand and wakes only when the test fires its timer.
struct PacerFixture : testing::Test {
    qint64 now = 1000 * ms;
    ManualWakeTimer *timer = new ManualWakeTimer(now);
    RouteSendPacer pacer { [this] { return now; }, std::unique_ptr<PacerWakeTimer>(timer) };
    QUuid route = QUuid::createUuid();
    double sixtyHz = 1.0 / 60.0;
    QList<QUuid> due;

    PacerFixture()
    {
        QObject::connect(
            &pacer, &RouteSendPacer::due, [this](const QList<QUuid> &ids) { due += ids; });
    }
    // The route sends at once, then 5 ms later holds a send back.
    void sendThenHold()
    {
        ASSERT_TRUE(pacer.admit(route, sixtyHz));
        now += 5 * ms;
        ASSERT_FALSE(pacer.admit(route, sixtyHz));
    }
    // Moves the clock to when the timer asked to be woken, plus a wake-up delay, and fires it.
    void fireWhenArmed(qint64 delay = 0)
    {
        ASSERT_TRUE(timer->armed);
        now = std::max(now, *timer->armed + delay);
        timer->fire();
    }
};
} // namespace

TEST_F(PacerFixture, FirstSendOfAnIdleRouteGoesOutAtOnce)
{
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
    EXPECT_FALSE(pacer.isScheduled(route));
    EXPECT_EQ(timer->arms, 0);
}

TEST_F(PacerFixture, EarlySendsShareOneWakeAtTheDeadline)
{
    sendThenHold();
    now += 5 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    EXPECT_TRUE(pacer.isScheduled(route));
    EXPECT_EQ(timer->arms, 1);

    // A wake before the send window opens serves nothing and waits again.
    now += 1 * ms;
    timer->fire();
    EXPECT_TRUE(due.isEmpty());
    ASSERT_TRUE(timer->armed);
    fireWhenArmed();
    EXPECT_EQ(due, QList<QUuid> { route });
    EXPECT_FALSE(pacer.isScheduled(route));
    // The window opens a little before the deadline of 16.7 ms, never more than the allowance.
    const qint64 deadline = 1000 * ms + 16'666'667;
    EXPECT_LE(now, deadline);
    EXPECT_GE(now, deadline - RouteSendPacer::wakeUpAllowance * 16.7 * ms);
}

TEST_F(PacerFixture, DeferredSendCountsAsASend)
{
    sendThenHold();
    now = 1000 * ms + 17 * ms;
    timer->fire();
    ASSERT_EQ(due.size(), 1);
    pacer.recordDeferredSend(route);

    // The held send was due at 16.7 ms: an event at 20 ms must wait for 33.3 ms.
    now = 1000 * ms + 20 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    now = 1000 * ms + 34 * ms;
    timer->fire();
    ASSERT_EQ(due.size(), 2);
    pacer.recordDeferredSend(route);
    now = 1000 * ms + 51 * ms;
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
}

TEST_F(PacerFixture, WithoutDeferredSendTheIntervalCountsFromTheLastImmediateSend)
{
    sendThenHold();
    now += 12 * ms;
    timer->fire();
    ASSERT_EQ(due.size(), 1);
    // Nothing was left to send when the timer fired (an on-time send had taken it).
    now += 1 * ms;
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
}

TEST_F(PacerFixture, LateWakeUpCountsFromJustBeforeTheHeldSend)
{
    sendThenHold();
    // Woken 100 ms late: the next send must still wait almost a whole interval after this one.
    now = 1000 * ms + 117 * ms;
    timer->fire();
    ASSERT_EQ(due.size(), 1);
    pacer.recordDeferredSend(route);
    now += 16 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
}

TEST_F(PacerFixture, AnOnTimeSendSupersedesTheWaitingOne)
{
    sendThenHold();
    // The wake is so late that the next event is on time by itself.
    now += 30 * ms;
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
    EXPECT_FALSE(pacer.isScheduled(route));
    timer->fire();
    EXPECT_TRUE(due.isEmpty());
    EXPECT_FALSE(timer->armed) << "nothing waits any more";
}

TEST_F(PacerFixture, RoutesArePacedIndependently)
{
    const QUuid other = QUuid::createUuid();
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    EXPECT_TRUE(pacer.admit(other, sixtyHz));
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    EXPECT_FALSE(pacer.isScheduled(other));
}

TEST_F(PacerFixture, CancelAllDropsScheduledSends)
{
    ASSERT_TRUE(pacer.admit(route, 0.01));
    ASSERT_FALSE(pacer.admit(route, 0.01));
    pacer.cancelAll();
    EXPECT_FALSE(timer->armed);
    now += 20 * ms;
    EXPECT_FALSE(pacer.isScheduled(route));
    timer->fire();
    EXPECT_TRUE(due.isEmpty());
}

TEST_F(PacerFixture, HeldBurstOnOneRouteArmsTheTimerOnce)
{
    const double hz240 = 1.0 / 240.0;
    ASSERT_TRUE(pacer.admit(route, hz240));
    for (int message = 0; message < 1000; ++message) {
        now += 2 * us;
        ASSERT_FALSE(pacer.admit(route, hz240));
    }
    EXPECT_EQ(timer->arms, 1);
    fireWhenArmed();
    EXPECT_EQ(due, QList<QUuid> { route });
    EXPECT_EQ(timer->arms, 1) << "nothing is left to wait for";
}

TEST_F(PacerFixture, RoutesHeldAtOnceShareOneArmAndOneWake)
{
    const double hz240 = 1.0 / 240.0;
    QList<QUuid> routes;
    for (int index = 0; index < 200; ++index)
        routes.append(QUuid::createUuid());
    for (const QUuid &id : routes)
        ASSERT_TRUE(pacer.admit(id, hz240));
    now += 1 * ms;
    for (const QUuid &id : routes)
        ASSERT_FALSE(pacer.admit(id, hz240));
    EXPECT_EQ(timer->arms, 1);
    fireWhenArmed();
    EXPECT_EQ(due.size(), 200);
    EXPECT_EQ(timer->wakes, 1);
}

TEST_F(PacerFixture, DeadlinesArrivingInReverseOrderArmABoundedNumberOfTimes)
{
    // 200 routes whose deadlines spread over 1 ms, held latest first: each new deadline is the
    // earliest so far, yet only one that the armed wake would serve late re-arms the timer.
    const double hz240 = 1.0 / 240.0;
    const qint64 start = now;
    QList<QUuid> routes;
    for (int index = 0; index < 200; ++index) {
        routes.append(QUuid::createUuid());
        now = start + index * 5 * us;
        ASSERT_TRUE(pacer.admit(routes.last(), hz240));
    }
    now = start + 2 * ms;
    for (auto id = routes.crbegin(); id != routes.crend(); ++id)
        ASSERT_FALSE(pacer.admit(*id, hz240));
    // The early share of a 240 Hz interval is about 42 µs: a 1 ms spread needs about 25 arms.
    EXPECT_LE(timer->arms, 30);

    // Each wake, 40 µs late as a loaded machine wakes, serves every route due by then.
    while (due.size() < 200 && timer->armed)
        fireWhenArmed(40 * us);
    EXPECT_EQ(due.size(), 200);
    EXPECT_LE(timer->wakes, 30);
}

TEST_F(PacerFixture, AnAwakeCallerServesOpenWindowsWithoutTheTimer)
{
    const QUuid later = QUuid::createUuid();
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    now += 4 * ms;
    ASSERT_TRUE(pacer.admit(later, sixtyHz));
    now += 1 * ms;
    ASSERT_FALSE(pacer.admit(route, sixtyHz));
    ASSERT_FALSE(pacer.admit(later, sixtyHz));
    const int arms = timer->arms;

    pacer.serveOpenWindows();
    EXPECT_TRUE(due.isEmpty()) << "no window is open yet";
    now = 1000 * ms + 17 * ms;
    pacer.serveOpenWindows();
    EXPECT_EQ(due, QList<QUuid> { route });
    EXPECT_EQ(timer->arms, arms + 1) << "the timer now aims at the other route";
    now = 1000 * ms + 21 * ms;
    pacer.serveOpenWindows();
    EXPECT_EQ(due, (QList<QUuid> { route, later }));
    EXPECT_FALSE(timer->armed) << "nothing waits any more";
}

TEST_F(PacerFixture, ASendHeldPastItsSlotLeavesTheLaterSlotsWhereTheyWere)
{
    // A 240 Hz route fed every millisecond; one wake comes 3 ms late, as behind a paint pass.
    const double hz240 = 1.0 / 240.0;
    const qint64 interval = 4'166'667;
    const qint64 start = now;
    QList<qint64> sends;
    QObject::connect(&pacer, &RouteSendPacer::due, [&](const QList<QUuid> &) {
        sends.append(now);
        pacer.recordDeferredSend(route);
    });
    ASSERT_TRUE(pacer.admit(route, hz240));
    sends.append(now);
    for (qint64 event = start + 1 * ms; sends.size() < 200; event += 1 * ms) {
        if (timer->armed && *timer->armed < event) {
            fireWhenArmed(sends.size() == 10 ? 3 * ms : 0);
            continue;
        }
        now = std::max(now, event);
        pacer.admit(route, hz240);
    }
    EXPECT_GE(sends.at(10) - start, 10 * interval + 2 * ms) << "the held send went late";
    for (qsizetype index = 1; index < sends.size(); ++index)
        ASSERT_GE(sends.at(index) - sends.at(index - 1), 0.98 * interval) << index;
    // Caught up within the allowance: the route is back on its slots, not 3 ms behind them.
    const qint64 slot = start + 199 * interval;
    EXPECT_LE(sends.at(199), slot);
    EXPECT_GE(sends.at(199), slot - RouteSendPacer::maxEarlyNanoseconds);
}

// 200 routes at 240 Hz fed every millisecond, where making one held send takes 5 µs: a wake that
// serves them all lasts a millisecond. Its sends leave together, so the routes served last keep
// their rate instead of losing their place in the batch every interval, and the windows that open
// while a wake sends are served by that wake rather than by more wakes.
TEST_F(PacerFixture, RoutesServedLateInABigWakeKeepTheirRate)
{
    const double hz240 = 1.0 / 240.0;
    const qint64 interval = 4'166'667;
    QList<QUuid> routes;
    for (int index = 0; index < 200; ++index)
        routes.append(QUuid::createUuid());
    std::map<QUuid, QList<qint64>> sends;
    std::map<QUuid, bool> holding;
    QObject::connect(&pacer, &RouteSendPacer::due, [&](const QList<QUuid> &ids) {
        const qint64 served = now;
        for (const QUuid &id : ids) {
            if (!std::exchange(holding[id], false))
                continue;
            sends[id].append(served);
            pacer.recordDeferredSend(id);
            now += 5 * us;
        }
    });

    const qint64 end = now + 1000 * ms;
    for (qint64 event = now; event < end || timer->armed; event += 1 * ms) {
        while (timer->armed && (*timer->armed < event || event >= end))
            fireWhenArmed(40 * us);
        if (event >= end)
            continue;
        now = std::max(now, event);
        for (const QUuid &id : routes) {
            if (pacer.admit(id, hz240)) {
                holding[id] = false;
                sends[id].append(now);
            } else {
                holding[id] = true;
            }
        }
    }

    for (const QUuid &id : routes) {
        const QList<qint64> &times = sends[id];
        ASSERT_FALSE(holding[id]) << "the last value was never sent";
        for (qsizetype index = 1; index < times.size(); ++index)
            ASSERT_GE(times.at(index) - times.at(index - 1), 0.98 * interval);
        ASSERT_GE(times.size(), 238) << "a route lost its rate";
        ASSERT_LE(times.size(), 241);
    }
    EXPECT_LE(timer->wakes, 260)
        << "one wake an interval, not one for each window that opened late";
}

TEST_F(PacerFixture, TellsHowLongUntilTheNextHeldSend)
{
    EXPECT_FALSE(pacer.nanosecondsToNextSend());
    sendThenHold();
    const auto wait = pacer.nanosecondsToNextSend();
    ASSERT_TRUE(wait);
    EXPECT_GT(*wait, 11 * ms);
    EXPECT_LE(*wait, 1000 * ms + 16'666'667 - now);
    now += 20 * ms;
    EXPECT_EQ(pacer.nanosecondsToNextSend(), 0);
}

namespace {
struct PacingCase {
    const char *name;
    double hertz;
    qint64 eventGap;
    qint64 wakeDelay;
    // The thread paints 60 times a second for this long: a wake or an event that falls in a paint
    // pass is handled when it ends.
    qint64 paintPass = 0;
};

constexpr qint64 paintPeriod = 1'000'000'000 / 60;

qint64 afterPaint(qint64 time, qint64 paintPass)
{
    const qint64 passStart = time / paintPeriod * paintPeriod;
    return paintPass > 0 && time < passStart + paintPass ? passStart + paintPass : time;
}

void PrintTo(const PacingCase &pacing, std::ostream *out)
{
    *out << pacing.name;
}

class PacingUnderLoad : public PacerFixture, public testing::WithParamInterface<PacingCase> { };
} // namespace

// Drives several routes with events faster than their cap, wakes the timer late by a fixed delay
// and holds both behind paint passes: no two sends of a route come closer than the allowed share
// of an interval, no second holds more sends than the cap, and the last value of every route
// still goes out. Late wakes within the allowance, and paint passes short enough to leave room
// for the sends around them, cost no rate.
TEST_P(PacingUnderLoad, KeepsTheCapAndSendsTheLastValue)
{
    const PacingCase pacing = GetParam();
    const double interval = 1.0 / pacing.hertz;
    const auto intervalNs = static_cast<qint64>(interval * 1e9);
    const QList<QUuid> routes = { QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() };
    std::map<QUuid, QList<qint64>> sends;
    std::map<QUuid, bool> holding;
    QObject::connect(&pacer, &RouteSendPacer::due, [&](const QList<QUuid> &ids) {
        for (const QUuid &id : ids) {
            if (!holding[id])
                continue;
            holding[id] = false;
            sends[id].append(now);
            pacer.recordDeferredSend(id);
        }
    });

    const qint64 start = now;
    const qint64 end = start + 400 * intervalNs;
    qint64 nextEvent = start;
    while (nextEvent < end || timer->armed) {
        const qint64 eventAt = afterPaint(nextEvent, pacing.paintPass);
        const qint64 wakeAt
            = timer->armed ? afterPaint(*timer->armed + pacing.wakeDelay, pacing.paintPass) : 0;
        if ((timer->armed && wakeAt < eventAt) || nextEvent >= end) {
            now = std::max(now, wakeAt);
            timer->fire();
            continue;
        }
        for (int index = 0; index < routes.size(); ++index) {
            const QUuid &id = routes.at(index);
            // Each route sees the event a little after the previous one, as in a real batch.
            now = std::max(now, eventAt + index * 3 * us);
            if (pacer.admit(id, interval)) {
                holding[id] = false;
                sends[id].append(now);
            } else {
                holding[id] = true;
            }
        }
        nextEvent += pacing.eventGap;
    }

    const double shortestAllowed = (1 - RouteSendPacer::wakeUpAllowance) * intervalNs;
    for (const QUuid &id : routes) {
        const QList<qint64> &times = sends[id];
        EXPECT_FALSE(holding[id]) << pacing.name << ": the last value was never sent";
        for (qsizetype index = 1; index < times.size(); ++index)
            ASSERT_GE(times.at(index) - times.at(index - 1), shortestAllowed) << pacing.name;
        // Every run of sends one more than the rate spans a second at least.
        const auto perSecond = static_cast<qsizetype>(std::max(1.0, std::floor(pacing.hertz)));
        for (qsizetype index = perSecond; index < times.size(); ++index)
            ASSERT_GE(times.at(index) - times.at(index - perSecond), 1000 * ms) << pacing.name;
        const double seconds = (times.last() - times.first()) / 1e9;
        EXPECT_LE((times.size() - 1) / seconds, pacing.hertz * 1.0001) << pacing.name;
        if (pacing.wakeDelay <= RouteSendPacer::wakeUpAllowance * intervalNs / 2) {
            EXPECT_GE((times.size() - 1) / seconds, pacing.hertz * 0.99) << pacing.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RouteSendPacer, PacingUnderLoad,
    testing::Values(PacingCase { "240 Hz, events every 4 ms, punctual wakes", 240, 4 * ms, 0 },
        PacingCase { "240 Hz, events every 1 ms, wakes 40 µs late", 240, 1 * ms, 40 * us },
        PacingCase { "240 Hz, events every 1 ms, wakes 2 ms late", 240, 1 * ms, 2 * ms },
        PacingCase { "60 Hz, events every 5 ms, wakes 150 µs late", 60, 5 * ms, 150 * us },
        PacingCase { "1 Hz, events every 300 ms, wakes 1 ms late", 1, 300 * ms, 1 * ms },
        PacingCase { "240 Hz, events every 4 ms, 3 ms paint passes", 240, 4 * ms, 0, 3 * ms },
        PacingCase { "240 Hz, events every 1 ms, wakes 40 µs late, 2 ms paint passes", 240, 1 * ms,
            40 * us, 2 * ms },
        PacingCase { "60 Hz, events every 5 ms, 6 ms paint passes", 60, 5 * ms, 0, 6 * ms }),
    [](const testing::TestParamInfo<PacingCase> &info) {
        return "Case" + std::to_string(info.index);
    });

TEST(RouteSendPacerTimer, TheMonotonicTimerWakesTheEventLoop)
{
    RouteSendPacer pacer;
    const QUuid route = QUuid::createUuid();
    QList<QUuid> due;
    QObject::connect(&pacer, &RouteSendPacer::due, [&](const QList<QUuid> &ids) { due += ids; });
    // An interval long enough that no loaded or sanitized run lets it pass between two calls.
    ASSERT_TRUE(pacer.admit(route, 0.1));
    ASSERT_FALSE(pacer.admit(route, 0.1));
    ASSERT_TRUE(waitUntil([&] { return !due.isEmpty(); }, 2000));
    runEventLoopFor(30);
    EXPECT_EQ(due, QList<QUuid> { route });
}
