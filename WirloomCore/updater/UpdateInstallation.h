#pragma once

#include "ReleaseInfo.h"
#include "UpdaterError.h"

#include <QBuffer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QNetworkAccessManager;
class UpdateDownload;

// One attempt to install a release, run on a thread of its own: downloads the archive into a
// private temporary folder, checks its SHA-256 and its signature, unpacks it and finds the new
// install tree. It never touches the installed tree; on failure it removes its folder.
class UpdateInstallation : public QObject {
    Q_OBJECT
public:
    struct Request {
        ReleaseInfo release;
        QString appName;
        QByteArray userAgent;
        QStringList publicKeys;
        // Where the attempt's own folder is made.
        QString temporaryParent;
        qint64 maxArchiveBytes = 0;
        int noDataTimeoutSeconds = 0;
    };

    explicit UpdateInstallation(Request request);
    ~UpdateInstallation() override;

    // Both run on the installation's thread.
    void start();
    // Makes a running unpack stop early; safe from any thread.
    void cancel() { m_cancelled = true; }

signals:
    // The download's progress, from 0.1 to 0.75.
    void progressed(double fraction);
    // The archive matches its checksum; verifying and unpacking follow.
    void checksumPassed();
    // The new tree is ready to be swapped in; `temporaryFolder` holds it and the archive.
    void prepared(const QString &tree, const QString &temporaryFolder);
    void failed(const QString &message);
    // Emitted last, whatever the outcome.
    void finished();

private:
    void archiveDownloaded(const std::optional<UpdaterError> &failure);
    void fetchSignature();
    void verifyAndUnpack(const QString &signature);
    void reportProgress(qint64 received, qint64 announced);
    void fail(const UpdaterError &error);

    Request m_request;
    QString m_folder;
    QFile m_archive;
    QBuffer m_signatureText;
    QNetworkAccessManager *m_network = nullptr;
    UpdateDownload *m_download = nullptr;
    int m_reportedPercent = -1;
    std::atomic_bool m_cancelled { false };
};
