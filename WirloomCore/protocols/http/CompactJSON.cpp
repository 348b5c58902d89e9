#include "protocols/http/CompactJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CompactJSON {
std::optional<QByteArray> write(const QJsonValue &value)
{
    // Qt's writer sorts object keys, leaves "/" alone and writes non-finite numbers as null.
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return std::nullopt;
    // A bare scalar: write it inside an array and take the brackets off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace CompactJSON
