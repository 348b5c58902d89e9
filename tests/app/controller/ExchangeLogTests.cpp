/*
 * Feeds an exchange log with entries at chosen millisecond offsets from one fixed instant and
 * checks which of them it keeps. The thinning rule compares a new entry with the newest kept one:
 * same address and direction close together is dropped or replaces it, and anything else is
 * appended. The same rule is then checked for routed events, which go in as raw data and come out
 * of entries() as finished text.
 */
#include "controller/ExchangeLog.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"

#include <gtest/gtest.h>

namespace {
const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

ConnectionExchange entry(const QString &address, qint64 atMs,
    ConnectionExchange::Direction direction = ConnectionExchange::Direction::incomingMIDI)
{
    ConnectionExchange exchange;
    exchange.timestamp = start.addMSecs(atMs);
    exchange.direction = direction;
    exchange.addressOrControl = address;
    return exchange;
}
} // namespace

TEST(ExchangeLog, ThinsBurstsOnOneAddressAndDirection)
{
    const struct {
        const char *name;
        qint64 secondAtMs;
        bool sameDirection;
        qsizetype expectedCount;
        // With one entry left, the count can't tell a drop from a replacement, so this flag says
        // whose id must be last.
        bool secondIsNewest;
    } cases[] = {
        { "30 ms later: dropped", 30, true, 1, false },
        { "44 ms later: dropped", 44, true, 1, false },
        { "45 ms later: replaces", 45, true, 1, true },
        { "100 ms later: replaces", 100, true, 1, true },
        { "140 ms later: appended", 140, true, 2, true },
        { "other direction 10 ms later: appended", 10, false, 2, true },
        { "earlier time stamp: dropped", -20, true, 1, false },
    };
    for (const auto &c : cases) {
        ExchangeLog log;
        const ConnectionExchange first = entry("/midi/cc7/1", 0);
        log.append(first);
        const ConnectionExchange second = entry("/midi/cc7/1", c.secondAtMs,
            c.sameDirection ? ConnectionExchange::Direction::incomingMIDI
                            : ConnectionExchange::Direction::incomingOSC);
        log.append(second);
        EXPECT_EQ(log.entries().size(), c.expectedCount) << c.name;
        EXPECT_EQ(log.entries().last().id, c.secondIsNewest ? second.id : first.id) << c.name;
    }
}

TEST(ExchangeLog, ComparesOnlyWithTheNewestEntry)
{
    ExchangeLog log;
    log.append(entry("/a", 0));
    log.append(entry("/b", 5));
    // This comes 10 ms after the first "/a" and would be dropped if compared with it; the newest
    // entry is "/b", so it is appended.
    log.append(entry("/a", 10));
    EXPECT_EQ(log.entries().size(), 3);
}

TEST(ExchangeLog, KeepsTheNewest120Entries)
{
    ExchangeLog log;
    QList<QUuid> ids;
    // Each address differs, so no entry is thinned although they are 1 ms apart. The 121st pushes
    // out the first, which leaves ids 1 to 120.
    for (int index = 0; index < 121; ++index) {
        const ConnectionExchange exchange = entry(QStringLiteral("/a/%1").arg(index), index);
        ids.append(exchange.id);
        log.append(exchange);
    }
    ASSERT_EQ(log.entries().size(), 120);
    EXPECT_EQ(log.entries().first().id, ids.at(1));
    EXPECT_EQ(log.entries().last().id, ids.at(120));
}

TEST(ExchangeLog, RoutedEventsAreThinnedAlikeAndWrittenOnceWhenRead)
{
    Localization::setCurrent(AppLanguage::en);
    const QUuid route = QUuid::createUuid();
    const auto osc = ConnectionExchange::Direction::incomingOSC;
    const OSCCodec::Message sent { QStringLiteral("/out"), { OSCCodec::Value(5.0f) } };
    auto event = [&](qint64 atMs, double value) {
        return ExchangeLog::RoutedEvent { start.addMSecs(atMs), osc, QStringLiteral("OSC :8020"),
            QStringLiteral("/in"), value, route,
            { { QStringLiteral("Sink"), sent },
                { QStringLiteral("Preset ➛ Nuit"), std::nullopt } } };
    };

    ExchangeLog log;
    ASSERT_TRUE(log.append(event(0, 0.5)));
    // Asking records nothing: the MIDI question below is answered yes, and yet the OSC event at 30
    // ms is still measured against the one at 0 ms.
    EXPECT_FALSE(log.wouldTake(QStringLiteral("/in"), osc, start.addMSecs(30)));
    EXPECT_TRUE(log.wouldTake(
        QStringLiteral("/in"), ConnectionExchange::Direction::incomingMIDI, start.addMSecs(30)));
    EXPECT_FALSE(log.append(event(30, 0.6)));
    // The gap counts from the kept event at 0 ms, not from the dropped one at 30 ms: 60 ms is past
    // the 45 ms limit and replaces, where 30 ms would have been dropped.
    ASSERT_TRUE(log.append(event(60, 0.75)));

    ASSERT_EQ(log.entries().size(), 1);
    const ConnectionExchange written = log.entries().first();
    EXPECT_EQ(written.timestamp, start.addMSecs(60));
    EXPECT_EQ(written.direction, osc);
    EXPECT_EQ(written.sourceLabel, QStringLiteral("OSC :8020"));
    EXPECT_EQ(written.addressOrControl, QStringLiteral("/in"));
    EXPECT_EQ(written.valueSummary, QStringLiteral("0.75"));
    // Destinations are joined with " | "; one that carries no message shows its label alone.
    EXPECT_EQ(written.targetSummary, QStringLiteral("Sink /out 5.0 | Preset ➛ Nuit"));
    EXPECT_EQ(written.matchedRouteID, route);
    log.append(entry("/other", 500));
    EXPECT_EQ(log.entries().first().id, written.id) << "a written entry keeps its id";
}
