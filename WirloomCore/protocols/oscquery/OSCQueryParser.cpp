/*
 * Turns OSCQuery JSON into parameters and host information, and ranks parameters against the words
 * of a query. A namespace is walked depth first into a flat list, which is then sorted by path in
 * the interface language's order. For searching, SearchIndex prepares lowercase keys once per
 * list, so that repeated queries just score and sort. Queries are lowercased by the same function
 * as the keys, which the matching depends on. Input that is not a JSON object gives an empty list
 * or no host information.
 */
#include "protocols/oscquery/OSCQueryParser.h"

#include "model/AppLanguage.h"
#include "model/Graphemes.h"
#include "model/Localization.h"
#include "model/UnicodeText.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace OSCQueryParser {
namespace {

// Deeper nodes are not walked: no real namespace comes near, and a hostile one cannot exhaust
// the stack.
constexpr int maxWalkDepth = 64;

// A JSON number, with true and false counting as 1 and 0.
std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<qint64> integer(const QJsonValue &value)
{
    const auto read = number(value);
    if (!read)
        return std::nullopt;
    // Far beyond any port or access mask, and safely inside the 64-bit range.
    constexpr double bound = 1e18;
    // Clamping comes before the cast because converting a double outside the 64-bit range is
    // undefined. Fractions are cut off: 9000.7 becomes 9000.
    return static_cast<qint64>(std::clamp(std::trunc(*read), -bound, bound));
}

std::optional<QJsonObject> topLevelObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void readRange(const QJsonObject &node, OSCQueryParameter &parameter)
{
    const QJsonValue range = node.value(QStringLiteral("RANGE"));
    if (!range.isArray())
        return;
    // Several entries merge into the widest span: 0 to 1 and -5 to 10 give -5 to 10. Entries that
    // are not objects, such as null, are skipped.
    for (const QJsonValue &element : range.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject bounds = element.toObject();
        if (const auto low = number(bounds.value(QStringLiteral("MIN"))))
            parameter.min = parameter.min ? std::min(*parameter.min, *low) : *low;
        if (const auto high = number(bounds.value(QStringLiteral("MAX"))))
            parameter.max = parameter.max ? std::max(*parameter.max, *high) : *high;
    }
    // Equal ends describe no usable range, so both are dropped. A single known bound is kept.
    if (parameter.min && parameter.max && std::abs(*parameter.max - *parameter.min) < 1e-12) {
        parameter.min.reset();
        parameter.max.reset();
    }
}

// Bit 2 of ACCESS means writable, so 2 and 3 pass while 0 and 1 do not. The root itself is not
// reported.
bool isParameter(const QJsonObject &node, const QString &path)
{
    if (path == u"/")
        return false;
    const auto access = integer(node.value(QStringLiteral("ACCESS")));
    // A typed node without ACCESS counts as 3, readable and writable. An untyped one must state
    // its access.
    if (node.value(QStringLiteral("TYPE")).isString())
        return (access.value_or(3) & 2) != 0;
    // A writable node without a type is a trigger when it has no children or says what it does.
    return access && (*access & 2) != 0
        && (!node.contains(QStringLiteral("CONTENTS"))
            || node.contains(QStringLiteral("DESCRIPTION")));
}

OSCQueryParameter readParameter(const QJsonObject &node, const QString &path)
{
    OSCQueryParameter parameter;
    parameter.path = path;
    parameter.typeTag = node.value(QStringLiteral("TYPE")).toString();
    readRange(node, parameter);
    const QJsonValue value = node.value(QStringLiteral("VALUE"));
    // Just the first value is kept: [0.5, 0.2] gives 0.5. A first value that is neither number nor
    // boolean leaves the current value unknown.
    if (value.isArray() && !value.toArray().isEmpty())
        parameter.currentValue = number(value.toArray().first());
    parameter.description = node.value(QStringLiteral("DESCRIPTION")).toString();
    return parameter;
}

void walk(
    const QJsonObject &node, const QString &fallbackPath, int depth, QList<OSCQueryParameter> &into)
{
    const QJsonValue fullPath = node.value(QStringLiteral("FULL_PATH"));
    const QString path = fullPath.isString() ? fullPath.toString() : fallbackPath;
    // Done before looking at CONTENTS, since a node can be a parameter and have children too.
    if (isParameter(node, path))
        into.append(readParameter(node, path));

    const QJsonValue contents = node.value(QStringLiteral("CONTENTS"));
    // The root has depth 0. A node at depth 64 is still recorded, but its children are not
    // visited.
    if (!contents.isObject() || depth >= maxWalkDepth)
        return;
    // Without this, children of the root would get paths starting with "//". The prefix comes from
    // the node's own FULL_PATH when it has one, so children without a path follow it.
    const QString prefix = path == u"/" ? QString() : path;
    const QJsonObject children = contents.toObject();
    for (auto child = children.begin(); child != children.end(); ++child) {
        if (child.value().isObject())
            walk(child.value().toObject(), prefix + u'/' + child.key(), depth + 1, into);
    }
}

struct Ranked {
    qsizetype position;
    qint64 rank;
};

// The tests go from strongest to weakest, and the first that holds sets the score. For "gain", the
// leaf "gain" gives 100, "gain2" 60, "maingain" 40, and a match in just the path, description or
// server name 12.
std::optional<int> tokenScore(const QString &token, const QString &leaf, const QString &text)
{
    if (leaf == token)
        return 100;
    if (leaf.startsWith(token))
        return 60;
    if (leaf.contains(token))
        return 40;
    if (text.contains(token))
        return 12;
    return std::nullopt;
}

// The sum of the words' scores, or none when a word scores nothing.
std::optional<qint64> score(const QStringList &tokens, const QString &leaf, const QString &text)
{
    qint64 total = 0;
    for (const QString &token : tokens) {
        const auto points = tokenScore(token, leaf, text);
        // One unmatched word rejects the whole entry, so adding words can only narrow a search.
        if (!points)
            return std::nullopt;
        total += *points;
    }
    return total;
}

QString leafKey(const SearchPair &pair)
{
    return UnicodeText::lowerKey(pair.parameter.leaf());
}

QString textKey(const SearchPair &pair)
{
    const OSCQueryParameter &parameter = pair.parameter;
    // Tokens contain no spaces, so the spaces between the fields keep a match from running from
    // one field into the next.
    return UnicodeText::lowerKey(
        parameter.path + u' ' + parameter.description + u' ' + pair.server);
}

// A point outweighs up to 999 characters of path, and the length decides between equal scores,
// shorter first. Score 100 with 12 characters gives 99988, and with 20 characters 99980.
qint64 rank(qint64 score, qint64 pathLength)
{
    return score * 1000 - pathLength;
}

// Slashes separate words like spaces do: "/mixer/gain 1" gives "mixer", "gain" and "1". A query of
// nothing but slashes and spaces has no words and counts as empty.
QStringList searchTokens(const QString &query)
{
    QStringList tokens;
    for (const QString &word : UnicodeText::lowerKey(query).split(u' ', Qt::SkipEmptyParts))
        tokens += word.split(u'/', Qt::SkipEmptyParts);
    return tokens;
}

} // namespace

