#pragma once

#include "APITransport.h"

#include <QString>

// The transport of the proxy: each call is one HTTP request to the base URL joined with the path,
// bounded by the time-out. No answer at all fails with ProxyError::unreachable; a base and path
// that do not form a valid http URL fail with ProxyError::badArguments and send nothing.
APITransport httpTransport(const QString &base, double timeoutSeconds);
