/*
 * Runs wirloom-mcp as a child process and talks to it in lines of JSON over its standard input and
 * output. A tool call is wrapped into a request, written as one line, and the next line printed is
 * taken as its reply. Waiting for lines and for the exit turns the event loop, so a server living
 * in the test can answer the child meanwhile.
 */
#include "McpProcess.h"

#include "EventLoopWait.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

McpProcess::McpProcess(std::optional<QString> apiPort)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps a port set in the tester's own environment from reaching the child.
    environment.remove("WIRLOOM_API_PORT");
    if (apiPort)
        environment.insert("WIRLOOM_API_PORT", *apiPort);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(WIRLOOM_MCP_PATH);
}

McpProcess::~McpProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Has to be called before start() to have an effect.
void McpProcess::setChildSetup(std::function<void()> setup)
{
    m_process.setChildProcessModifier(std::move(setup));
}

bool McpProcess::start()
{
    m_process.start();
    return m_process.waitForStarted(10000);
}

void McpProcess::sendRaw(const QByteArray &bytes)
{
    m_process.write(bytes);
    m_process.waitForBytesWritten(5000);
}

std::optional<QByteArray> McpProcess::nextLine()
{
    if (!waitUntil([this] { return m_process.canReadLine(); }))
        return std::nullopt;
    QByteArray line = m_process.readLine();
    // Drops the newline, which canReadLine() has made sure is there.
    line.chop(1);
    return line;
}

QJsonObject McpProcess::nextReply()
{
    const auto line = nextLine();
    // A time-out and a line that is no JSON object both give an empty object.
    return line ? QJsonDocument::fromJson(*line).object() : QJsonObject {};
}

QJsonObject McpProcess::request(const QJsonObject &message)
{
    sendLine(QJsonDocument(message).toJson(QJsonDocument::Compact));
    return nextReply();
}

QJsonObject McpProcess::callTool(const QString &name, const QJsonObject &arguments)
{
    const QJsonObject reply
        = request({ { "jsonrpc", "2.0" }, { "id", m_nextId++ }, { "method", "tools/call" },
            { "params", QJsonObject { { "name", name }, { "arguments", arguments } } } });
    return reply.value("result").toObject();
}

bool McpProcess::closeInputAndWait()
{
    m_process.closeWriteChannel();
    return waitForExit();
}

bool McpProcess::waitForExit()
{
    return waitUntil([this] { return m_process.state() == QProcess::NotRunning; });
}
