#pragma once

#include "UpdaterError.h"

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// One file fetched for an update, written to its sink as it arrives and hashed on the way. Only
// a complete answer with status 200 within the size limit succeeds.
class UpdateDownload : public QObject {
public:
    struct Limits {
        qint64 maxBytes = 0;
        int noDataTimeoutSeconds = 0;
    };
    // Received and announced bytes (announced: -1 when unknown).
    using Progress = std::function<void(qint64 received, qint64 announced)>;
    // Nothing on success, else why it failed.
    using Done = std::function<void(const std::optional<UpdaterError> &failure)>;

    UpdateDownload(
        QNetworkAccessManager &network, QIODevice &sink, Limits limits, QObject *parent = nullptr);

    void start(const QUrl &url, const QByteArray &userAgent, Progress progress, Done done);
    // SHA-256 of what was received, lower-case hexadecimal.
    QString sha256Hex() const;

private:
    void checkHeaders();
    void takeData();
    void finish();
    std::optional<UpdaterError> failureAtEnd() const;
    void fail(UpdaterError error);

    QNetworkAccessManager &m_network;
    QIODevice &m_sink;
    Limits m_limits;
    QPointer<QNetworkReply> m_reply;
    QCryptographicHash m_hash { QCryptographicHash::Sha256 };
    qint64 m_received = 0;
    qint64 m_announced = -1;
    std::optional<UpdaterError> m_failure;
    Progress m_progress;
    Done m_done;
};
