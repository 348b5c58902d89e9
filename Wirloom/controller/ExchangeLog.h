#pragma once

#include "model/ConnectionExchange.h"
#include "protocols/osc/OSCCodec.h"

#include <QList>
#include <optional>
#include <variant>

// One line of a routed event's console entry: a text, followed by the message sent, if any.
struct ExchangeLine {
    QString text;
    std::optional<OSCCodec::Message> message;

    QString written() const;
};

// The console log: the newest entries, thinned so that a fader moving without pause shows one
// line that keeps being refreshed instead of hundreds of lines.
//
// A routed event's entry is kept as what happened and written out only when the log is read: a
// stream of events costs the log a comparison and a few shared copies each, not the formatting of
// lines that scroll away unseen. Read it at display rate, not once per change.
class ExchangeLog {
public:
    static constexpr qint64 dropWindowMs = 45;
    static constexpr qint64 replaceWindowMs = 140;
    static constexpr qsizetype capacity = 120;

    // A routed event, before its texts are written.
    struct RoutedEvent {
        QDateTime timestamp;
        ConnectionExchange::Direction direction = ConnectionExchange::Direction::incomingMIDI;
        QString sourceLabel;
        QString addressOrControl;
        double inputValue = 0;
        QUuid matchedRouteID;
        QList<ExchangeLine> lines;
    };

    // Whether an entry with this address, direction and time would change the log; when not, the
    // caller need not build it.
    bool wouldTake(const QString &addressOrControl, ConnectionExchange::Direction direction,
        const QDateTime &timestamp) const;
    // Each returns whether the log changed.
    bool append(const ConnectionExchange &exchange);
    bool append(RoutedEvent event);
    const QList<ConnectionExchange> &entries() const;
    void replaceAll(const QList<ConnectionExchange> &entries);

private:
    using Entry = std::variant<ConnectionExchange, RoutedEvent>;
    enum class Placement { drop, replace, append };

    Placement placementOf(const QString &addressOrControl, ConnectionExchange::Direction direction,
        const QDateTime &timestamp) const;
    bool place(Entry entry, Placement placement);

    // Written out in place when read.
    mutable QList<Entry> m_entries;
    mutable QList<ConnectionExchange> m_written;
    mutable bool m_writtenIsCurrent = true;
};
