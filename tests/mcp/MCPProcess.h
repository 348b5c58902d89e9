#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <functional>
#include <optional>

// The built wirloom-mcp as a child process, spoken to line by line. Waits pump the Qt event loop
// so that a FakeWirloomAPI in the test keeps answering.
class MCPProcess {
public:
    // apiPort is the value of WIRLOOM_API_PORT; nothing leaves the variable unset.
    explicit MCPProcess(std::optional<QString> apiPort);
    ~MCPProcess();

    // Runs in the child between fork and exec (for example to change its standard output).
    void setChildSetup(std::function<void()> setup);
    bool start();

    void sendLine(const QByteArray &line) { sendRaw(line + '\n'); }
    void sendRaw(const QByteArray &bytes);

    // The next line of standard output, without its line feed; nothing within the time-out.
    std::optional<QByteArray> nextLine();
    // The next reply as a JSON object; an empty object when none came or it was no JSON object.
    QJsonObject nextReply();
    QJsonObject request(const QJsonObject &message);
    // The result of a tools/call of the tool with these arguments.
    QJsonObject callTool(const QString &name, const QJsonObject &arguments = {});

    // Closes standard input and waits for the end; true when the process ended by itself.
    bool closeInputAndWait();
    bool waitForExit();
    QProcess &process() { return m_process; }
    QByteArray remainingOutput() { return m_process.readAllStandardOutput(); }
    QByteArray errorOutput() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    int m_nextId = 1;
};
