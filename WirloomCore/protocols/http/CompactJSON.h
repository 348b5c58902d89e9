#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

// The one JSON form the system writes for its API and its OSCQuery answers: UTF-8 without
// blanks or line breaks, the keys of every object sorted, "/" never escaped, non-finite
// numbers written as null.
namespace CompactJSON {
// Nothing when the value has no JSON form (an undefined value).
std::optional<QByteArray> write(const QJsonValue &value);
} // namespace CompactJSON
