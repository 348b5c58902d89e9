/*
 * Runs real Updater objects against a scripted HTTP server and watches their state, their stored
 * settings and the requests that arrive. The fixture gives an updater its own settings file, a
 * fixed clock and a feed path, all but the clock derived from one name. Tests first script the
 * server and store settings, then make the updater and let the event loop run until the expected
 * requests or states appear. They cover automatic checks, silent and visible checks, a running
 * installation, the version shown and the choice of feed.
 */
#include "EventLoopWait.h"
#include "ScriptedHTTPServer.h"
#include "UpdaterPrinters.h"
#include "updater/Updater.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

// In seconds, the unit of the stored time of the last check.
constexpr double now = 1'700'000'000;
constexpr auto answer = &ScriptedHTTPServer::answer;
const QString prefix = QStringLiteral("org.wirloom.Wirloom.");

QByteArray manifest(const char *version)
{
    return QByteArray(R"({"version": ")") + version + R"(", "url": "https://x.org/a.zip"})";
}

// An updater as the view model makes it, with its settings in a file of the test's own, a clock
// fixed at `now` and its feed on the test's server.
class Updaters : public testing::Test {
protected:
    // The variable belongs to the whole process; left set, it would redirect the feed of later
    // tests.
    void TearDown() override { qunsetenv("TAMSEL_UPDATE_URL"); }

    QString settingsFile(const QString &name) const { return folder.filePath(name + ".ini"); }

    // The temporary QSettings ends with the statement, which writes the value out before an
    // updater opens the same file.
    void store(const QString &name, const char *key, const QVariant &value) const
    {
        QSettings(settingsFile(name), QSettings::IniFormat).setValue(prefix + key, value);
    }

    QVariant stored(const QString &name, const char *key) const
    {
        return QSettings(settingsFile(name), QSettings::IniFormat).value(prefix + key);
    }

    // The name selects both the settings file and the feed path, so two updaters made with the
    // same name share their settings but ask the same address. Settings must be stored before this
    // call if the updater is to find them when it starts.
    std::unique_ptr<Updater> make(
        const QString &name, bool startAutoCheck, const QString &executableFolder = {})
    {
        Updater::Configuration configuration;
        configuration.bundleID = QStringLiteral("org.wirloom.Wirloom");
        configuration.currentVersion = QStringLiteral("1.0.0");
        configuration.startAutoCheck = startAutoCheck;
        configuration.buildFeedURL = server.url("/" + name);
        Updater::Environment environment;
        environment.wallClock = [] { return now; };
        environment.settingsFile = settingsFile(name);
        environment.executableFolder = executableFolder;
        environment.temporaryFolder = folder.path();
        configuration.publicKeys = { QString(44, QLatin1Char('A')).replace(43, 1, u'=') };
        return std::make_unique<Updater>(configuration, environment);
    }

    QTemporaryDir folder;
    ScriptedHTTPServer server;
};

TEST_F(Updaters, CheckByThemselvesOnlyAfterADayAndWhenAllowed)
{
    struct Case {
        const char *name;
        bool startAutoCheck;
        std::optional<double> lastCheck;
        std::optional<bool> allowed;
        // The exact number of requests expected on this case's own path; 0 means the updater must
        // stay quiet.
        int checks;
    };
    // 86,400 seconds make a day: an age of 86,399 is too young, 86,400 is due. A last check in the
    // future has a negative age and is not due either. "headless" is old enough and allowed, so
    // only startAutoCheck holds it back.
    const Case cases[] = {
        { "first-launch", true, {}, {}, 1 },
        { "a-second-short-of-a-day", true, now - 86'399, {}, 0 },
        { "one-day", true, now - 86'400, {}, 1 },
        { "clock-set-back", true, now + 3'600, {}, 0 },
        { "headless", false, now - 100'000, true, 0 },
        { "switched-off", true, now - 100'000, false, 0 },
    };
    std::vector<std::unique_ptr<Updater>> updaters;
    // Taken before the first updater is made, so the delays measured from it can come out longer
    // than the real ones but not shorter.
    const auto created = std::chrono::steady_clock::now();
    for (const Case &entry : cases) {
        server.serve(QStringLiteral("/%1").arg(entry.name), answer(200, manifest("1.0.0")));
        if (entry.lastCheck)
            store(entry.name, "lastUpdateCheckTimestamp", *entry.lastCheck);
        if (entry.allowed)
            store(entry.name, "autoCheckUpdates", *entry.allowed);
        updaters.push_back(make(entry.name, entry.startAutoCheck));
    }
    // The checks that are due all fire together, 2.5 s after their updater was made; by the time
    // they have arrived, any other would have too.
    const auto due = [&] {
        return std::all_of(std::begin(cases), std::end(cases), [&](const Case &entry) {
            return server.requestCount(QStringLiteral("/%1").arg(entry.name)) == entry.checks;
        });
    };
    ASSERT_TRUE(waitUntil(due));
    // Gives unwanted requests time to arrive, and the answers time to reach the updaters before
    // their states are read.
    runEventLoopFor(500);

    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case &entry = cases[index];
        const QString path = QStringLiteral("/%1").arg(entry.name);
        EXPECT_EQ(server.requestCount(path), entry.checks) << entry.name;
        // Silent: finding nothing newer shows nothing.
        EXPECT_EQ(updaters[index]->state(), UpdaterState::idle()) << entry.name;
        // Without a stored preference automatic checks are on.
        EXPECT_EQ(updaters[index]->autoCheckOnLaunch(), entry.allowed.value_or(true)) << entry.name;
    }
    // Allows 10 ms less than the 2.5 s delay.
    for (const auto &request : server.requests())
        EXPECT_GE(request.receivedAt - created, 2490ms) << request.path.toStdString();
}

TEST_F(Updaters, RecordEachCheckAndTheirPreference)
{
    server.serve("/feed", answer(200, manifest("1.0.0")));
    auto updater = make("feed", false);
    // The state and the stored time are checked before the event loop runs, so both must be set
    // when the check starts and not when its answer arrives.
    updater->checkForUpdates(false);
    EXPECT_EQ(updater->state(), UpdaterState::checking());
    EXPECT_EQ(stored("feed", "lastUpdateCheckTimestamp").toDouble(), now);
    ASSERT_TRUE(waitUntil([&] { return updater->state() != UpdaterState::checking(); }));
    EXPECT_EQ(updater->state(), UpdaterState::upToDate("1.0.0"));

    const auto request = server.requests().constLast();
    EXPECT_EQ(request.headers.value("user-agent"), "Wirloom/1.0.0");
    EXPECT_EQ(request.headers.value("accept"), "application/vnd.github+json, application/json");

    updater->setAutoCheckOnLaunch(false);
    EXPECT_EQ(stored("feed", "autoCheckUpdates"), false);
    // A second updater on the same settings file reads the preference back, even though it is made
    // with startAutoCheck on.
    EXPECT_FALSE(make("feed", true)->autoCheckOnLaunch());
}

TEST_F(Updaters, SilentChecksOnlyEverAnnounceANewerRelease)
{
    server.serve("/failing", answer(500, R"({"message": "rate limit"})"));
    server.serve("/current", answer(200, manifest("1.0.0")));
    server.serve("/newer", answer(200, manifest("v1.1")));
    auto updater = make("failing", false);
    // The same updater is sent to a different feed each time, so the variable must be read anew
    // for every check. A silent check may leave the state as it was, which gives nothing to wait
    // for; hence the wait for the request and then a fixed 200 ms for its answer.
    const auto checkAgainst = [&](const char *feed, bool silent) {
        qputenv("TAMSEL_UPDATE_URL", server.url(feed).toUtf8());
        const int before = int(server.requests().size());
        updater->checkForUpdates(silent);
        EXPECT_TRUE(waitUntil([&] { return server.requests().size() > before; }));
        runEventLoopFor(200);
    };

    checkAgainst("/failing", false);
    // The answer to the failing check is a JSON object without a version or an archive, and its
    // error is the missing archive. The silent checks that follow must leave this message in
    // place, whether they fail or find the current version.
    const UpdaterState failed = UpdaterState::failed(UpdaterError::noZipArchive().message());
    EXPECT_EQ(updater->state(), failed);
    checkAgainst("/failing", true);
    EXPECT_EQ(updater->state(), failed);
    checkAgainst("/current", true);
    EXPECT_EQ(updater->state(), failed);
    checkAgainst("/newer", true);
    ASSERT_TRUE(updater->availableRelease());
    EXPECT_EQ(updater->availableRelease()->version, "1.1");
}

TEST_F(Updaters, LeaveARunningInstallationOnShow)
{
    const QString root = folder.filePath("Wirloom");
    ASSERT_TRUE(QDir().mkpath(root + "/bin"));
    QFile marker(root + "/wirloom-install.json");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Sends 100 of 4096 bytes and then stalls, which holds the installation in its download for
    // the rest of the test.
    auto stalling = answer(200, QByteArray(4096, 'z'));
    stalling.stallAfterBytes = 100;
    server.serve("/archive.zip", stalling);
    // A check already under way when the installation starts ends during it.
    auto late = answer(200, manifest("2.0"));
    late.delayMs = 800;
    server.serve("/newer", late);
    auto updater = make("newer", false, root + "/bin");
    // Has to come before downloadAndInstall: a check asked for during an installation is not
    // started, as the request count below shows.
    updater->checkForUpdates(true);
    ReleaseInfo release;
    release.version = QStringLiteral("2.0");
    release.downloadURL = QUrl(server.url("/archive.zip"));

    updater->downloadAndInstall(release);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount("/archive.zip") == 1; }));
    EXPECT_TRUE(updater->isInstalling());
    const auto downloading = UpdaterState::Kind::downloading;
    EXPECT_EQ(updater->state().kind(), downloading);

    updater->checkForUpdates(false);
    EXPECT_EQ(updater->state().kind(), downloading);
    updater->downloadAndInstall(release);
    // Longer than the 800 ms delay of the feed, so the early check's answer comes in while the
    // download is still stalled and must not replace its state.
    runEventLoopFor(1500);
    EXPECT_EQ(updater->state().kind(), downloading);
    // Still the one request from before the installation; the visible check made during it sent
    // none. Likewise the second downloadAndInstall did not ask for the archive again.
    EXPECT_EQ(server.requestCount("/newer"), 1);
    EXPECT_EQ(server.requestCount("/archive.zip"), 1);
    // Going away mid-download stops the installation's thread and leaves nothing running.
    updater.reset();
}

// A missing or empty version, or a template mark that the build did not fill in, gives 0.1.0. With
// no build number configured, the build is 1.
TEST(UpdaterVersion, IsTheRunningOneOrAPlaceholder)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        { QStringLiteral("2.3.1"), QStringLiteral("2.3.1") },
        { std::nullopt, QStringLiteral("0.1.0") },
        { QString(), QStringLiteral("0.1.0") },
        { QStringLiteral("@PROJECT_VERSION@"), QStringLiteral("0.1.0") },
    };
    for (const auto &[given, expected] : cases) {
        Updater::Configuration configuration;
        configuration.currentVersion = given;
        const Updater updater(configuration);
        EXPECT_EQ(updater.currentVersion(), expected);
        EXPECT_EQ(updater.currentBuild(), 1);
    }
}

