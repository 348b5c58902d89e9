/*
 * Fetches a server's host information and then its namespace over HTTP, and returns both as one
 * OSCQueryServer through a callback. The steps form a chain of callbacks on the context's thread:
 * resolve the host name if it is a local one, ask for HOST_INFO, ask for the root, parse, finish.
 * The name lookup and the namespace parsing run on threads of their own so that the context's
 * thread is not blocked. Each step changes the same server value, which starts with the caller's
 * defaults. The fetch is a child of the context, so destroying the context also ends the chain.
 */
#include "protocols/oscquery/OSCQueryClient.h"

#include "model/Localization.h"
#include "protocols/oscquery/MDNSHostTable.h"
#include "protocols/oscquery/OSCQueryParser.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace OSCQueryClient {
namespace {

// A request gives up after this long without progress, and after the second bound in all.
constexpr int stallTimeoutMs = 2500;
// The stall bound restarts whenever data moves, so a server that sends a byte every second would
// never reach it; this one ends such a request after 3.5 s.
constexpr int totalTimeoutMs = 3500;
// A larger answer counts as a failed request.
constexpr qint64 maxAnswerBytes = 8 * 1024 * 1024;
// Comes on top of the request limits: a lookup and two requests that use up their bounds take
// about 2 + 3.5 + 3.5 = 9 s.
constexpr int mdnsLookupTimeoutMs = 2000;

// Runs `work` on a thread of its own and hands its result to `then` on `context`'s thread.
template <typename Result>
void inBackground(QObject *context, std::function<Result()> work, std::function<void(Result)> then)
{
    // Shared by both closures, so it lives until the last of them is gone. No lock is needed: the
    // result is written before the thread finishes and read after that.
    auto result = std::make_shared<Result>();
    QThread *thread = QThread::create([work = std::move(work), result] { *result = work(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With `context` as the receiver, the call is queued to its thread, and it is dropped if
    // `context` is destroyed first. The work itself still runs to its end.
    QObject::connect(thread, &QThread::finished, context,
        [result, then = std::move(then)] { then(std::move(*result)); });
    thread->start();
}

// One fetch: host information, then namespace. Deletes itself once it has answered.
class OSCQueryFetch : public QObject {
public:
    OSCQueryFetch(OSCQueryServer server, quint16 httpPort, QObject *context,
        std::function<void(const OSCQueryServer &)> done)
        : QObject(context)
        , m_server(std::move(server))
        , m_httpPort(httpPort)
        , m_done(std::move(done))
    {
        // Connects directly even when the application has a proxy set.
        m_network.setProxy(QNetworkProxy::NoProxy);
    }

    void begin()
    {
        // A copy for the worker, which must not touch members: the fetch may be destroyed while
        // the lookup runs.
        const QString host = m_server.httpHost;
        if (!MDNSHostTable::isLocalName(host)) {
            requestHostInfo(host);
            return;
        }
        inBackground<QString>(
            this,
            [host] {
                const auto address = MDNSHostTable::resolveIPv4(host, mdnsLookupTimeoutMs);
                // When the lookup finds nothing, the name itself is used and the request is left
                // to resolve it.
                return address ? address->toString() : host;
            },
            [this](QString connectHost) { requestHostInfo(connectHost); });
    }

private:
    struct Answer {
        std::optional<QByteArray> body;
        QString failure;
    };

    void requestHostInfo(const QString &connectHost)
    {
        m_connectHost = connectHost;
        get(QStringLiteral("HOST_INFO"), [this](const Answer &answer) {
            if (answer.body)
                applyHostInfo(*answer.body);
            // Runs whether or not host information came. Without it, the name, OSC host and OSC
            // port given to fetchServer stay in place.
            requestNamespace();
        });
    }

    void requestNamespace()
    {
        get(QString(), [this](const Answer &answer) {
            if (!answer.body) {
                m_server.error = answer.failure;
                finish();
                return;
            }
            // The worker owns a copy of the body. A body that is not a JSON object parses to an
            // empty list, so the server then has no parameters and no error text.
            inBackground<QList<OSCQueryParameter>>(
                this, [body = *answer.body] { return OSCQueryParser::parameters(body); },
                [this](QList<OSCQueryParameter> parameters) {
                    m_server.parameters = std::move(parameters);
                    finish();
                });
        });
    }

    void applyHostInfo(const QByteArray &body)
    {
        const auto info = OSCQueryParser::hostInfo(body);
        if (!info)
            return;
        if (info->name && !info->name->isEmpty())
            m_server.name = *info->name;
        if (info->oscIP && !info->oscIP->isEmpty() && *info->oscIP != u"0.0.0.0")
            m_server.oscHost = *info->oscIP;
        // Zero and negative ports keep the default. Larger ones are capped before the narrowing:
        // 70000 becomes 65535 instead of wrapping to 4464.
        if (info->oscPort && *info->oscPort > 0)
            m_server.oscPort = quint16(std::min<qint64>(*info->oscPort, 65535));
    }

    void get(const QString &query, std::function<void(const Answer &)> then)
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_connectHost);
        url.setPort(m_httpPort);
        url.setPath(QStringLiteral("/"));
        if (!query.isEmpty())
            url.setQuery(query);
        if (!url.isValid()) {
            // Later, not from inside fetchServer: callers expect `done` after they return.
            QTimer::singleShot(0, this, [then = std::move(then)] {
                then({ std::nullopt,
                    L(QStringLiteral("Adresse du serveur OSCQuery invalide."),
                        QStringLiteral("Invalid OSCQuery server address.")) });
            });
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(stallTimeoutMs);
        request.setAttribute(
            QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // When connecting to a resolved address, the server still gets the announced name and port
        // in Host, as it would without the lookup.
        if (m_connectHost != m_server.httpHost) {
            request.setRawHeader(
                "Host", (m_server.httpHost + u':' + QString::number(m_httpPort)).toUtf8());
        }
        watch(m_network.get(request), std::move(then));
    }

    void watch(QNetworkReply *reply, std::function<void(const Answer &)> then)
    {
        // A child of the reply, so the timer goes away with it and cannot fire on a deleted reply.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(totalTimeoutMs);
        // Set before abort(), which emits finished at once; answerOf could not otherwise tell this
        // abort from a time-out.
        auto tooLarge = std::make_shared<bool>(false);
        connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, tooLarge](qint64 received, qint64 total) {
                // The announced total can stop a large answer early. It is -1 when the length is
                // unknown, so the received bytes are checked too.
                if (received > maxAnswerBytes || total > maxAnswerBytes) {
                    *tooLarge = true;
                    reply->abort();
                }
            });
        connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, then = std::move(then)] {
            reply->deleteLater();
            then(answerOf(*reply, *tooLarge));
        });
    }

