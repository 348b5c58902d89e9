// Installing a release: the checks before anything is fetched, the installation thread, and the
// hand-over to the swap script at quit.
#include "ArchiveSignature.h"
#include "InstallTree.h"
#include "SwapScript.h"
#include "UpdateAddressPolicy.h"
#include "UpdateInstallation.h"
#include "Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QThread>

// May be left empty; askToQuit then answers for itself and quits.
void Updater::setQuitRequest(QuitRequest request)
{
    m_quitRequest = std::move(request);
}

void Updater::downloadAndInstall(const ReleaseInfo &release)
{
    if (m_installing)
        return;
    const auto root = installRootFor(release);
    if (!root) {
        setState(State::failed(root.error().message()));
        return;
    }
    // Set before the thread starts. From here checks and further installations return at once,
    // until a failure or a declined quit clears the flag.
    m_installing = true;
    // Kept until answerQuit, which tells the swap script where the new tree goes.
    m_installRoot = root.value();
    setState(State::downloading(0.1));
    startInstallation(release);
}

// Everything that can be known before fetching anything: where the new tree would go, whether
// this build could prove an archive genuine, and whether the archive may be fetched at all.
Result<QString, UpdaterError> Updater::installRootFor(const ReleaseInfo &release) const
{
    const QString executableFolder = m_environment.executableFolder.isEmpty()
        ? QCoreApplication::applicationDirPath()
        : m_environment.executableFolder;
    auto root = InstallTree::rootFor(executableFolder);
    if (!root)
        return root;
    if (ArchiveSignature::usableKeys(m_config.publicKeys).isEmpty())
        return UpdaterError::noKeysBuiltIn();
    if (!UpdateAddressPolicy::isAllowed(release.downloadURL))
        return UpdaterError::refusedAddress(release.downloadURL);
    return root;
}

void Updater::startInstallation(const ReleaseInfo &release)
{
    UpdateInstallation::Request request;
    request.release = release;
    request.appName = m_config.appName;
    request.userAgent = (m_config.appName + QLatin1Char('/') + m_currentVersion).toUtf8();
    request.publicKeys = m_config.publicKeys;
    request.temporaryParent = m_environment.temporaryFolder.isEmpty()
        ? QDir::tempPath()
        : m_environment.temporaryFolder;
    request.maxArchiveBytes = m_environment.maxArchiveBytes;
    request.noDataTimeoutSeconds = m_environment.noDataTimeoutSeconds;

    auto *thread = new QThread(this);
    // Made without a parent, because Qt does not move an object that has one to another thread.
    auto *installation = new UpdateInstallation(std::move(request));
    installation->moveToThread(thread);
    connect(thread, &QThread::started, installation, &UpdateInstallation::start);
    // The end runs as a chain: the installation finishes, the thread's loop quits, then both
    // objects are deleted. Deleting either sooner would pull it away while the thread still runs.
    connect(installation, &UpdateInstallation::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, installation, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // With this as context the handlers run in the updater's thread, so the state is not touched
    // from the installation's.
    connect(installation, &UpdateInstallation::progressed, this,
        [this](double fraction) { setState(State::downloading(fraction)); });
    connect(installation, &UpdateInstallation::checksumPassed, this,
        [this] { setState(State::installing()); });
    connect(installation, &UpdateInstallation::failed, this, &Updater::failInstallation);
    connect(installation, &UpdateInstallation::prepared, this,
        [this, release](const QString &tree, const QString &temporary) {
            askToQuit(release, tree, temporary);
        });
    m_installThread = thread;
    m_installation = installation;
    thread->start();
}

void Updater::askToQuit(const ReleaseInfo &release, const QString &tree, const QString &temporary)
{
    auto answered = std::make_shared<bool>(false);
    // The reply may be kept, copied and called late. The shared flag lets the first answer alone
    // count, and the QPointer makes it harmless once the updater is gone. True means the swap
    // script has started and the program should quit.
    QuitReply reply = [self = QPointer(this), answered, release, tree, temporary](bool quitting) {
        if (!self || *answered)
            return false;
        *answered = true;
        return self->answerQuit(quitting, release, tree, temporary);
    };
    if (m_quitRequest) {
        m_quitRequest(std::move(reply));
        return;
    }
    if (reply(true))
        QCoreApplication::quit();
}

bool Updater::answerQuit(
    bool quitting, const ReleaseInfo &release, const QString &tree, const QString &temporary)
{
    if (!quitting) {
        // A declined quit throws the unpacked files away and offers the same release again, so
        // accepting later starts with a new download.
        QDir(temporary).removeRecursively();
        m_installing = false;
        setState(State::updateAvailable(release));
        return false;
    }
    // On success the temporary folder stays, since the script is given it, and m_installing stays
    // set so that no check changes the state before the quit.
    if (const auto failure
        = SwapScript::start(QCoreApplication::applicationPid(), tree, m_installRoot, temporary)) {
        QDir(temporary).removeRecursively();
        failInstallation(failure->message());
        return false;
    }
    // Writes pending settings out while the program is still running.
    m_settings->sync();
    return true;
}

void Updater::failInstallation(const QString &message)
{
    m_installing = false;
    setState(State::failed(message));
}

void Updater::stopInstallationThread()
{
    if (!m_installThread)
        return;
    // A direct call, so it runs in the caller's thread while the installation may be busy in its
    // own. It comes before quit, which takes effect only once the thread is back in its event
    // loop.
    if (m_installation)
        m_installation->cancel();
    m_installThread->quit();
    // Blocks until the thread has ended; the thread is a child of the updater, and Qt aborts the
    // program if a running QThread is destroyed.
    m_installThread->wait();
}