TEST_F(Updaters, FindTheirFeedInOrder)
{
    const QString build = server.url("/feed");
    struct Case {
        const char *environment;
        const char *setting;
        QString expected;
    };
    // The environment comes first, then the setting, then the address built in. An unusable entry
    // is passed over, not reported: plain HTTP is refused for "set.example" but accepted for the
    // loopback address "[::1]", and the ftp and file schemes are refused.
    const Case cases[] = {
        { "https://env.example/feed", "https://set.example/feed", "https://env.example/feed" },
        { "", "https://set.example/feed", "https://set.example/feed" },
        { "not a url", "http://set.example/feed", build },
        { "http://[::1]:8/feed", "", "http://[::1]:8/feed" },
        { "ftp://env.example/feed", "file:///etc/passwd", build },
    };
    for (const Case &entry : cases) {
        qputenv("TAMSEL_UPDATE_URL", entry.environment);
        store("feed", "updateURL", QString::fromLatin1(entry.setting));
        // A new updater for each row, made after both sources have been set.
        auto reading = make("feed", false);
        EXPECT_EQ(reading->configuredFeedURL(), QUrl(entry.expected)) << entry.environment;
    }

    // With the environment cleared and no built-in address, the feed is derived from the
    // repository name.
    qunsetenv("TAMSEL_UPDATE_URL");
    store("feed", "updateURL", QString());
    Updater::Configuration bare;
    bare.githubRepo = QStringLiteral("maker/wirloom");
    EXPECT_EQ(Updater(bare).configuredFeedURL(),
        QUrl("https://api.github.com/repos/maker/wirloom/releases/latest"));
}
} // namespace
