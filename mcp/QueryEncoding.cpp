/*
 * Converts to UTF-8 before encoding, so "é" becomes %C3%A9 and a space %20.
 */
#include "QueryEncoding.h"

#include <QByteArray>

QString percentEncodeQueryValue(const QString &value)
{
    static const QByteArray kept = QByteArrayLiteral("!$'()*+,-./:;=?@_~");
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(kept));
}
