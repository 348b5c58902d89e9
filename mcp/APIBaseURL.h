#pragma once

#include <QProcessEnvironment>
#include <QString>

inline constexpr qint64 defaultAPIPort = 17970;

// "http://127.0.0.1:" and the port from WIRLOOM_API_PORT (17970 when it does not read as a
// decimal integer). The port is not range-checked: the transport refuses what is no valid URL.
QString apiBaseURL(const QProcessEnvironment &environment);
