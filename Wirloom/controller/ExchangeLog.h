#pragma once

#include "model/ConnectionExchange.h"

#include <QList>

// The console log: the newest entries, thinned so that a fader moving without pause shows one
// line that keeps being refreshed instead of hundreds of lines.
class ExchangeLog {
public:
    static constexpr qint64 dropWindowMs = 45;
    static constexpr qint64 replaceWindowMs = 140;
    static constexpr qsizetype capacity = 120;

    // Returns whether the log changed.
    bool append(const ConnectionExchange &exchange);
    const QList<ConnectionExchange> &entries() const { return m_entries; }
    void replaceAll(const QList<ConnectionExchange> &entries);

private:
    QList<ConnectionExchange> m_entries;
};
