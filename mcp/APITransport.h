#pragma once

#include "APIResponse.h"
#include "ProxyError.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

using APIOutcome = std::variant<APIResponse, ProxyError>;

// One synchronous request on the Wirloom API: method, path (with its query) and an optional JSON
// body. Injected into the server so that it can be driven without a network.
using APITransport = std::function<APIOutcome(
    const QString &method, const QString &path, const std::optional<QByteArray> &body)>;
