/*
 * Starts Xvfb and then openbox from the constructor, and offers calls that run X tools on the
 * resulting display. The order is fixed: startServer() learns the display's name, which
 * environment() then hands to openbox and to each program that run() starts. m_why keeps the step
 * that failed, and isRunning() is simply the test that it is empty.
 */
#include "XvfbDisplay.h"

#include "EventLoopWait.h"
#include "InstalledPrograms.h"

namespace {
constexpr int startTimeoutMs = 15000;

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // A polite request first, then force; each gets up to 5 seconds, so a stubborn process holds
    // up the destructor for about 10.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
} // namespace

XvfbDisplay::XvfbDisplay()
{
    // The chain ends at the first failure, so openbox is started only on a server that has
    // announced its number.
    if (const QString missing = missingProgram({ "Xvfb", "openbox", "xdotool", "xprop" });
        !missing.isEmpty())
        m_why = missing + QStringLiteral(" is not installed");
    else if (!startServer())
        m_why = QStringLiteral("Xvfb did not start");
    else if (!startWindowManager())
        m_why = QStringLiteral("openbox did not start on ") + m_name;
}

XvfbDisplay::~XvfbDisplay()
{
    // The window manager lives on the server's display and therefore stops before it.
    stop(m_windowManager);
    stop(m_server);
}

// Xvfb picks a free display number and writes it once it accepts clients, so tests running at
// the same time never race for a number.
bool XvfbDisplay::startServer()
{
    // Only standard error is discarded. "-displayfd 1" makes Xvfb write its number to standard
    // output, which is read below.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
        { "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp" });
    if (!m_server.waitForStarted(startTimeoutMs))
        return false;
    QByteArray number;
    // The number may arrive in pieces, so they are gathered up to the line break: "9" and then
    // "9\n" make the name ":99". A server that exits ends the wait as well, and an empty number
    // then counts as failure.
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

bool XvfbDisplay::startWindowManager()
{
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), { "--sm-disable" });
    if (!m_windowManager.waitForStarted(startTimeoutMs))
        return false;
    // Ready once it has claimed the screen: its check property appears on the root window.
    return waitUntil(
               [this] {
                   // An openbox that has exited ends the wait early instead of using up the
                   // time-out; the state check after the wait turns that case into false.
                   return m_windowManager.state() == QProcess::NotRunning
                       || run(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" })
                              .value_or(QString())
                              .contains(QStringLiteral("window id"));
               },
               startTimeoutMs)
        && m_windowManager.state() != QProcess::NotRunning;
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Programs that prefer Wayland when this is set would otherwise open their windows in the
    // user's session, out of reach of xdotool.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

std::optional<QString> XvfbDisplay::run(
    const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // Also false when the program could not be started, where kill() has nothing to do. One that
    // overran is ended and waited for before the return.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::optional<QString> XvfbDisplay::xdotool(const QStringList &arguments, int timeoutMs) const
{
    const std::optional<QString> output = run(QStringLiteral("xdotool"), arguments, timeoutMs);
    return output ? std::optional(output->trimmed()) : std::nullopt;
}

std::optional<QString> XvfbDisplay::visibleWindow(const QString &title) const
{
    // `title` goes into the pattern unescaped, so "a.c" also finds a window called "abc". Several
    // matches come one per line and the first is taken.
    const std::optional<QString> found
        = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("^") + title + QStringLiteral("$") });
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->split(u'\n').first();
}
