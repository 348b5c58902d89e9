/*
 * Brings up a private Xvfb with openbox on it and runs command-line X tools against that display.
 * start() has to succeed before anything else is of use: startServer() sets m_name, and
 * environment() passes that name as DISPLAY to openbox and to each program that run() starts.
 * xdotool() and visibleWindow() build on run(), so a tool that fails comes back through them as an
 * empty optional.
 */
#include "VirtualDisplay.h"

#include "EventLoopWait.h"
#include "InstalledPrograms.h"

#include <QFile>

namespace {
constexpr int firstDisplay = 140;
constexpr int lastDisplay = 199;
constexpr int readyTimeoutMs = 10000;

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks first and forces after 3 seconds. An X server that ends on request removes its lock
    // file and socket; a killed one leaves them behind, and displayTaken() then counts its number
    // as used.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Either trace of an X server is enough: for 140 these are /tmp/.X140-lock and
// /tmp/.X11-unix/X140.
bool displayTaken(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}
} // namespace

VirtualDisplay::~VirtualDisplay()
{
    // openbox is a client of the server, so it goes first, while its display still exists.
    stop(m_windowManager);
    stop(m_server);
}

bool VirtualDisplay::start()
{
    if (const QString missing
        = missingProgram({ "Xvfb", "openbox", "xdotool", "xdpyinfo", "xprop" });
        !missing.isEmpty()) {
        m_problem = missing + QStringLiteral(" is not installed");
        return false;
    }
    // A number whose server does not come up is passed over like a taken one: with 140 locked and
    // 141 free, the display becomes :141.
    for (int number = firstDisplay; number <= lastDisplay; ++number) {
        if (!displayTaken(number) && startServer(number))
            break;
    }
    if (m_server.state() != QProcess::Running) {
        m_problem = QStringLiteral("no Xvfb display could be started");
        return false;
    }
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {});
    // openbox is ready once it announces itself on the root window.
    const bool managed = waitUntil(
        [this] {
            return m_windowManager.state() == QProcess::Running
                && run(QStringLiteral("xprop"),
                    { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                       .value_or(QByteArray())
                       .contains("window id");
        },
        readyTimeoutMs);
    if (!managed)
        m_problem = QStringLiteral("openbox did not start on ") + m_name;
    return managed;
}

bool VirtualDisplay::startServer(int number)
{
    // Set before the server runs, because the readiness check below reaches it through run() and
    // environment(). A later attempt overwrites the name of a failed one.
    m_name = QStringLiteral(":%1").arg(number);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
        { m_name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_server.waitForStarted(readyTimeoutMs))
        return false;
    // A started process does not accept clients yet. xdpyinfo exits with 0 only once it could
    // connect, so its success marks the server as ready.
    const bool ready = waitUntil(
        [this] {
            return m_server.state() == QProcess::Running
                && run(QStringLiteral("xdpyinfo"), {}).has_value();
        },
        readyTimeoutMs);
    if (!ready)
        stop(m_server);
    return ready;
}

QProcessEnvironment VirtualDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

std::optional<QByteArray> VirtualDisplay::run(
    const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A program that cannot start, overruns timeoutMs, crashes or exits with a nonzero code gives
    // no value. One still running is killed when `process` is destroyed at the return.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<QString> VirtualDisplay::xdotool(const QStringList &arguments, int timeoutMs) const
{
    const std::optional<QByteArray> output = run(QStringLiteral("xdotool"), arguments, timeoutMs);
    return output ? std::optional(QString::fromUtf8(*output).trimmed()) : std::nullopt;
}

std::optional<QString> VirtualDisplay::visibleWindow(const QString &title) const
{
    // The anchors ask for the whole title. xdotool prints one window id per line, so the output
    // "52\n61" yields "52".
    const std::optional<QString> found
        = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("^") + title + QStringLiteral("$") });
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->split(u'\n').first();
}
