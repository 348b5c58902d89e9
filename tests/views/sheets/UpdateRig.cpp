/*
 * Lays out an installed 1.0.0 tree, a release archive and a temporary folder on disk, and scripts
 * what the local server answers for the feed and the archive. A test makes an updater from
 * configuration() and environment(), then sets the answers before the updater asks for them.
 * reach() joins both halves, setting the answers a state needs, starting the updater and waiting.
 * The quit reply passes through m_heldQuit, so holdQuitOf() must come before reaching the
 * installing state.
 */
#include "UpdateRig.h"

#include "UpdateArchives.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString archivePath()
{
    // The leading slash makes this a path on the server; the constructor drops it with mid(1) to
    // get the archive's file name.
    return QStringLiteral("/Wirloom-2.0-linux.zip");
}
} // namespace

UpdateRig::UpdateRig()
{
    using UpdateArchives::writeFile;
    // Mode 0755 makes the script executable.
    writeFile(root() + "/bin/Wirloom", "#!/bin/sh\necho 'version 1.0'\n", 0755);
    writeFile(root() + "/wirloom-install.json", R"({"name": "Wirloom", "version": "1.0.0"})");
    QDir().mkpath(temporaryFolder());
    m_archive
        = UpdateArchives::zip(m_folder.path(), archivePath().mid(1), [](const QString &folder) {
              UpdateArchives::newTree(folder);
          }).bytes;
}

Updater::Configuration UpdateRig::configuration(int build) const
{
    Updater::Configuration configuration;
    configuration.bundleID = QStringLiteral("org.wirloom.Tests");
    configuration.currentVersion = QStringLiteral("1.0.0");
    configuration.currentBuild = build;
    configuration.publicKeys = { Ed25519TestKeys::shared().maker.publicKeyBase64() };
    return configuration;
}

Updater::Environment UpdateRig::environment() const
{
    Updater::Environment environment;
    environment.settingsFile = m_folder.filePath(QStringLiteral("settings.ini"));
    environment.executableFolder = root() + QStringLiteral("/bin");
    environment.temporaryFolder = temporaryFolder();
    return environment;
}

void UpdateRig::offerRelease(
    const std::optional<QString> &notesEN, const std::optional<QString> &notesFR)
{
    // Hash and signature are taken from the same bytes the server hands out, so they match the
    // download. Notes that are not given leave their key out of the manifest altogether.
    QJsonObject manifest { { "version", version }, { "url", m_server.url(archivePath()) },
        { "sha256", Updater::sha256Hex(m_archive) },
        { "ed25519", Ed25519TestKeys::shared().maker.sign(m_archive) } };
    if (notesEN)
        manifest.insert("notes_en", *notesEN);
    if (notesFR)
        manifest.insert("notes_fr", *notesFR);
    answerFeed(200, QJsonDocument(manifest).toJson());
    m_server.serve(archivePath(), ScriptedHTTPServer::answer(200, m_archive));
}

void UpdateRig::stallArchive()
{
    ScriptedHTTPServer::Response response = ScriptedHTTPServer::answer(200, m_archive);
    // A third of the archive goes out and then nothing more, which holds a download midway. Call
    // it after offerRelease(), which serves the whole archive at the same path.
    response.stallAfterBytes = m_archive.size() / 3;
    m_server.serve(archivePath(), response);
}

void UpdateRig::answerFeed(int status, const QByteArray &body)
{
    m_server.serve(QStringLiteral("/feed"), ScriptedHTTPServer::answer(status, body));
}

void UpdateRig::delayFeed(int delayMs)
{
    ScriptedHTTPServer::Response response = ScriptedHTTPServer::answer(404, {});
    response.delayMs = delayMs;
    m_server.serve(QStringLiteral("/feed"), response);
}

bool UpdateRig::reach(Updater &updater, UpdaterState::Kind kind)
{
    using Kind = UpdaterState::Kind;
    const auto arrived = [&updater, kind] {
        return waitUntil([&updater, kind] { return updater.state().kind() == kind; });
    };
    switch (kind) {
    // Nothing here leads back to idle, so this only holds for an updater that has not checked yet.
    case Kind::idle:
        return updater.state().kind() == kind;
    case Kind::checking:
        // The ten-second delay keeps the check open while the caller looks at it.
        delayFeed(10000);
        updater.checkForUpdates(false);
        return updater.state().kind() == kind;
    case Kind::upToDate:
        answerFeed(404, {});
        updater.checkForUpdates(false);
        return arrived();
    case Kind::failed:
        answerFeed(500, R"({"message":"rate limit"})");
        updater.checkForUpdates(false);
        return arrived();
    case Kind::updateAvailable:
        offerRelease();
        updater.checkForUpdates(false);
        return arrived();
    case Kind::downloading:
        if (!reach(updater, Kind::updateAvailable))
            return false;
        // Must follow the offer, since offerRelease() would put the complete archive back.
        stallArchive();
        updater.downloadAndInstall(*updater.availableRelease());
        return arrived();
    case Kind::installing:
        if (!reach(updater, Kind::updateAvailable))
            return false;
        updater.downloadAndInstall(*updater.availableRelease());
        // Waits for the quit request and not just for the state, so the caller can answer it with
        // releaseQuit() at once.
        return waitUntil([this] { return m_heldQuit.has_value(); })
            && updater.state().kind() == kind;
    }
    return false;
}

void UpdateRig::holdQuitOf(Updater &updater)
{
    updater.setQuitRequest([this](Updater::QuitReply reply) { m_heldQuit = reply; });
}

void UpdateRig::releaseQuit()
{
    if (m_heldQuit)
        (*m_heldQuit)(false);
    // Cleared so that one request is not answered twice.
    m_heldQuit.reset();
}
