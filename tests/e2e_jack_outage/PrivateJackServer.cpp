/*
 * Runs a jackd process on the dummy driver and starts client programs that find it through
 * environment variables. start() polls ports() until the server lists something, pause() and
 * resume() freeze and thaw the process by signal, and stop() asks it to end before it resorts to a
 * kill. Both classes end their process in the destructor.
 */
#include "PrivateJackServer.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <csignal>

namespace {
int serverCount = 0;

// Only a running process is signalled: processId() is 0 otherwise, and kill() with pid 0 signals
// the caller's whole process group, the test included.
void sendSignal(const QProcess &process, int number)
{
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), number);
}
} // namespace

// The process id keeps parallel test runs apart and the counter the servers of one run: the first
// in process 4711 is wirloom-outage-4711-1.
PrivateJackServer::PrivateJackServer()
    : name(QStringLiteral("wirloom-outage-%1-%2")
               .arg(QCoreApplication::applicationPid())
               .arg(++serverCount))
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

PrivateJackServer::~PrivateJackServer()
{
    stop();
}

bool PrivateJackServer::start()
{
    m_process.start(QStringLiteral("jackd"),
        { QStringLiteral("-n"), name, QStringLiteral("--no-realtime"), QStringLiteral("-d"),
            QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
            QStringLiteral("-p"), QStringLiteral("256") });
    // A started process is not yet a server that answers, so the ports are polled too.
    return m_process.waitForStarted(5000)
        && waitUntil([this] { return !ports().isEmpty(); }, 10000);
}

void PrivateJackServer::pause()
{
    sendSignal(m_process, SIGSTOP);
    m_paused = true;
}

void PrivateJackServer::resume()
{
    sendSignal(m_process, SIGCONT);
    m_paused = false;
}

void PrivateJackServer::stop()
{
    // A stopped process does not act on SIGTERM until it continues, so a paused server is resumed
    // first.
    resume();
    sendSignal(m_process, SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        sendSignal(m_process, SIGKILL);
        m_process.waitForFinished(5000);
    }
}

QStringList PrivateJackServer::ports() const
{
    QProcess lsp;
    lsp.setProcessEnvironment(environment());
    lsp.start(QStringLiteral("jack_lsp"), {});
    // A jack_lsp that hangs or fails gives an empty list, which start() takes as not ready yet.
    if (!lsp.waitForFinished(5000) || lsp.exitCode() != 0) {
        lsp.kill();
        lsp.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(lsp.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QProcessEnvironment PrivateJackServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name);
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    return environment;
}

void PrivateJackServer::useInThisProcess() const
{
    qputenv("JACK_DEFAULT_SERVER", name.toLocal8Bit());
    qputenv("JACK_NO_START_SERVER", "1");
}

JackClientProgram::JackClientProgram(
    const PrivateJackServer &server, const QString &program, const QStringList &arguments)
{
    m_process.setProcessEnvironment(server.environment());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    m_process.waitForStarted(5000);
}

JackClientProgram::~JackClientProgram()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}
