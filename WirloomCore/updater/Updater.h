#pragma once

#include "ReleaseInfo.h"
#include "UpdaterError.h"
#include "UpdaterState.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;
class QThread;
class UpdateInstallation;

// The application's self-updater: it checks the release feed, tells what it found through an
// observable state, and installs a newer release on request.
//
// Reading it (the update sheet, the status bar badge, the About sheet, the preferences):
// - `state()` and the `stateChanged` signal: idle → checking → upToDate / updateAvailable / failed
//   for a visible check; downloading(fraction) → installing → (the application quits) or failed
//   for an installation. `failed` carries the message to show, unchanged.
// - `availableRelease()`: the release while the state is `updateAvailable`, else nothing (the
//   badge).
// - `isInstalling()`: an installation runs, from `downloadAndInstall` until it fails, is
//   cancelled or the application quits; it only ever changes together with the state. "Check
//   Again" is disabled meanwhile: a check asked for during an installation is ignored, and one
//   ending during it leaves the state alone.
// - `autoCheckOnLaunch()` / `setAutoCheckOnLaunch()` and `autoCheckOnLaunchChanged`: the
//   preference, stored at once.
// - `currentVersion()` and `currentBuild()`: the running build, for the version line.
//
// Driving it:
// - `checkForUpdates(false)`: a visible check (the menu, the preferences, the About sheet and the
//   sheet's "Check Again"); `checkForUpdates(true)`: a silent one, which only ever announces a
//   newer release.
// - `downloadAndInstall(release)`: downloads the archive, checks its SHA-256 and its Ed25519
//   signature against the keys built in, unpacks it, then asks to quit through the quit request
//   (`setQuitRequest`). A second call while one runs is ignored.
//
// Everything is called and signalled on the main thread. Downloading, verifying and unpacking run
// on a thread of their own.
class Updater : public QObject {
    Q_OBJECT
public:
    using ReleaseInfo = ::ReleaseInfo;
    using State = UpdaterState;

    // What the build and the view model tell the updater about the application.
    struct Configuration {
        QString appName = QStringLiteral("Wirloom");
        // The application identifier; the settings keys start with it.
        QString bundleID;
        // "owner/repository" on the release service, the feed of last resort.
        QString githubRepo;
        // Absent, empty or an unexpanded "@…" placeholder: "0.1.0".
        std::optional<QString> currentVersion;
        // Absent: 1.
        std::optional<int> currentBuild;
        // False for headless runs: then no check ever starts by itself.
        bool startAutoCheck = false;
        // The build's feed address (WIRLOOM_UPDATE_FEED_URL); may be empty.
        QString buildFeedURL;
        // The Ed25519 public keys, base64 (WIRLOOM_UPDATE_PUBLIC_KEYS). Without any, updates are
        // still found and announced but never installed.
        QStringList publicKeys;
    };

    // What the updater takes from the machine. The defaults are the real ones; tests and the
    // test driver replace some.
    struct Environment {
        // Seconds since 1970-01-01 00:00 UTC.
        std::function<double()> wallClock;
        // Empty: the application's own settings.
        QString settingsFile;
        // The running executable's folder; its parent is the install root. Empty: the real one.
        QString executableFolder;
        // Where each attempt makes its private folder. Empty: the system's temporary folder.
        QString temporaryFolder;
        // For the choice among a release's archives. Empty: this machine's.
        QString architecture;
        qint64 maxArchiveBytes = qint64(512) * 1024 * 1024;
        // A download that receives nothing for this long fails.
        int noDataTimeoutSeconds = 30;
    };

    // Called once an update is verified and unpacked, to quit the application for the swap. The
    // handler decides, asking about unsaved edits if it must, and calls the reply once:
    // - `reply(true)` when the application will quit: it starts the swap, then returns true, and
    //   the caller quits the usual way (stop steps, settings synced, status 0); when the swap
    //   cannot start it returns false, the state says why and the application carries on.
    // - `reply(false)` when it will not: nothing is installed and the release is on offer again.
    // Without a handler the updater starts the swap and asks the application to quit.
    using QuitReply = std::function<bool(bool quitting)>;
    using QuitRequest = std::function<void(QuitReply reply)>;

    explicit Updater(Configuration configuration, QObject *parent = nullptr);
    Updater(Configuration configuration, Environment environment, QObject *parent = nullptr);
    ~Updater() override;

    const QString &appName() const { return m_config.appName; }
    const QString &bundleID() const { return m_config.bundleID; }
    const QString &currentVersion() const { return m_currentVersion; }
    int currentBuild() const { return m_currentBuild; }
    // `bundleID` followed by ".".
    QString defaultsPrefix() const;

    const State &state() const { return m_state; }
    std::optional<ReleaseInfo> availableRelease() const;
    bool isInstalling() const { return m_installing; }

    bool autoCheckOnLaunch() const { return m_autoCheckOnLaunch; }
    void setAutoCheckOnLaunch(bool enabled);

    // The feed address: the TAMSEL_UPDATE_URL environment variable, the "updateURL" setting, the
    // build's feed, else the release service's latest release; the first that is an allowed
    // address (https, or http to this machine) wins. Read afresh each time.
    QUrl configuredFeedURL() const;

    // Starts a check and returns; the outcome arrives as a change of state.
    void checkForUpdates(bool silent);
    // Starts installing `release` and returns; progress and failure arrive as changes of state.
    void downloadAndInstall(const ReleaseInfo &release);
    void setQuitRequest(QuitRequest request);

    // Reads a feed: a manifest, possibly nested under the application identifier or name, or the
    // release service's latest-release object. `architecture` picks among a release's archives.
    static Result<ReleaseInfo, UpdaterError> parseRelease(const QByteArray &feed,
        const QString &bundleID, const QString &appName, const QString &architecture = {});
    // The comparable numbers of a version text: "v1.2.3" → 1, 2, 3; " 2.0-beta.1 " → 2, 0.
    static QList<qint64> normalizeVersion(const QString &version);
    static bool isNewer(const QString &candidateVersion, std::optional<int> candidateBuild,
        const QString &thanVersion, std::optional<int> currentBuild);
    // 64 lower-case hexadecimal digits.
    static QString sha256Hex(QByteArrayView bytes);

signals:
    void stateChanged();
    void autoCheckOnLaunchChanged();

private:
    struct CheckOutcome;

    QString settingsKey(const char *name) const;
    void scheduleAutoCheck();
    void finishCheck(bool silent, const CheckOutcome &outcome);
    void setState(State state);
    Result<QString, UpdaterError> installRootFor(const ReleaseInfo &release) const;
    void startInstallation(const ReleaseInfo &release);
    void askToQuit(const ReleaseInfo &release, const QString &tree, const QString &temporary);
    bool answerQuit(
        bool quitting, const ReleaseInfo &release, const QString &tree, const QString &temporary);
    void failInstallation(const QString &message);
    void stopInstallationThread();
    QNetworkAccessManager &network();

    Configuration m_config;
    Environment m_environment;
    QString m_currentVersion;
    int m_currentBuild = 1;
    std::unique_ptr<QSettings> m_settings;
    State m_state = State::idle();
    bool m_autoCheckOnLaunch = true;
    bool m_installing = false;
    QString m_installRoot;
    QuitRequest m_quitRequest;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QThread> m_installThread;
    QPointer<UpdateInstallation> m_installation;
};
