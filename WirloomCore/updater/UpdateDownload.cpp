/*
 * Streams one HTTP answer into a sink while counting and hashing it. Headers are checked first,
 * arriving chunks pass through takeData, and finish drains the rest, decides the outcome and
 * reports it. Failures meet in m_failure: the first one recorded is kept, and aborting the reply
 * leads to finish, so the Done callback is the single place where the result is delivered. The
 * counters and the hash are not reset, so one object serves one start.
 */
#include "UpdateDownload.h"

#include "UpdateRequest.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int okStatus = 200;
constexpr qint64 readBufferBytes = 1024 * 1024;

bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}
} // namespace

UpdateDownload::UpdateDownload(
    QNetworkAccessManager &network, QIODevice &sink, Limits limits, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_sink(sink)
    , m_limits(limits)
{
}

void UpdateDownload::start(
    const QUrl &url, const QByteArray &userAgent, Progress progress, Done done)
{
    m_progress = std::move(progress);
    m_done = std::move(done);
    UpdateRequest::Options options;
    options.userAgent = userAgent;
    options.transferTimeoutMs = m_limits.noDataTimeoutSeconds * 1000;
    // Recorded directly because the request aborts itself right after this call; finish then
    // reports this cause and not the abort.
    options.onRefusedRedirect
        = [this](const QUrl &target) { m_failure = UpdaterError::refusedAddress(target); };
    m_reply = UpdateRequest::get(m_network, url, options);
    // Data waits in the socket, not in memory, whenever the disk is slower than the network.
    m_reply->setReadBufferSize(readBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateDownload::checkHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::takeData);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::finish);
}

QString UpdateDownload::sha256Hex() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

// Refuses a wrong status or an announced size over the limit before any of the body arrives.
void UpdateDownload::checkHeaders()
{
    const int status = UpdateRequest::statusOf(*m_reply);
    // A redirect's headers are not the file's, so its status and length are not judged here.
    if (status == 0 || isRedirect(status))
        return;
    if (status != okStatus) {
        fail(UpdaterError::downloadStatus(status));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        m_announced = length.toLongLong();
        if (m_announced > m_limits.maxBytes)
            fail(UpdaterError::archiveTooLarge(m_limits.maxBytes));
    }
}

void UpdateDownload::takeData()
{
    if (m_failure || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Checked before writing, so the sink never holds more than maxBytes: with a limit of 100 and
    // 90 received, a chunk of 20 gives 110 and is dropped whole.
    if (m_received > m_limits.maxBytes) {
        fail(UpdaterError::archiveTooLarge(m_limits.maxBytes));
        return;
    }
    if (m_sink.write(chunk) != chunk.size()) {
        fail(UpdaterError::platform(0, m_sink.errorString()));
        return;
    }
    // Hashed only after a full write, so the digest leaves out a chunk the sink refused.
    m_hash.addData(chunk);
    if (m_progress)
        m_progress(m_received, m_announced);
}

void UpdateDownload::finish()
{
    if (!m_failure) {
        // Bytes may still be waiting in the reply when it finishes; they must be written and
        // hashed before the outcome is decided.
        takeData();
        if (!m_failure)
            m_failure = failureAtEnd();
    }
    m_reply->deleteLater();
    if (m_done)
        m_done(m_failure);
}

std::optional<UpdaterError> UpdateDownload::failureAtEnd() const
{
    const int status = UpdateRequest::statusOf(*m_reply);
    // The request's own time-out is the only abort that is not ours.
    if (UpdateRequest::endedByTimeOut(*m_reply))
        return UpdaterError::downloadStalled(m_limits.noDataTimeoutSeconds);
    // A redirect status that checkHeaders let pass is refused here if it is the final one, such as
    // 304.
    if (status != 0 && status != okStatus)
        return UpdaterError::downloadStatus(status);
    if (m_reply->error() != QNetworkReply::NoError)
        return UpdaterError::network(m_reply->error(), m_reply->url());
    return std::nullopt;
}

void UpdateDownload::fail(UpdaterError error)
{
    if (m_failure)
        return;
    // Must be set before abort, which can run finish at once; otherwise the abort would be read as
    // a time-out.
    m_failure = std::move(error);
    m_reply->abort();
}