QList<OSCQueryParameter> parameters(const QByteArray &namespaceJSON)
{
    const auto root = topLevelObject(namespaceJSON);
    if (!root)
        return {};
    QList<OSCQueryParameter> found;
    walk(*root, QStringLiteral("/"), 0, found);
    sortNaturally(found);
    return found;
}

void sortNaturally(QList<OSCQueryParameter> &parameters)
{
    // The interface language's collation: the process locale may be C, whose collation knows
    // neither numbers nor accents.
    QCollator caseless(AppLanguages::locale(Localization::current()));
    // Digits compare as numbers, so "/ch/2" comes before "/ch/10".
    caseless.setNumericMode(true);
    caseless.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator caseful = caseless;
    caseful.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(parameters.begin(), parameters.end(),
        [&](const OSCQueryParameter &a, const OSCQueryParameter &b) {
            // Case decides only between paths that are otherwise equal, which keeps such pairs in
            // a fixed order whatever the input order was.
            const int order = caseless.compare(a.path, b.path);
            return order != 0 ? order < 0 : caseful.compare(a.path, b.path) < 0;
        });
}

std::optional<OSCQueryHostInfo> hostInfo(const QByteArray &hostInfoJSON)
{
    const auto root = topLevelObject(hostInfoJSON);
    if (!root)
        return std::nullopt;
    // A field of the wrong type is left empty, as if it were missing, and does not reject the
    // rest.
    OSCQueryHostInfo info;
    const QJsonValue name = root->value(QStringLiteral("NAME"));
    if (name.isString())
        info.name = name.toString();
    const QJsonValue ip = root->value(QStringLiteral("OSC_IP"));
    if (ip.isString())
        info.oscIP = ip.toString();
    // Not limited to the port range here; the caller must check it before narrowing.
    info.oscPort = integer(root->value(QStringLiteral("OSC_PORT")));
    const QJsonValue transport = root->value(QStringLiteral("OSC_TRANSPORT"));
    info.usesUDP = !transport.isString() || transport.toString().toUpper() == u"UDP";
    return info;
}

QList<SearchPair> search(const QString &query, const QList<SearchPair> &pairs)
{
    // Without words the pairs come back unchanged, and no index is built.
    return searchTokens(query).isEmpty() ? pairs : search(query, SearchIndex(pairs));
}

SearchIndex::SearchIndex(const QList<SearchPair> &pairs)
    : m_pairs(pairs)
{
    m_keys.reserve(pairs.size());
    // Keys are added in the order of the pairs, so a position in one list is valid in the other.
    // Changing a pair afterwards would leave its keys out of date.
    for (const SearchPair &pair : pairs)
        m_keys.append({ leafKey(pair), textKey(pair), graphemeCount(pair.parameter.path) });
}

QList<qsizetype> SearchIndex::positions(const QString &query) const
{
    const QStringList tokens = searchTokens(query);
    QList<qsizetype> result;
    if (tokens.isEmpty()) {
        // An empty query matches everything in input order: three entries give 0, 1, 2.
        result.resize(m_keys.size());
        std::iota(result.begin(), result.end(), qsizetype(0));
        return result;
    }
    QList<Ranked> kept;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (const auto total = score(tokens, m_keys[i].leaf, m_keys[i].text))
            kept.append({ i, rank(*total, m_keys[i].pathLength) });
    }
    // Best rank first; equal ranks keep their input order.
    std::stable_sort(
        kept.begin(), kept.end(), [](const Ranked &a, const Ranked &b) { return a.rank > b.rank; });
    result.reserve(kept.size());
    for (const Ranked &ranked : kept)
        result.append(ranked.position);
    return result;
}

QList<SearchPair> search(const QString &query, const SearchIndex &index)
{
    QList<SearchPair> result;
    // The positions refer to this index's own pairs and must not be used with another list.
    const QList<qsizetype> found = index.positions(query);
    result.reserve(found.size());
    for (qsizetype position : found)
        result.append(index.pairs()[position]);
    return result;
}

} // namespace OSCQueryParser
