/*
 * Turns the command line into a run and its exit status. `run` parses the arguments first, then
 * prints the version, enters the window run, or goes through `runHeadless`. A headless mode hands
 * back its complete output and status instead of printing, so the output is written in one place,
 * after the mode's application object is gone.
 */
#include "WirloomApp.h"

#include "HeadlessCLI.h"
#include "LaunchRequest.h"
#include "SelfTest.h"
#include "SnapshotCommand.h"
#include "SnapshotRenderer.h"
#include "WindowRun.h"
#include "shell/AppModel.h"
#include "shell/AppVersion.h"
#include "views/kit/ApplicationLook.h"

#include <QApplication>
#include <cstdio>

namespace {
void writeTo(std::FILE *stream, const QByteArray &bytes)
{
    // The length is passed, so zero bytes within the output are written too.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// A headless run's standard error carries its own messages only.
void discardQtMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

CommandLineOutput headlessOutput(const LaunchRequest &request)
{
    switch (request.mode) {
    case LaunchRequest::Mode::help:
        return HeadlessCLI::help();
    case LaunchRequest::Mode::selfTest:
        return SelfTest::run();
    case LaunchRequest::Mode::importOSC3:
        return HeadlessCLI::runImportOSC3(request.modeArguments);
    case LaunchRequest::Mode::merge:
        return HeadlessCLI::runMerge(request.modeArguments);
    case LaunchRequest::Mode::command:
        return HeadlessCLI::runCommand(request.modeArguments);
    case LaunchRequest::Mode::snapshot:
        return SnapshotCommand::run(request.snapshotPath, request.snapshotView);
    // `run` answers these two before a headless run starts. Without a default label, a compiler
    // that warns of unhandled enumerators points here when a mode is added.
    case LaunchRequest::Mode::version:
    case LaunchRequest::Mode::window:
        break;
    }
    return commandLineFailure(QStringLiteral("error: no headless mode requested"));
}

// The self test and the snapshots draw widgets, without a display.
bool drawsWidgets(LaunchRequest::Mode mode)
{
    return mode == LaunchRequest::Mode::selfTest || mode == LaunchRequest::Mode::snapshot;
}

CommandLineOutput runWithApplication(const LaunchRequest &request, int argc, char *argv[])
{
    if (!drawsWidgets(request.mode)) {
        QCoreApplication application(argc, argv);
        WirloomApp::setApplicationIdentity();
        return headlessOutput(request);
    }
    // Must come before the QApplication is built, since its constructor loads the platform plugin.
    // It replaces a value inherited from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WirloomApp::setApplicationIdentity();
    ApplicationLook::apply(application);
    return headlessOutput(request);
}

int runHeadless(const LaunchRequest &request, int argc, char *argv[])
{
    // Installed ahead of the application object, so that messages from its construction are
    // dropped as well.
    qInstallMessageHandler(discardQtMessages);
    const CommandLineOutput output = runWithApplication(request, argc, argv);
    writeTo(stdout, output.standardOutput);
    writeTo(stderr, output.standardError);
    return output.status;
}
} // namespace

namespace WirloomApp {
void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Wirloom"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("wirloom.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Wirloom"));
}

int run(int argc, char *argv[])
{
    const QStringList arguments = processArguments(argc, argv);
    const LaunchRequest request = LaunchRequest::fromArguments(arguments);
    AppModel::setSnapshotRenderer(SnapshotRenderer::render);
    if (request.mode == LaunchRequest::Mode::version) {
        // The version needs neither an application object nor the settings' names, so it is
        // answered before either exists.
        writeTo(stdout, (AppVersion::current().cliLine() + QLatin1Char('\n')).toUtf8());
        return 0;
    }
    if (request.mode == LaunchRequest::Mode::window)
        return runWindow(argc, argv);
    return runHeadless(request, argc, argv);
}
} // namespace WirloomApp