    static Answer answerOf(QNetworkReply &reply, bool tooLarge)
    {
        // Must come before the error test, because an abort for size also reports
        // OperationCanceledError.
        if (tooLarge) {
            return { std::nullopt,
                L(QStringLiteral("Réponse OSCQuery trop volumineuse (plus de 8 Mio)."),
                    QStringLiteral("OSCQuery answer too large (over 8 MiB).")) };
        }
        const QNetworkReply::NetworkError error = reply.error();
        // Only the time-outs abort a request here.
        if (error == QNetworkReply::OperationCanceledError
            || error == QNetworkReply::TimeoutError) {
            return { std::nullopt,
                L(QStringLiteral("La requête a expiré."),
                    QStringLiteral("The request timed out.")) };
        }
        // Any status counts as an answer; only its body matters.
        const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // A 404 with a body therefore returns that body, while a refused connection, which has no
        // status, returns the error text.
        if (error == QNetworkReply::NoError || answered)
            return { reply.readAll(), {} };
        return { std::nullopt, reply.errorString() };
    }

    void finish()
    {
        m_done(m_server);
        // Deferred because this runs inside a callback that belongs to the object.
        deleteLater();
    }

    OSCQueryServer m_server;
    quint16 m_httpPort;
    std::function<void(const OSCQueryServer &)> m_done;
    QNetworkAccessManager m_network;
    QString m_connectHost;
};

} // namespace

void fetchServer(const QString &name, const QString &host, quint16 httpPort,
    std::optional<quint16> fallbackOSCPort, QObject *context,
    std::function<void(const OSCQueryServer &)> done)
{
    // The OSC host starts as the HTTP host, and the OSC port as the fallback or, without one, the
    // HTTP port. With port 8080 and no fallback, OSC goes to 8080 unless HOST_INFO names another
    // port.
    OSCQueryServer server = OSCQueryServer::make(std::nullopt, name, host, httpPort, host,
        fallbackOSCPort.value_or(httpPort), {}, false, std::nullopt);
    server.announcedName = name;
    // The context is the parent, so this must be called on the context's thread.
    auto *fetch = new OSCQueryFetch(std::move(server), httpPort, context, std::move(done));
    fetch->begin();
}

} // namespace OSCQueryClient
