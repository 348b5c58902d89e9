#include "EventLoopWait.h"
#include "controller/RouteSendPacer.h"

#include <gtest/gtest.h>

namespace {
constexpr qint64 ms = 1'000'000;

// The pacer reads a clock the test moves by hand; its timers still run on the event loop.
struct PacerFixture : testing::Test {
    qint64 now = 1000 * ms;
    RouteSendPacer pacer { [this] { return now; } };
    QUuid route = QUuid::createUuid();
    double sixtyHz = 1.0 / 60.0;
    QList<QUuid> due;

    PacerFixture()
    {
        QObject::connect(&pacer, &RouteSendPacer::due, [this](const QUuid &id) { due.append(id); });
    }
    bool waitForDue(qsizetype count)
    {
        return waitUntil([&] { return due.size() >= count; });
    }
};
} // namespace

TEST_F(PacerFixture, FirstSendOfAnIdleRouteGoesOutAtOnce)
{
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
    EXPECT_FALSE(pacer.isScheduled(route));
}

TEST_F(PacerFixture, EarlySendsShareOneScheduledDueSignal)
{
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    now += 5 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    now += 5 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    EXPECT_TRUE(pacer.isScheduled(route));
    runEventLoopFor(30);
    EXPECT_TRUE(due.isEmpty()) << "not due before the pacer's clock says so";
    now += 10 * ms;
    ASSERT_TRUE(waitForDue(1));
    runEventLoopFor(50);
    EXPECT_EQ(due, QList<QUuid> { route });
    EXPECT_FALSE(pacer.isScheduled(route));
}

TEST_F(PacerFixture, DeferredSendCountsAsASend)
{
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    now += 5 * ms;
    ASSERT_FALSE(pacer.admit(route, sixtyHz));
    now = 1000 * ms + 17 * ms;
    ASSERT_TRUE(waitForDue(1));
    pacer.recordDeferredSend(route);

    // The held send was due at 16.7 ms: an event at 20 ms must wait for 33.3 ms.
    now = 1000 * ms + 20 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
    now = 1000 * ms + 34 * ms;
    ASSERT_TRUE(waitForDue(2));
    pacer.recordDeferredSend(route);
    now = 1000 * ms + 51 * ms;
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
}

TEST_F(PacerFixture, WithoutDeferredSendTheIntervalCountsFromTheLastImmediateSend)
{
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    now += 5 * ms;
    ASSERT_FALSE(pacer.admit(route, sixtyHz));
    now += 12 * ms;
    ASSERT_TRUE(waitForDue(1));
    // Nothing was left to send when the timer fired (an on-time send had taken it).
    now += 1 * ms;
    EXPECT_TRUE(pacer.admit(route, sixtyHz));
}

TEST_F(PacerFixture, LateWakeUpCountsFromJustBeforeTheHeldSend)
{
    ASSERT_TRUE(pacer.admit(route, sixtyHz));
    now += 5 * ms;
    ASSERT_FALSE(pacer.admit(route, sixtyHz));
    // Woken 100 ms late: the next send must still wait almost a whole interval after this one.
    now = 1000 * ms + 117 * ms;
    ASSERT_TRUE(waitForDue(1));
    pacer.recordDeferredSend(route);
    now += 16 * ms;
    EXPECT_FALSE(pacer.admit(route, sixtyHz));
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
    now += 20 * ms;
    EXPECT_FALSE(pacer.isScheduled(route));
    runEventLoopFor(100);
    EXPECT_TRUE(due.isEmpty());
}
