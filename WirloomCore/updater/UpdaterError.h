#pragma once

#include "model/LocalizedError.h"

#include <QString>
#include <QUrl>

// A failure of the updater: a code for the program and a message for the operator. Network
// failures are told in both languages; file and process failures keep the platform's own text.
struct UpdaterError {
    int code = 0;
    LocalizedError text;

    // The message in the language current when it is read.
    QString message() const { return text.message(); }
    bool operator==(const UpdaterError &) const = default;

    static UpdaterError platform(int code, const QString &description);
    // A request to `url` that ended with the network error `code` (QNetworkReply's), told in the
    // operator's language: the network library's own texts exist in English only.
    static UpdaterError network(int code, const QUrl &url);

    // The feed.
    static UpdaterError invalidFeed();
    static UpdaterError noZipArchive();
    static UpdaterError incompleteManifest();
    static UpdaterError timedOut();

    // Before the download.
    static UpdaterError cannotUpdateItself();
    static UpdaterError noKeysBuiltIn();
    static UpdaterError refusedAddress(const QUrl &url);

    // The download and its proofs.
    static UpdaterError downloadStatus(int status);
    static UpdaterError archiveTooLarge(qint64 limitBytes);
    static UpdaterError downloadStalled(int seconds);
    static UpdaterError checksumMismatch(const QString &expected, const QString &computed);
    static UpdaterError missingSignature();
    static UpdaterError badSignature();

    // Unpacking.
    static UpdaterError unsafeEntry(const QString &name);
    static UpdaterError escapingLink(const QString &name);
    static UpdaterError noInstallTree();
    static UpdaterError toolFailed(
        const QString &toolPath, int exitStatus, const QString &errorText);
};
