#pragma once

#include "protocols/oscquery/OSCQueryHostInfo.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The system's one reader of OSCQuery JSON and its one ranking of parameters against typed
// text. Pure functions; safe on any thread.
namespace OSCQueryParser {

// The writable parameters of a namespace answer in natural order of their paths; empty when the
// bytes are not a JSON object.
QList<OSCQueryParameter> parameters(const QByteArray &namespaceJSON);

// Nothing when the bytes are not a JSON object.
std::optional<OSCQueryHostInfo> hostInfo(const QByteArray &hostInfoJSON);

struct SearchPair {
    // The display name of the parameter's server.
    QString server;
    OSCQueryParameter parameter;

    bool operator==(const SearchPair &) const = default;
};

// The pairs that match every word of `query` (split at blanks and "/"), best first; the input
// unchanged when the query has no word. Callers cut the result to their own limits.
QList<SearchPair> search(const QString &query, const QList<SearchPair> &pairs);

// Pairs prepared for many searches: the keys the ranking compares are computed once, so that a
// search per keystroke over thousands of parameters costs only the comparisons.
class SearchIndex {
public:
    // The lower-case keys of one pair: its leaf, and its path, description and server; and the
    // length of its path, which lowers its rank.
    struct Keys {
        QString leaf;
        QString text;
        qint64 pathLength = 0;
    };

    SearchIndex() = default;
    explicit SearchIndex(const QList<SearchPair> &pairs);

    const QList<SearchPair> &pairs() const { return m_pairs; }
    qsizetype size() const { return m_pairs.size(); }
    // Positions in `pairs()` of the pairs that match `query`, in the order `search` gives.
    QList<qsizetype> positions(const QString &query) const;

private:
    QList<SearchPair> m_pairs;
    QList<Keys> m_keys;
};

// The same ranking as above, over prepared pairs.
QList<SearchPair> search(const QString &query, const SearchIndex &index);

// Sorts parameters by path as a file browser lists names: ignoring case, digits by value.
void sortNaturally(QList<OSCQueryParameter> &parameters);

} // namespace OSCQueryParser
