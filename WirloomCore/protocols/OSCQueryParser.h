#pragma once

#include "OSCQueryHostInfo.h"
#include "OSCQueryParameter.h"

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

// The same search over pairs prepared once, for searching one list again at every keystroke: the
// case folding and measuring of each pair is done when the index is built.
class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(const QList<SearchPair> &pairs);

    qsizetype size() const { return m_entries.size(); }
    // Positions in the indexed list of the pairs `search(query, pairs)` returns, in its order.
    QList<qsizetype> search(const QString &query) const;

private:
    struct Entry {
        QString leaf;
        QString text;
        qint64 pathLength = 0;
    };
    QList<Entry> m_entries;
};

// Sorts parameters by path as a file browser lists names: ignoring case, digits by value.
void sortNaturally(QList<OSCQueryParameter> &parameters);

} // namespace OSCQueryParser
