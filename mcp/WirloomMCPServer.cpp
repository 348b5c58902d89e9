/*
 * Answers JSON-RPC requests that arrive one per line on standard input and passes tool calls on to
 * the Wirloom API. run() reads a line, handle() parses it, dispatch() picks the reply by method
 * and encode() makes it one line again. A tool call goes through toolsCallReply() to callTool(),
 * which sends the request over the injected transport and shapes the answer. Each line is finished
 * before the next is read, so replies keep the order of the requests.
 */
#include "WirloomMCPServer.h"

#include "StdioLines.h"
#include "ToolCatalog.h"
#include "ToolResults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <unistd.h>

namespace {

const QString instructions = QStringLiteral(
    "Controls Wirloom (MIDI & OSC to OSC/OSCQuery routing engine, replacing OSCulator and "
    "Millumin interactions). Use wirloom_state or wirloom_presets to inspect configurations and "
    "snapshots; trigger presets with wirloom_recall_preset; switch configurations with "
    "wirloom_switch_config; browse OSCQuery parameters with wirloom_oscquery; inspect visually "
    "with wirloom_snapshot.");

// The newest first: an unknown requested version is answered with the newest we speak.
const QStringList supportedProtocolVersions { "2025-11-25", "2025-06-18", "2024-11-05" };
const QString versionWithoutRequest = QStringLiteral("2024-11-05");

QJsonObject successReply(const QJsonValue &id, const QJsonObject &result)
{
    return QJsonObject { { "jsonrpc", "2.0" }, { "id", id }, { "result", result } };
}

QJsonObject errorReply(const QJsonValue &id, int code, const QString &message)
{
    return QJsonObject { { "jsonrpc", "2.0" }, { "id", id },
        { "error", QJsonObject { { "code", code }, { "message", message } } } };
}

// "2025-06-18" is echoed, the unknown "2099-01-01" gives "2025-11-25", and a version that is
// missing or not a string gives "2024-11-05".
QString negotiatedProtocolVersion(const QJsonValue &requested)
{
    if (!requested.isString())
        return versionWithoutRequest;
    const QString version = requested.toString();
    return supportedProtocolVersions.contains(version) ? version
                                                       : supportedProtocolVersions.first();
}

// The line as a JSON object, or nothing when it is not valid UTF-8, not JSON or not an object.
std::optional<QJsonObject> parseObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

WirloomMCPServer::WirloomMCPServer(APITransport transport, QString version)
    : m_transport(std::move(transport))
    , m_version(std::move(version))
{
}

void WirloomMCPServer::run()
{
    StdioLines stdio(STDIN_FILENO, STDOUT_FILENO);
    while (const auto line = stdio.readLine()) {
        // A line too long has lost its text and with it any id, so it gets the same reply as
        // unreadable JSON.
        const auto reply = line->tooLong ? parseErrorReply() : handle(line->text);
        if (reply && !stdio.writeLine(*reply))
            return;
    }
}

std::optional<QByteArray> WirloomMCPServer::handle(const QByteArray &line) const
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // fromUtf8() has already replaced invalid bytes in the text, so validity is checked on the raw
    // line; otherwise damaged input could still parse as JSON.
    const auto message = line.isValidUtf8() ? parseObject(text) : std::nullopt;
    if (!message)
        return parseErrorReply();
    const QJsonValue method = message->value("method");
    // A message without an id is a notification, which JSON-RPC leaves unanswered; one without a
    // method is dropped too. An id of null counts as present and gets a reply.
    if (!method.isString() || !message->contains("id"))
        return std::nullopt;
    // Missing params, or params that are not an object, become an empty object, so later lookups
    // find nothing rather than fail.
    const QJsonObject params = message->value("params").toObject();
    return encode(dispatch(method.toString(), message->value("id"), params));
}

QJsonObject WirloomMCPServer::dispatch(
    const QString &method, const QJsonValue &id, const QJsonObject &params) const
{
    if (method == "initialize")
        return successReply(id, initializeResult(params));
    if (method == "ping")
        return successReply(id, {});
    if (method == "tools/list")
        return successReply(id, { { "tools", wirloomToolDefinitions() } });
    if (method == "tools/call")
        return toolsCallReply(id, params);
    return errorReply(id, -32601, QStringLiteral("method not found: ") + method);
}

QJsonObject WirloomMCPServer::initializeResult(const QJsonObject &params) const
{
    return QJsonObject {
        { "protocolVersion", negotiatedProtocolVersion(params.value("protocolVersion")) },
        { "capabilities", QJsonObject { { "tools", QJsonObject {} } } },
        { "serverInfo", QJsonObject { { "name", "wirloom" }, { "version", m_version } } },
        { "instructions", instructions },
    };
}

QJsonObject WirloomMCPServer::toolsCallReply(const QJsonValue &id, const QJsonObject &params) const
{
    const QString name = params.value("name").toString();
    // This check must precede callTool(), because toolRequest() would turn an unknown name into a
    // snapshot request.
    if (!isWirloomTool(name))
        return errorReply(id, -32602, QStringLiteral("unknown tool: ") + name);
    const auto outcome = callTool(name, params.value("arguments").toObject());
    // A failed call is still a successful JSON-RPC reply, with the failure told inside its result;
    // an error reply is kept for an unknown tool name.
    if (const auto *failure = std::get_if<ProxyError>(&outcome))
        return successReply(id, errorResult(failure->description()));
    return successReply(id, std::get<QJsonObject>(outcome));
}

std::variant<QJsonObject, ProxyError> WirloomMCPServer::callTool(
    const QString &name, const QJsonObject &arguments) const
{
    const ToolRequest request = toolRequest(name, arguments);
    const APIOutcome outcome = m_transport(request.method, request.path, request.body);
    if (const auto *failure = std::get_if<ProxyError>(&outcome))
        return *failure;
    const auto &response = std::get<APIResponse>(outcome);
    return request.expectsImage ? imageResult(response, snapshotCaption) : textResult(response);
}

QByteArray WirloomMCPServer::parseErrorReply()
{
    // The id is null because none could be read from the line.
    return encode(errorReply(QJsonValue::Null, -32700, QStringLiteral("parse error")));
}

QByteArray WirloomMCPServer::encode(const QJsonObject &object)
{
    // The compact form holds no raw line feed, since those inside strings are escaped. That
    // matters because a line feed marks the end of a reply.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
