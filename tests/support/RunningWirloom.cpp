/*
 * Runs the program as a child process inside a temporary folder and learns its ports by reading
 * what it prints. Starting prepares the environment and redirects both outputs to files, then
 * polls the output file until the line with the ports appears or the process ends. The port fields
 * hold usable values only after a successful start. Stopping asks for a normal exit and judges it,
 * while the destructor also kills a process that does not comply.
 */
#include "RunningWirloom.h"

#include "EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

namespace {
constexpr int startTimeoutMs = 20000;
constexpr int stopGraceMs = 5000;

const char *const outputFile = "wirloom-output.txt";
const char *const errorFile = "wirloom-errors.txt";

// A file that cannot be opened reads as empty, so polling for output needs no separate check that
// the file exists.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

RunningWirloom::RunningWirloom(const QString &program)
    : m_program(program)
{
    QDir(m_folder.path()).mkpath(QStringLiteral("home/.config"));
    // Its own runtime folder: a window run holds its single-instance socket there, and a run
    // finding another's would hand its files over and end.
    QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

RunningWirloom::~RunningWirloom()
{
    // The process has to be gone before the members are destroyed, since its working folder and
    // output files lie in m_folder. The wait after kill() lets QProcess collect the ended child.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(stopGraceMs)) {
            m_process.kill();
            m_process.waitForFinished(stopGraceMs);
        }
    }
    // Printed after the process was stopped, so messages it wrote while shutting down are
    // included.
    if (testing::Test::HasFailure() && !standardError().isEmpty())
        std::cerr << "Wirloom's standard error:\n" << standardError().toStdString() << std::endl;
}

QString RunningWirloom::runtimeFolder() const
{
    return m_folder.filePath(QStringLiteral("runtime"));
}

QString RunningWirloom::writeFile(const QString &name, const QByteArray &contents)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The expectation does not end the test, so the path is
    // returned either way.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    EXPECT_TRUE(written) << "cannot write " << path.toStdString();
    return path;
}

bool RunningWirloom::start(const QStringList &arguments, const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WIRLOOM_API_PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("WIRLOOM_OSC_IN_PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TAMSEL_LANG"), QStringLiteral("en"));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.insert(
        QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    // Inserted last, so a variable in `extra` replaces the value set above. QProcess takes the
    // environment, folder and redirections at start(), so all of them must be set before it.
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_folder.path());
    m_process.setStandardOutputFile(m_folder.filePath(QString::fromLatin1(outputFile)));
    m_process.setStandardErrorFile(m_folder.filePath(QString::fromLatin1(errorFile)));
    m_process.start(m_program, arguments);
    // The wait also ends when the process exits, so an early exit fails without using up the
    // timeout. isRunning() is asked again afterwards because the process may print its ports and
    // then end.
    return m_process.waitForStarted(startTimeoutMs)
        && waitUntil([this] { return readPorts() || !isRunning(); }, startTimeoutMs) && isRunning()
        && routingPort != 0;
}

bool RunningWirloom::readPorts()
{
    static const QRegularExpression listening(
        QStringLiteral(R"(routing UDP (\d+), control UDP (\d+), HTTP 127\.0\.0\.1:(\d+))"));
    // The whole output is searched on each poll. The three ports are assigned together, only once
    // the full pattern is found.
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(standardOutput()));
    if (!match.hasMatch())
        return false;
    routingPort = match.captured(1).toUShort();
    controlPort = match.captured(2).toUShort();
    httpPort = match.captured(3).toUShort();
    return true;
}

bool RunningWirloom::stop(int timeoutMs)
{
    m_process.terminate();
    // A process killed by the signal itself reports CrashExit and gives false. So does one that
    // had ended before this call, because waitForFinished() returns false when nothing is running.
    // After a timeout the process is left running for the destructor to end.
    return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QByteArray RunningWirloom::standardOutput() const
{
    return contentsOf(m_folder.filePath(QString::fromLatin1(outputFile)));
}

QByteArray RunningWirloom::standardError() const
{
    return contentsOf(m_folder.filePath(QString::fromLatin1(errorFile)));
}
