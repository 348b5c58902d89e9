// Runs the updater as the application would, from wherever it is started: one visible check of the
// feed, then, when asked, the installation of what it found, answering the quit request as told.
// Prints every state on a line of its own.
//
//   wirloom-update-driver --feed URL [--key BASE64]... [--install] [--install-twice]
//       [--quit-answer quit|cancel] [--max-bytes N] [--no-data-seconds N] [--settings FILE]
//
// Exits with 0 once up to date, once a release is found (without --install), or when it quits
// for the swap; 1 after a failure; 2 on bad usage; 3 when the quit was cancelled.
#include "updater/Updater.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {
void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString describe(const UpdaterState &state)
{
    switch (state.kind()) {
    case UpdaterState::Kind::idle:
        return QStringLiteral("idle");
    case UpdaterState::Kind::checking:
        return QStringLiteral("checking");
    case UpdaterState::Kind::upToDate:
        return QStringLiteral("up to date ") + state.upToDateVersion();
    case UpdaterState::Kind::updateAvailable:
        return QStringLiteral("update available ") + state.release()->version;
    case UpdaterState::Kind::downloading:
        return QStringLiteral("downloading %1").arg(state.fraction(), 0, 'f', 2);
    case UpdaterState::Kind::installing:
        return QStringLiteral("installing");
    case UpdaterState::Kind::failed:
        return QStringLiteral("failed: ") + state.failureMessage();
    }
    return {};
}

struct Options {
    QString feed;
    QStringList keys;
    bool install = false;
    bool installTwice = false;
    bool cancelQuit = false;
    QString settings;
    qint64 maxBytes = 0;
    int noDataSeconds = 0;
};

std::optional<Options> parseOptions(const QCoreApplication &application)
{
    QCommandLineParser parser;
    parser.addOptions({ { "feed", "Feed address.", "url" }, { "key", "Public key.", "base64" },
        { "install", "Install what the check finds." },
        { "install-twice", "Ask for the installation twice in a row." },
        { "quit-answer", "quit or cancel.", "answer", "quit" },
        { "settings", "Settings file.", "file" },
        { "max-bytes", "Largest archive.", "bytes", "536870912" },
        { "no-data-seconds", "Longest silence of a download.", "seconds", "30" } });
    if (!parser.parse(application.arguments()) || !parser.isSet("feed"))
        return std::nullopt;
    Options options;
    options.feed = parser.value("feed");
    options.keys = parser.values("key");
    options.installTwice = parser.isSet("install-twice");
    options.install = parser.isSet("install") || options.installTwice;
    options.cancelQuit = parser.value("quit-answer") == u"cancel";
    options.settings = parser.value("settings");
    options.maxBytes = parser.value("max-bytes").toLongLong();
    options.noDataSeconds = parser.value("no-data-seconds").toInt();
    return options;
}

// Follows the updater's state and ends the run at the first state that settles it.
void follow(Updater &updater, const Options &options)
{
    auto installing = std::make_shared<bool>(false);
    QObject::connect(&updater, &Updater::stateChanged, &updater, [&updater, options, installing] {
        const UpdaterState &state = updater.state();
        print(describe(state));
        if (state.kind() == UpdaterState::Kind::failed)
            QCoreApplication::exit(1);
        else if (state.kind() == UpdaterState::Kind::upToDate)
            QCoreApplication::exit(0);
        else if (state.kind() == UpdaterState::Kind::updateAvailable && *installing)
            QCoreApplication::exit(3);
        else if (state.kind() == UpdaterState::Kind::updateAvailable && !options.install)
            QCoreApplication::exit(0);
        else if (state.kind() == UpdaterState::Kind::updateAvailable) {
            *installing = true;
            const ReleaseInfo release = *state.release();
            updater.downloadAndInstall(release);
            if (options.installTwice)
                updater.downloadAndInstall(release);
        }
    });
    updater.setQuitRequest([options](const Updater::QuitReply &reply) {
        print(QStringLiteral("quit requested"));
        if (reply(!options.cancelQuit))
            QCoreApplication::exit(0);
    });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const auto options = parseOptions(application);
    if (!options) {
        std::fputs("usage: wirloom-update-driver --feed URL [options]\n", stderr);
        return 2;
    }
    Updater::Configuration configuration;
    configuration.bundleID = QStringLiteral("org.wirloom.Wirloom");
    configuration.currentVersion = QStringLiteral("1.0.0");
    configuration.currentBuild = 1;
    configuration.buildFeedURL = options->feed;
    configuration.publicKeys = options->keys;
    Updater::Environment environment;
    environment.settingsFile = options->settings;
    environment.maxArchiveBytes = options->maxBytes;
    environment.noDataTimeoutSeconds = options->noDataSeconds;
    Updater updater(configuration, environment);
    follow(updater, *options);
    updater.checkForUpdates(false);
    return application.exec();
}
