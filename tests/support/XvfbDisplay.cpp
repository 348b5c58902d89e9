#include "XvfbDisplay.h"

#include "EventLoopWait.h"
#include "InstalledPrograms.h"

#include <QCoreApplication>
#include <QFile>

namespace {
constexpr int firstDisplay = 70;
constexpr int lastDisplay = 199;

// The X server that holds a display writes its process id into the display's lock file.
bool ownsDisplay(const QProcess &server, int number)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    return lock.open(QIODevice::ReadOnly)
        && lock.readAll().trimmed().toLongLong() == server.processId();
}

bool displayAnswers(const QString &name)
{
    QProcess probe;
    probe.start(QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), name });
    return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

void stop(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}
} // namespace

XvfbDisplay::XvfbDisplay()
{
    if (const QString missing = missingProgram({ "Xvfb", "openbox", "xdpyinfo", "xprop" });
        !missing.isEmpty()) {
        m_why = missing + QStringLiteral(" is not installed");
        return;
    }
    if (!startServer())
        m_why = QStringLiteral("Xvfb did not start on any free display");
    else if (!startWindowManager())
        m_why = QStringLiteral("openbox did not start on ") + m_name;
}

XvfbDisplay::~XvfbDisplay()
{
    stop(m_windowManager);
    stop(m_server);
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QString XvfbDisplay::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool XvfbDisplay::startServer()
{
    // A number nobody else uses: other tests, run at the same time, start displays of their own.
    // Each starts its search elsewhere, and a server that lost the race for a number is seen to
    // by the lock file, which names the winner.
    const int span = lastDisplay - firstDisplay + 1;
    const int start = int(QCoreApplication::applicationPid() % span);
    for (int step = 0; step < span; ++step) {
        const int number = firstDisplay + (start + step) % span;
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        m_name = QStringLiteral(":%1").arg(number);
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->start(QStringLiteral("Xvfb"),
            { m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp") });
        const bool ready = waitUntil(
            [this] { return m_server->state() == QProcess::NotRunning || displayAnswers(m_name); },
            10000);
        if (ready && m_server->state() != QProcess::NotRunning && ownsDisplay(*m_server, number))
            return true;
        // Taken meanwhile by another run: try the next number.
        stop(m_server);
    }
    return false;
}

bool XvfbDisplay::startWindowManager()
{
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    m_windowManager->start(QStringLiteral("openbox"), {});
    // Ready once it has claimed the screen: the window manager check property appears.
    return waitUntil(
               [this] {
                   return m_windowManager->state() == QProcess::NotRunning
                       || tool(QStringLiteral("xprop"),
                           { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                              .contains(QStringLiteral("window id"));
               },
               10000)
        && m_windowManager->state() != QProcess::NotRunning;
}
