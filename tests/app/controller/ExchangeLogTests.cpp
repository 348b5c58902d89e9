#include "controller/ExchangeLog.h"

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
    log.append(entry("/a", 10));
    EXPECT_EQ(log.entries().size(), 3);
}

TEST(ExchangeLog, KeepsTheNewest120Entries)
{
    ExchangeLog log;
    QList<QUuid> ids;
    for (int index = 0; index < 121; ++index) {
        const ConnectionExchange exchange = entry(QStringLiteral("/a/%1").arg(index), index);
        ids.append(exchange.id);
        log.append(exchange);
    }
    ASSERT_EQ(log.entries().size(), 120);
    EXPECT_EQ(log.entries().first().id, ids.at(1));
    EXPECT_EQ(log.entries().last().id, ids.at(120));
}
