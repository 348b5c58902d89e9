#include "ExchangeLog.h"

bool ExchangeLog::append(const ConnectionExchange &exchange)
{
    if (!m_entries.isEmpty()) {
        ConnectionExchange &newest = m_entries.last();
        if (newest.addressOrControl == exchange.addressOrControl
            && newest.direction == exchange.direction) {
            const qint64 elapsed = newest.timestamp.msecsTo(exchange.timestamp);
            if (elapsed < dropWindowMs)
                return false;
            if (elapsed < replaceWindowMs) {
                newest = exchange;
                return true;
            }
        }
    }
    m_entries.append(exchange);
    if (m_entries.size() > capacity)
        m_entries.remove(0, m_entries.size() - capacity);
    return true;
}

void ExchangeLog::replaceAll(const QList<ConnectionExchange> &entries)
{
    m_entries = entries.mid(qMax<qsizetype>(0, entries.size() - capacity));
}
