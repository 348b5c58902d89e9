/*
 * Holds a log of exchanges that is thinned on the way in and formatted on the way out. Both
 * append() forms ask placementOf() how the new entry relates to the newest one, and place() then
 * drops it, overwrites the newest or adds it. Reading through entries() turns routed events into
 * finished exchanges and caches the list until the next change.
 */
#include "ExchangeLog.h"

#include "model/Format.h"

#include <algorithm>

namespace {
const QDateTime &timestampOf(const auto &entry)
{
    // The return type is spelled out because a plain lambda would return a copy, and the reference
    // handed to the caller would dangle.
    return std::visit([](const auto &form) -> const QDateTime & { return form.timestamp; }, entry);
}

ConnectionExchange::Direction directionOf(const auto &entry)
{
    return std::visit([](const auto &form) { return form.direction; }, entry);
}

const QString &addressOf(const auto &entry)
{
    return std::visit(
        [](const auto &form) -> const QString & { return form.addressOrControl; }, entry);
}

ConnectionExchange written(const ExchangeLog::RoutedEvent &event)
{
    ConnectionExchange exchange;
    exchange.timestamp = event.timestamp;
    exchange.direction = event.direction;
    exchange.sourceLabel = event.sourceLabel;
    exchange.addressOrControl = event.addressOrControl;
    exchange.valueSummary = Format::number(event.inputValue);
    QStringList lines;
    for (const ExchangeLine &line : event.lines)
        lines.append(line.written());
    exchange.targetSummary = lines.join(QStringLiteral(" | "));
    exchange.matchedRouteID = event.matchedRouteID;
    return exchange;
}
} // namespace

QString ExchangeLine::written() const
{
    return message ? text + QLatin1Char(' ') + message->summary() : text;
}

ExchangeLog::Placement ExchangeLog::placementOf(const QString &addressOrControl,
    ConnectionExchange::Direction direction, const QDateTime &timestamp) const
{
    if (m_entries.isEmpty())
        return Placement::append;
    const Entry &newest = m_entries.last();
    if (addressOf(newest) != addressOrControl || directionOf(newest) != direction)
        return Placement::append;
    // With the newest entry at 1000 ms, one at 1030 is dropped, one at 1100 replaces it and one at
    // 1140 is appended. A replacement brings its own time, so events 100 ms apart keep refreshing
    // one line; a dropped one leaves the time as it was. An earlier timestamp gives a negative
    // difference and is dropped too.
    const qint64 elapsed = timestampOf(newest).msecsTo(timestamp);
    if (elapsed < dropWindowMs)
        return Placement::drop;
    return elapsed < replaceWindowMs ? Placement::replace : Placement::append;
}

bool ExchangeLog::wouldTake(const QString &addressOrControl,
    ConnectionExchange::Direction direction, const QDateTime &timestamp) const
{
    return placementOf(addressOrControl, direction, timestamp) != Placement::drop;
}

bool ExchangeLog::append(const ConnectionExchange &exchange)
{
    return place(
        exchange, placementOf(exchange.addressOrControl, exchange.direction, exchange.timestamp));
}

bool ExchangeLog::append(RoutedEvent event)
{
    const Placement placement
        = placementOf(event.addressOrControl, event.direction, event.timestamp);
    return place(std::move(event), placement);
}

bool ExchangeLog::place(Entry entry, Placement placement)
{
    switch (placement) {
    case Placement::drop:
        return false;
    case Placement::replace:
        m_entries.last() = std::move(entry);
        break;
    case Placement::append:
        // The list grows to 240 entries and is then cut back to the newest 120.
        m_entries.append(std::move(entry));
        // Trimmed a capacity at a time, not an entry per append: only the newest are ever read.
        if (m_entries.size() >= 2 * capacity)
            m_entries.remove(0, m_entries.size() - capacity);
        break;
    }
    // Reached only when the log changed; a dropped entry returns above and leaves the cached list
    // valid.
    m_writtenIsCurrent = false;
    return true;
}

const QList<ConnectionExchange> &ExchangeLog::entries() const
{
    if (m_writtenIsCurrent)
        return m_written;
    // An entry is written once, the first time it is read, and keeps its id from then on.
    m_written.clear();
    const qsizetype first = std::max<qsizetype>(0, m_entries.size() - capacity);
    for (qsizetype index = first; index < m_entries.size(); ++index) {
        Entry &entry = m_entries[index];
        if (const auto *event = std::get_if<RoutedEvent>(&entry))
            entry = written(*event);
        m_written.append(std::get<ConnectionExchange>(entry));
    }
    m_writtenIsCurrent = true;
    return m_written;
}

void ExchangeLog::replaceAll(const QList<ConnectionExchange> &entries)
{
    m_entries.clear();
    // Of 150 entries, the first 30 are skipped; a list within the capacity is taken whole, without
    // thinning.
    for (const ConnectionExchange &exchange :
        entries.mid(qMax<qsizetype>(0, entries.size() - capacity)))
        m_entries.append(exchange);
    m_writtenIsCurrent = false;
}
