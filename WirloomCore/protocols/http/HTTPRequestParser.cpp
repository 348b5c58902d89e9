#include "protocols/http/HTTPRequestParser.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace HTTPRequestParser {
namespace {

using Kind = Outcome::Kind;

struct Headers {
    qint64 contentLength = 0;
    bool contentLengthTooLarge = false;
    QStringList origins;
    QStringList hosts;
    // What a browser says of the request's initiator (Fetch metadata), lower-cased.
    QStringList fetchSites;
    QStringList fetchModes;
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
    headers.contentLength = 0;
    headers.contentLengthTooLarge = false;
    if (!match.hasMatch() || match.captured(1) == u"-")
        return;
    qint64 length = 0;
    for (const QChar digit : match.capturedView(2)) {
        length = length * 10 + digit.digitValue();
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
        else if (name == u"sec-fetch-site")
            headers.fetchSites.append(value.toLower());
        else if (name == u"sec-fetch-mode")
            headers.fetchModes.append(value.toLower());
    }
    return headers;
}

bool isLoopbackOrigin(const QString &origin)
{
    static const QRegularExpression loopbackOrigin(
        QStringLiteral("^http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return loopbackOrigin.match(origin).hasMatch();
}

// A browser marks what a page makes it fetch. Another site's page, or a page embedding an API
// answer (an image, a script: no-cors) may not use the API, even without an Origin header, which
// browsers leave out of such requests. Programs send none of these headers.
bool isFromAnotherSite(const QString &method, const Headers &headers)
{
    for (const QString &site : headers.fetchSites) {
        if (site == u"cross-site" || site == u"same-site")
            return true;
    }
    const bool reads = method == u"GET" || method == u"HEAD";
    return reads && headers.fetchModes.contains(QStringLiteral("no-cors"));
}

// Web pages on this machine can reach 127.0.0.1: only requests that come from loopback pages
// (or from programs, which send no Origin) are answered, and only under a loopback Host.
bool isForbidden(const HTTPRequest &request, const Headers &headers)
{
    static const QRegularExpression loopbackHost(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost)(:[0-9]+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &host : headers.hosts) {
        if (!host.isEmpty() && !loopbackHost.match(host).hasMatch())
            return true;
    }
    for (const QString &origin : headers.origins) {
        if (!isLoopbackOrigin(origin))
            return true;
    }
    const bool underAPI = request.path == u"/v1" || request.path.startsWith(u"/v1/");
    return underAPI && isFromAnotherSite(request.method, headers);
}

QMap<QString, QString> queryItems(const QString &target)
{
    QMap<QString, QString> items;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return items;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        items.insert(name, value);
    return items;
}

Outcome refused(const QString &message, int status)
{
    return { Kind::refuse, {}, HTTPResponse::error(message, status) };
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
    if (headerEnd + 4 > maxHeaderBytes)
        return refused(QStringLiteral("request too large"), 413);

    const QStringList lines
        = QString::fromUtf8(received.left(headerEnd)).split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return { Kind::drop, {}, {} };

    HTTPRequest request;
    request.method = words[0].toUpper();
    const QString &target = words[1];
    const qsizetype question = target.indexOf(u'?');
    request.path = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QString() : target.mid(question + 1);

    const Headers headers = readHeaders(lines);
    if (isForbidden(request, headers))
        return refused(QStringLiteral("forbidden"), 403);
    // Only a loopback page gets here with an Origin: its answers may be read by that page.
    request.origin = headers.origins.value(0);
    if (headers.contentLengthTooLarge)
        return refused(QStringLiteral("request too large"), 413);

    const qsizetype bodyStart = headerEnd + 4;
    const qsizetype arrived = received.size() - bodyStart;
    // A body cut short is no request: run, it would act on part of what the client meant.
    if (arrived < headers.contentLength)
        return { connectionEnded ? Kind::drop : Kind::needMore, {}, {} };
    request.body = received.mid(bodyStart, headers.contentLength);
    request.query = queryItems(target);
    return { Kind::complete, request, {} };
}

} // namespace HTTPRequestParser
