/*
 * Starts a private X server and then a window manager on it, and runs command-line tools against
 * that display. m_name links the steps: startServer() fills it from the number Xvfb prints,
 * displayVariables() hands it to child processes, and the constructor clears it when either start
 * fails, so isReady() answers false. The server must come first, because the window manager and
 * its readiness check both need the name.
 */
#include "XDisplay.h"

#include "EventLoopWait.h"
#include "InstalledPrograms.h"

namespace {
constexpr int startTimeoutMs = 15000;
} // namespace

QString XDisplay::missingProgram()
{
    return ::missingProgram({ "Xvfb", "openbox", "xdotool", "setxkbmap", "xprop" });
}

XDisplay::XDisplay()
{
    if (!startServer() || !startWindowManager())
        m_name.clear();
}

XDisplay::~XDisplay()
{
    // Openbox ends first, while the display it is a client of still exists.
    for (QProcess *process : { &m_windowManager, &m_server }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

// Xvfb picks a free display number and writes it once it accepts clients.
bool XDisplay::startServer()
{
    m_server.start(QStringLiteral("Xvfb"),
        { "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp" });
    if (!m_server.waitForStarted(startTimeoutMs))
        return false;
    QByteArray number;
    // The number may arrive in pieces, so output is collected up to its newline: "99\n" gives the
    // name ":99". An Xvfb that exits also ends the wait.
    const bool announced = waitUntil(
        [&] {
            number += m_server.readAllStandardOutput();
            return number.endsWith('\n') || m_server.state() == QProcess::NotRunning;
        },
        startTimeoutMs);
    if (!announced || number.trimmed().isEmpty())
        return false;
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool XDisplay::startWindowManager()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(displayVariables());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(QStringLiteral("openbox"), { "--sm-disable" });
    if (!m_windowManager.waitForStarted(startTimeoutMs))
        return false;
    return waitUntil(
        [this] {
            // A started process does not yet manage windows; xprop prints a window id here once
            // the window manager has set this root property.
            const std::optional<QString> check
                = run(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" });
            return check && check->contains(QStringLiteral("window id"));
        },
        startTimeoutMs);
}

QProcessEnvironment XDisplay::displayVariables() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // Empty rather than left out: inserting these over a copy of the system environment replaces
    // inherited values but removes none.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    return environment;
}

std::optional<QString> XDisplay::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(displayVariables());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(startTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}
