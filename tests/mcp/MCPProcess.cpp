/*
 * Runs the program with a controlled environment and trades newline-ended JSON messages with it
 * over its pipes. Replies are taken in order of arrival and their ids are not matched to requests,
 * so earlier replies must be read before request or callTool is used.
 */
#include "MCPProcess.h"

#include "EventLoopWait.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

MCPProcess::MCPProcess(std::optional<QString> apiPort)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from the test's own environment would otherwise reach the child when
    // apiPort is nothing.
    environment.remove("WIRLOOM_API_PORT");
    if (apiPort)
        environment.insert("WIRLOOM_API_PORT", *apiPort);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(WIRLOOM_MCP_PATH);
}

MCPProcess::~MCPProcess()
{
    // A test that stops early, as after a failed ASSERT, can leave the child running.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void MCPProcess::setChildSetup(std::function<void()> setup)
{
    m_process.setChildProcessModifier(std::move(setup));
}

bool MCPProcess::start()
{
    m_process.start();
    return m_process.waitForStarted(10000);
}

void MCPProcess::sendRaw(const QByteArray &bytes)
{
    m_process.write(bytes);
    m_process.waitForBytesWritten(5000);
}

std::optional<QByteArray> MCPProcess::nextLine()
{
    if (!waitUntil([this] { return m_process.canReadLine(); }))
        return std::nullopt;
    QByteArray line = m_process.readLine();
    // canReadLine has promised a full line, so the last byte is its line feed; a carriage return
    // before it would stay.
    line.chop(1);
    return line;
}

QJsonObject MCPProcess::nextReply()
{
    const auto line = nextLine();
    return line ? QJsonDocument::fromJson(*line).object() : QJsonObject {};
}

QJsonObject MCPProcess::request(const QJsonObject &message)
{
    sendLine(QJsonDocument(message).toJson(QJsonDocument::Compact));
    return nextReply();
}

QJsonObject MCPProcess::callTool(const QString &name, const QJsonObject &arguments)
{
    const QJsonObject reply
        = request({ { "jsonrpc", "2.0" }, { "id", m_nextId++ }, { "method", "tools/call" },
            { "params", QJsonObject { { "name", name }, { "arguments", arguments } } } });
    // An error reply has no result member and so gives an empty object, as does a missing reply.
    return reply.value("result").toObject();
}

bool MCPProcess::closeInputAndWait()
{
    m_process.closeWriteChannel();
    return waitForExit();
}

bool MCPProcess::waitForExit()
{
    return waitUntil([this] { return m_process.state() == QProcess::NotRunning; });
}
