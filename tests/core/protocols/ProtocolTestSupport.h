#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>
#include <bit>
#include <functional>

namespace ProtocolTest {

// Polls the event loop until the condition holds or the generous time-out passes.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for a while, for checks that something does not happen.
inline void runEventsFor(int milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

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
