#pragma once

#include "Ed25519TestKey.h"
#include "EventLoopWait.h"
#include "ScopedEnvironmentVariable.h"
#include "ScriptedHTTPServer.h"
#include "updater/Updater.h"

#include <QTemporaryDir>

// What the update sheet's tests run an updater against: a feed and an archive served over
// loopback HTTP, an installed tree that may update itself, and private settings and temporary
// folder. The feed address reaches the updater the way an operator would set it, through
// TAMSEL_UPDATE_URL.
class UpdateRig {
public:
    static constexpr char version[] = "2.0";

    UpdateRig();

    bool isValid() const { return m_folder.isValid() && Ed25519TestKeys::shared().isValid(); }
    ScriptedHTTPServer &server() { return m_server; }
    QString root() const { return m_folder.filePath(QStringLiteral("apps/Wirloom")); }
    QString temporaryFolder() const { return m_folder.filePath(QStringLiteral("tmp")); }

    // Built with the maker's key and the running version 1.0.0, build `build`.
    Updater::Configuration configuration(int build = 7) const;
    Updater::Environment environment() const;

    // The feed offers version 2.0 with these notes, and serves its signed archive, or an archive
    // that sends part of itself and then nothing.
    void offerRelease(const std::optional<QString> &notesEN = QStringLiteral("Better."),
        const std::optional<QString> &notesFR = std::nullopt);
    void stallArchive();
    void answerFeed(int status, const QByteArray &body);
    void delayFeed(int delayMs);

    // Keeps the updater's request to quit unanswered until `releaseQuit()`, which answers that
    // the application stays: nothing is ever swapped, nothing quits.
    void holdQuitOf(Updater &updater);
    bool isQuitHeld() const { return m_heldQuit.has_value(); }
    void releaseQuit();

    // Drives `updater` to the state of `kind` the way it gets there for real; false when it did
    // not. `installing` is the wait for the quit request, held.
    bool reach(Updater &updater, UpdaterState::Kind kind);

private:
    QTemporaryDir m_folder;
    ScriptedHTTPServer m_server;
    QByteArray m_archive;
    std::optional<Updater::QuitReply> m_heldQuit;
    ScopedEnvironmentVariable m_feedAddress { "TAMSEL_UPDATE_URL",
        m_server.url(QStringLiteral("/feed")).toUtf8() };
};
