#pragma once

#include "ConnectionDocument.h"
#include "LocalizedError.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

class JsonReader;

// One entry of the setlist: a whole document with its title and, when it has one, its file.
struct ConfigurationSlot {
    QUuid id = QUuid::createUuid();
    QString title;
    std::optional<QString> filePath;
    ConnectionDocument document;

    // Strict for "id", "title" and "document".
    static ConfigurationSlot read(JsonReader &reader);
    static Result<ConfigurationSlot> fromJson(const QJsonValue &json);
    Result<QJsonObject> toJson() const;

    bool operator==(const ConfigurationSlot &) const = default;
};
