/*
 * Carries one update attempt from a fresh folder to an unpacked tree. The steps form a chain
 * driven by callbacks: start opens the archive file and launches the download, archiveDownloaded
 * checks the digest, fetchSignature gets the signature text, and verifyAndUnpack ends the chain
 * with `prepared`. A step that fails calls fail and returns, so the chain stops there. The steps
 * share m_folder and m_archive; the folder is removed on failure and left to the receiver of
 * `prepared` on success.
 */
#include "UpdateInstallation.h"

#include "ArchiveSignature.h"
#include "ArchiveUnpacker.h"
#include "InstallTree.h"
#include "UpdateDownload.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QUuid>
#include <cerrno>
#include <sys/stat.h>

namespace {
constexpr double downloadStart = 0.1;
constexpr double downloadEnd = 0.75;
// A signature file holds 88 characters of base64; anything much longer is not one.
constexpr qint64 maxSignatureBytes = 4096;

// The attempt's own folder, for its owner only, and never one that exists already.
Result<QString, UpdaterError> makePrivateFolder(const QString &parent)
{
    const QString path = QDir(parent).filePath(
        QStringLiteral("Updater-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // mkdir creates and restricts the folder in one step, so there is no moment when others can
    // enter, and it reports an existing path as an error.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return UpdaterError::platform(errno, qt_error_string(errno));
    return path;
}
} // namespace

UpdateInstallation::UpdateInstallation(Request request)
    : m_request(std::move(request))
{
}

UpdateInstallation::~UpdateInstallation() = default;

void UpdateInstallation::start()
{
    const auto folder = makePrivateFolder(m_request.temporaryParent);
    if (!folder) {
        fail(folder.error());
        return;
    }
    m_folder = folder.value();
    m_archive.setFileName(QDir(m_folder).filePath(m_request.appName + QStringLiteral(".zip")));
    if (!m_archive.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(UpdaterError::platform(m_archive.error(), m_archive.errorString()));
        return;
    }
    // Created here and not in the constructor, so that it belongs to the thread start runs on,
    // where its requests are made.
    m_network = new QNetworkAccessManager(this);
    m_download = new UpdateDownload(
        *m_network, m_archive, { m_request.maxArchiveBytes, m_request.noDataTimeoutSeconds }, this);
    m_download->start(
        m_request.release.downloadURL, m_request.userAgent,
        [this](qint64 received, qint64 announced) { reportProgress(received, announced); },
        [this](const std::optional<UpdaterError> &failure) { archiveDownloaded(failure); });
}

void UpdateInstallation::reportProgress(qint64 received, qint64 announced)
{
    // Without an announced size there is no share to compute, and nothing is reported.
    if (announced <= 0)
        return;
    const double share = std::min(1.0, double(received) / double(announced));
    // Limits the signal to changes of the whole percent: 50 of 200 bytes is share 0.25, percent
    // 25, reported as 0.1 + 0.65 × 0.25 = 0.2625; 51 bytes still gives 25 and stays silent.
    const int percent = int(share * 100);
    if (percent == m_reportedPercent)
        return;
    m_reportedPercent = percent;
    emit progressed(downloadStart + (downloadEnd - downloadStart) * share);
}

void UpdateInstallation::archiveDownloaded(const std::optional<UpdaterError> &failure)
{
    if (failure) {
        fail(*failure);
        return;
    }
    // The later steps get the archive by its file name, so buffered bytes must reach the file
    // first; a late write error surfaces here.
    if (!m_archive.flush()) {
        fail(UpdaterError::platform(m_archive.error(), m_archive.errorString()));
        return;
    }
    m_archive.close();
    emit progressed(downloadEnd);
    // Lower-cased because sha256Hex gives lower-case digits while the feed's text is kept as
    // written. An absent or empty value skips the comparison, not the signature step.
    const QString expected = m_request.release.sha256.value_or(QString()).toLower();
    const QString computed = m_download->sha256Hex();
    if (!expected.isEmpty() && computed != expected) {
        fail(UpdaterError::checksumMismatch(expected, computed));
        return;
    }
    emit checksumPassed();
    fetchSignature();
}

void UpdateInstallation::fetchSignature()
{
    const ReleaseInfo &release = m_request.release;
    // A signature in the feed wins over a separate file; with neither, an empty text goes to
    // verifyFile, which gives the verdict.
    if (release.signature || !release.signatureURL) {
        verifyAndUnpack(release.signature.value_or(QString()));
        return;
    }
    m_signatureText.open(QIODevice::WriteOnly);
    auto *download = new UpdateDownload(
        *m_network, m_signatureText, { maxSignatureBytes, m_request.noDataTimeoutSeconds }, this);
    download->start(*release.signatureURL, m_request.userAgent, {},
        [this](const std::optional<UpdaterError> &failure) {
            if (failure) {
                fail(*failure);
                return;
            }
            verifyAndUnpack(QString::fromLatin1(m_signatureText.data()));
        });
}

void UpdateInstallation::verifyAndUnpack(const QString &signature)
{
    // Verification comes before unpacking, so nothing is extracted from the archive until its
    // signature has been accepted.
    if (auto refused
        = ArchiveSignature::verifyFile(m_archive.fileName(), signature, m_request.publicKeys)) {
        fail(*refused);
        return;
    }
    const QString extracted = QDir(m_folder).filePath(QStringLiteral("extracted"));
    if (auto unsafe = ArchiveUnpacker::unpack(m_archive.fileName(), extracted, m_cancelled)) {
        fail(*unsafe);
        return;
    }
    const auto tree = InstallTree::findIn(extracted, m_request.appName);
    if (!tree) {
        fail(UpdaterError::noInstallTree());
        return;
    }
    emit prepared(*tree, m_folder);
    emit finished();
}

void UpdateInstallation::fail(const UpdaterError &error)
{
    m_archive.close();
    // m_folder is empty when makePrivateFolder failed; QDir would then stand for the current
    // directory, and removeRecursively would delete that.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    emit failed(error.message());
    emit finished();
}
