// Finding the feed and checking it.
#include "UpdateAddressPolicy.h"
#include "UpdateRequest.h"
#include "Updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

namespace {
constexpr int feedTimeoutMs = 8000;
// GitHub answers 404 when a repository has no published release, so a check counts it as no news,
// not as a failure.
constexpr int notFoundStatus = 404;
} // namespace

// How one check ended. The failure is filled while kind stays failed, the release only for
// Kind::release; notFound carries neither, so finishCheck then reports the running version as up
// to date.
struct Updater::CheckOutcome {
    enum class Kind { failed, notFound, release } kind = Kind::failed;
    std::optional<UpdaterError> failure;
    std::optional<ReleaseInfo> release;
};

QUrl Updater::configuredFeedURL() const
{
    const QString candidates[] = {
        qEnvironmentVariable("TAMSEL_UPDATE_URL"),
        m_settings->value(settingsKey("updateURL")).toString(),
        m_config.buildFeedURL,
    };
    // The first acceptable address wins: environment, then settings, then build. A candidate the
    // policy turns down is passed over without an error.
    for (const QString &candidate : candidates) {
        const QUrl url = UpdateAddressPolicy::allowedFromText(candidate);
        if (!url.isEmpty())
            return url;
    }
    return QUrl(QStringLiteral("https://api.github.com/repos/") + m_config.githubRepo
        + QStringLiteral("/releases/latest"));
}

QNetworkAccessManager &Updater::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

void Updater::checkForUpdates(bool silent)
{
    // The installation's own state stays on show until it ends.
    if (m_installing)
        return;
    if (!silent)
        setState(State::checking());
    const QUrl feed = configuredFeedURL();
    // Stamped before the answer comes, so a check that fails counts too.
    m_settings->setValue(settingsKey("lastUpdateCheckTimestamp"), m_environment.wallClock());

    // Shared by both lambdas: the redirect callback runs after this method has returned, and the
    // finished handler must see what it stored.
    auto refused = std::make_shared<std::optional<UpdaterError>>();
    UpdateRequest::Options options;
    options.userAgent = (m_config.appName + QLatin1Char('/') + m_currentVersion).toUtf8();
    options.accept = "application/vnd.github+json, application/json";
    options.transferTimeoutMs = feedTimeoutMs;
    options.onRefusedRedirect
        = [refused](const QUrl &target) { *refused = UpdaterError::refusedAddress(target); };
    QNetworkReply *reply = UpdateRequest::get(network(), feed, options);
    connect(reply, &QNetworkReply::finished, this, [this, reply, refused, silent] {
        reply->deleteLater();
        CheckOutcome outcome;
        const int status = UpdateRequest::statusOf(*reply);
        // The specific causes go first, or a refused redirect or a time-out could be told as a
        // general network error. Status 0 means no HTTP answer came; a status such as 500 goes on
        // to the parser, which judges the body.
        if (*refused) {
            outcome.failure = *refused;
        } else if (UpdateRequest::endedByTimeOut(*reply)) {
            outcome.failure = UpdaterError::timedOut();
        } else if (status == notFoundStatus) {
            outcome.kind = CheckOutcome::Kind::notFound;
        } else if (status == 0 && reply->error() != QNetworkReply::NoError) {
            outcome.failure = UpdaterError::network(reply->error(), reply->url());
        } else {
            auto release = parseRelease(
                reply->readAll(), m_config.bundleID, m_config.appName, m_environment.architecture);
            if (release)
                outcome = { CheckOutcome::Kind::release, std::nullopt, std::move(release).value() };
            else
                outcome.failure = release.error();
        }
        finishCheck(silent, outcome);
    });
}

void Updater::finishCheck(bool silent, const CheckOutcome &outcome)
{
    // An installation may have begun while the request was under way, and its state must not be
    // overwritten.
    if (m_installing)
        return;
    if (outcome.kind == CheckOutcome::Kind::release
        && isNewer(
            outcome.release->version, outcome.release->build, m_currentVersion, m_currentBuild)) {
        setState(State::updateAvailable(*outcome.release));
        return;
    }
    // A silent check changes the state for a newer release and for nothing else.
    if (silent)
        return;
    if (outcome.failure)
        setState(State::failed(outcome.failure->message()));
    else
        setState(State::upToDate(m_currentVersion));
}
