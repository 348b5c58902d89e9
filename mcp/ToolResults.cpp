/*
 * Wraps API answers and failures in the shape of an MCP tool result, a content array with an error
 * flag; imageResult() falls back to textResult() so that an error message stays readable.
 */
#include "ToolResults.h"

#include <QJsonArray>

namespace {

QJsonObject textItem(const QString &text)
{
    return QJsonObject { { "type", "text" }, { "text", text } };
}

QString imageMimeType(const QString &contentType)
{
    // "image/jpeg; q=1" gives "image/jpeg", while "text/plain" or an empty type gives "image/png".
    if (!contentType.toLower().startsWith(QStringLiteral("image/")))
        return QStringLiteral("image/png");
    return contentType.section(QLatin1Char(';'), 0, 0);
}

} // namespace

QJsonObject textResult(const APIResponse &response)
{
    return QJsonObject { { "content", QJsonArray { textItem(QString::fromUtf8(response.data)) } },
        { "isError", response.status > 399 } };
}

QJsonObject imageResult(const APIResponse &response, const QString &caption)
{
    if (response.status != 200 || response.contentType.toLower().contains(QStringLiteral("json")))
        return textResult(response);
    const QJsonObject image { { "type", "image" },
        { "data", QString::fromLatin1(response.data.toBase64()) },
        { "mimeType", imageMimeType(response.contentType) } };
    // There is no "isError" here; MCP takes its absence as false.
    return QJsonObject { { "content", QJsonArray { image, textItem(caption) } } };
}

QJsonObject errorResult(const QString &text)
{
    return QJsonObject { { "content", QJsonArray { textItem(text) } }, { "isError", true } };
}
