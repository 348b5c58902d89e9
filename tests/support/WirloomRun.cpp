/*
 * Runs the built program as a child process with a time limit and collects its exit state and
 * output, in an environment kept apart from the user's settings.
 */
#include "WirloomRun.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

QProcessEnvironment cliEnvironment()
{
    // Static, so all calls share one folder that lasts until the test program exits; what one run
    // stores there, the next one finds.
    static QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("TAMSEL_LANG"), QStringLiteral("en"));
    environment.remove(QStringLiteral("WIRLOOM_API_PORT"));
    environment.remove(QStringLiteral("WIRLOOM_OSC_IN_PORT"));
    return environment;
}

WirloomRun runWirloom(const QStringList &arguments, const QProcessEnvironment &environment,
    const QString &workingFolder, const QStringList &wrapper)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // With the wrapper { "strace", "-f" }, strace becomes the program to start, and -f, the
    // application's path and `arguments` follow it.
    const QStringList command
        = wrapper + QStringList { QStringLiteral(WIRLOOM_APP_PATH) } + arguments;
    process.start(command.first(), command.mid(1));
    // A start that failed at once has already sent its quit, which a loop not yet running ignores;
    // entering it would then wait for the timer.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    WirloomRun run;
    // Still running, as after the time-out: the result keeps its defaults, finished false and
    // exitCode -1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}
