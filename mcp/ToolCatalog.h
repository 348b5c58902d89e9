#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The ten tools of the proxy, as "tools/list" returns them and in that order. Built once, on
// first use. It is also the only list of names that "tools/call" accepts.
const QJsonArray &wirloomToolDefinitions();

bool isWirloomTool(const QString &name);

// The one API request a tool call makes, and whether its answer is an image.
struct ToolRequest {
    QString method;
    QString path;
    std::optional<QByteArray> body;
    bool expectsImage = false;

    bool operator==(const ToolRequest &) const = default;
};

inline const QString snapshotCaption = QStringLiteral("Snapshot of the Wirloom window.");

// The request for a catalog tool. Arguments are not checked: POST bodies carry them unchanged,
// and the application rejects what it cannot use.
ToolRequest toolRequest(const QString &name, const QJsonObject &arguments);
