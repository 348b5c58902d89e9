/*
 * Sorts the bytes a connection has delivered so far into one of four outcomes: read more, drop,
 * refuse with an answer, or hand over a complete request. `parse` keeps nothing between calls, so
 * its caller passes the whole buffer again as it grows. It looks for the end of the header, splits
 * the request line, gathers the headers it needs, applies the host and origin rules, and only then
 * waits for the body.
 */
#include "TamselHTTPRequestParser.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace TamselHTTPRequestParser {
namespace {

using Kind = Outcome::Kind;

struct Headers {
    qint64 contentLength = 0;
    bool contentLengthTooLarge = false;
    // Each Origin and Host line is kept, because `isForbidden` tests them one by one; of repeated
    // Content-Length lines the last one counts.
    QStringList origins;
    QStringList hosts;
};

QString strippedOfBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

// A decimal integer with an optional sign; anything else counts as 0. Values beyond the body
// bound are flagged instead of computed, so that no length can overflow.
void readContentLength(const QString &value, Headers &headers)
{
    static const QRegularExpression integer(QStringLiteral("^([+-]?)([0-9]+)$"));
    const auto match = integer.match(value);
    // Reset first, so that nothing of an earlier Content-Length line remains: "12" followed by
    // "abc" ends as 0.
    headers.contentLength = 0;
    headers.contentLengthTooLarge = false;
    if (!match.hasMatch() || match.captured(1) == u"-")
        return;
    qint64 length = 0;
    for (const QChar digit : match.capturedView(2)) {
        length = length * 10 + digit.digitValue();
        // Tested after each digit, so a very long number stops here as soon as it passes the
        // bound.
        if (length > maxBodyBytes) {
            headers.contentLengthTooLarge = true;
            return;
        }
    }
    headers.contentLength = length;
}

Headers readHeaders(const QStringList &lines)
{
    Headers headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype colon = line.indexOf(u':');
        // Skips lines with no colon, with no name before it or with nothing after it; a bare
        // "Host:" adds no entry.
        if (colon <= 0 || colon == line.size() - 1)
            continue;
        const QString name = strippedOfBlanks(line.left(colon)).toLower();
        const QString value = strippedOfBlanks(line.mid(colon + 1));
        if (name == u"content-length")
            readContentLength(value, headers);
        else if (name == u"origin")
            headers.origins.append(value);
        else if (name == u"host")
            headers.hosts.append(value);
    }
    return headers;
}

// Web pages on this machine can reach 127.0.0.1: only requests that come from loopback pages
// (or from programs, which send no Origin) may use the API, and only under a loopback Host.
bool isForbidden(const QString &path, const Headers &headers)
{
    static const QRegularExpression loopbackHost(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost)(:[0-9]+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression loopbackOrigin(
        QStringLiteral("^http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // The Host rule covers every path, while the Origin rule below covers only the API.
    for (const QString &host : headers.hosts) {
        if (!host.isEmpty() && !loopbackHost.match(host).hasMatch())
            return true;
    }
    // The slash keeps a path such as "/v1x" out of the API; the query was already cut off the
    // path.
    const bool underAPI = path == u"/v1" || path.startsWith(u"/v1/");
    if (!underAPI)
        return false;
    for (const QString &origin : headers.origins) {
        if (!loopbackOrigin.match(origin).hasMatch())
            return true;
    }
    return false;
}

QMap<QString, QString> queryItems(const QString &target)
{
    QMap<QString, QString> items;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return items;
    const QUrlQuery query(url);
    // For "a=1&a=2" the map ends with a=2, as each insert replaces the value before it.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        items.insert(name, value);
    return items;
}

Outcome refused(const QString &message, int status)
{
    return { Kind::refuse, {}, TamselHTTPResponse::error(message, status) };
}

} // namespace

Outcome parse(const QByteArray &received, bool connectionEnded)
{
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (received.size() > maxHeaderBytes)
            return refused(QStringLiteral("request too large"), 413);
        return { connectionEnded ? Kind::drop : Kind::needMore, {}, {} };
    }
    // Catches a header that is too long but arrived together with its end, which the size test
    // above does not see. The 4 is the length of the closing blank line.
    if (headerEnd + 4 > maxHeaderBytes)
        return refused(QStringLiteral("request too large"), 413);

    const QStringList lines
        = QString::fromUtf8(received.left(headerEnd)).split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return { Kind::drop, {}, {} };

    TamselHTTPRequest request;
    request.method = words[0].toUpper();
    const QString &target = words[1];
    const qsizetype question = target.indexOf(u'?');
    request.path = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QString() : target.mid(question + 1);

    const Headers headers = readHeaders(lines);
    // Decided before the body is awaited, so a forbidden request is refused without waiting for
    // the rest.
    if (isForbidden(request.path, headers))
        return refused(QStringLiteral("forbidden"), 403);
    if (headers.contentLengthTooLarge)
        return refused(QStringLiteral("request too large"), 413);

    const qsizetype bodyStart = headerEnd + 4;
    // With headerEnd 50 the body starts at 54, so a buffer of 60 bytes holds 6 of them; a
    // Content-Length of 10 then waits for 4 more.
    const qsizetype arrived = received.size() - bodyStart;
    // A body cut short is no request: run, it would act on part of what the client meant.
    if (arrived < headers.contentLength)
        return { connectionEnded ? Kind::drop : Kind::needMore, {}, {} };
    // Bytes after the announced length are left out; without a Content-Length the body is empty.
    request.body = received.mid(bodyStart, headers.contentLength);
    request.query = queryItems(target);
    return { Kind::complete, request, {} };
}

} // namespace TamselHTTPRequestParser
