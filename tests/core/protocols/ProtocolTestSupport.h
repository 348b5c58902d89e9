#pragma once

#include "EventLoopWait.h"

#include <QByteArray>
#include <QtEndian>
#include <bit>

namespace ProtocolTest {

// "2F 61 00 00" -> bytes.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QByteArray padded(const QByteArray &text)
{
    QByteArray bytes = text;
    bytes.append('\0');
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
    return bytes;
}

inline QByteArray be32(quint32 word)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(word, bytes.data());
    return bytes;
}

inline QByteArray beFloat(float number)
{
    return be32(std::bit_cast<quint32>(number));
}

inline QByteArray beDouble(double number)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(std::bit_cast<quint64>(number), bytes.data());
    return bytes;
}

// An OSC message with the given raw type tags and argument bytes.
inline QByteArray message(
    const QByteArray &address, const QByteArray &tags, const QByteArray &data = {})
{
    return padded(address) + padded(tags) + data;
}

// A bundle holding the given elements, each prefixed with its size.
inline QByteArray bundle(const QList<QByteArray> &elements)
{
    QByteArray bytes = QByteArray("#bundle", 8) + QByteArray(8, '\1');
    for (const QByteArray &element : elements)
        bytes += be32(static_cast<quint32>(element.size())) + element;
    return bytes;
}

} // namespace ProtocolTest
