/*
 * Builds the API's loopback base URL from WIRLOOM_API_PORT, using defaultAPIPort when that is
 * unset or not a plain decimal integer.
 */
#include "APIBaseURL.h"

#include <QRegularExpression>

namespace {

qint64 portFromText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return defaultAPIPort;
    bool ok = false;
    const qint64 port = text.toLongLong(&ok, 10);
    // A number too big for 64 bits matches the pattern but fails conversion, so it also gets the
    // default.
    return ok ? port : defaultAPIPort;
}

} // namespace

QString apiBaseURL(const QProcessEnvironment &environment)
{
    const qint64 port = portFromText(environment.value(QStringLiteral("WIRLOOM_API_PORT")));
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}
