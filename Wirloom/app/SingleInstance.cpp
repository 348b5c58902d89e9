/*
 * Passes a later launch's file paths to the run already listening on a local socket. The launch
 * calls handOver(), which frames the paths with message() and waits for the answer. On the other
 * side, listen() opens the socket, accept() wires up each connection, and read() collects one
 * framed message, answers and emits the paths. Call handOver() before listen(), since listen()
 * clears whatever socket file is at the path.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace {
constexpr qsizetype headerBytes = 4;
const QByteArray answer = QByteArrayLiteral("OK\n");
// A launch that connects and then says nothing is dropped after this long.
constexpr int silentLaunchTimeoutMs = 5000;

// The length counts the body alone: for the single path "/a" the body is ["/a"], 6 bytes, so the
// header is 00 00 00 06 and the message 10 bytes.
QByteArray message(const QStringList &paths)
{
    const QByteArray body
        = QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact);
    QByteArray header(headerBytes, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), header.data());
    return header + body;
}

// Text that is not a JSON array gives an empty list. An entry that is not a string becomes an
// empty path, which is not absolute and is skipped.
QStringList absolutePaths(const QByteArray &body)
{
    QStringList paths;
    for (const QJsonValue &value : QJsonDocument::fromJson(body).array()) {
        const QString path = value.toString();
        if (QDir::isAbsolutePath(path))
            paths.append(path);
    }
    return paths;
}
} // namespace

QString SingleInstance::socketPath(const QString &runtimeFolder)
{
    const QString folder = runtimeFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        : runtimeFolder;
    return QDir(folder).filePath(QStringLiteral(WIRLOOM_APPLICATION_ID ".instance"));
}

SingleInstance::Handover SingleInstance::handOver(
    const QString &socketPath, const QStringList &paths, int timeoutMs)
{
    // One deadline covers connecting and answering together, so the caller waits about timeoutMs
    // in total, not per step.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return Handover::noInstance;
    const QByteArray bytes = message(paths);
    // The instance would drop it: say so rather than start a second router beside it.
    if (bytes.size() - headerBytes > maximumMessageBytes)
        return Handover::tooLarge;
    socket.write(bytes);
    QByteArray received;
    // The answer may arrive in pieces, so reading goes on until the newline, the deadline or a
    // failed wait.
    while (!received.endsWith('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        received += socket.readAll();
    }
    return received == answer ? Handover::taken : Handover::noInstance;
}

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so the next launch does not wait for an answer.
    if (m_server)
        m_server->close();
}

bool SingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // The option takes effect when the socket is created, so it has to be set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return false;
    QFile::setPermissions(m_socketPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // The socket is the timer's context, so the timer goes with a socket deleted earlier.
        QTimer::singleShot(silentLaunchTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    // readyRead can come with part of a message. The header is only peeked at, so each later call
    // finds it in place and checks again from the start.
    if (socket->bytesAvailable() < headerBytes)
        return;
    const quint32 length = qFromBigEndian<quint32>(socket->peek(headerBytes).constData());
    if (length > maximumMessageBytes) {
        socket->abort();
        return;
    }
    // With a length of 6, nothing is consumed until 10 bytes have arrived.
    if (socket->bytesAvailable() < headerBytes + static_cast<qint64>(length))
        return;
    socket->skip(headerBytes);
    const QStringList paths = absolutePaths(socket->read(length));
    socket->write(answer);
    // Closes only after the pending answer has been written out.
    socket->disconnectFromServer();
    emit filesReceived(paths);
}
