#pragma once

#include "protocols/osc/OSCCodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <optional>
#include <string>

// Shared by the in-process and the end-to-end OSCQuery tests: a stage application of the test's
// own, announced on the loopback-only mDNS responder with avahi-publish (never a responder of
// its own, so that nothing leaves the machine).

// Why the loopback mDNS responder cannot serve the test, or nothing when it can.
inline std::optional<std::string> avahiMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("avahi-publish")).isEmpty())
        return "avahi-publish is not installed";
    QProcess check;
    check.start(QStringLiteral("avahi-daemon"), { QStringLiteral("--check") });
    if (!check.waitForFinished(5000) || check.exitStatus() != QProcess::NormalExit
        || check.exitCode() != 0)
        return "avahi-daemon is not running (scripts/test-services.sh start)";
    return std::nullopt;
}

// A stage application speaking OSCQuery on 127.0.0.1: its host information names it and its OSC
// port but no OSC address, its namespace holds one writable float, and it keeps every OSC
// datagram it receives. Served from the test's own event loop.
class StageOSCQueryServer : public QObject {
public:
    explicit StageOSCQueryServer(QString name)
        : m_name(std::move(name))
    {
        connect(&m_http, &QTcpServer::newConnection, this, &StageOSCQueryServer::accept);
    }

    bool listen()
    {
        return m_http.listen(QHostAddress::LocalHost, 0) && m_osc.bind(QHostAddress::LocalHost, 0);
    }
    quint16 httpPort() const { return m_http.serverPort(); }

    // The messages of every datagram received so far, and how many datagrams there were.
    const QList<OSCCodec::Message> &received()
    {
        while (m_osc.hasPendingDatagrams()) {
            m_received.append(OSCCodec::decode(m_osc.receiveDatagram().data()));
            ++m_datagramCount;
        }
        return m_received;
    }
    int datagramCount()
    {
        received();
        return m_datagramCount;
    }

private:
    QByteArray hostInfo() const
    {
        return QJsonDocument(QJsonObject { { "NAME", m_name }, { "OSC_PORT", m_osc.localPort() },
                                 { "OSC_TRANSPORT", "UDP" } })
            .toJson(QJsonDocument::Compact);
    }

    static QByteArray namespaceJSON()
    {
        const QJsonObject opacity { { "FULL_PATH", "/layer/opacity" }, { "TYPE", "f" },
            { "ACCESS", 3 },
            { "RANGE", QJsonArray { QJsonObject { { "MIN", 0 }, { "MAX", 10 } } } },
            { "DESCRIPTION", "Layer opacity" } };
        const QJsonObject layer { { "FULL_PATH", "/layer" },
            { "CONTENTS", QJsonObject { { "opacity", opacity } } } };
        return QJsonDocument(QJsonObject { { "FULL_PATH", "/" },
                                 { "CONTENTS", QJsonObject { { "layer", layer } } } })
            .toJson(QJsonDocument::Compact);
    }

    void accept()
    {
        while (QTcpSocket *socket = m_http.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
        m_buffers.remove(socket);
        const QByteArray body = requestLine.contains("HOST_INFO") ? hostInfo() : namespaceJSON();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QString m_name;
    QTcpServer m_http;
    QUdpSocket m_osc;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<OSCCodec::Message> m_received;
    int m_datagramCount = 0;
};

// avahi-publish announcing one "_oscjson._tcp" service for as long as it runs.
class Announcement {
public:
    Announcement(const QString &serviceName, quint16 port)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("avahi-publish"),
            { QStringLiteral("-s"), serviceName, QStringLiteral("_oscjson._tcp"),
                QString::number(port) });
    }
    ~Announcement() { withdraw(); }

    // Until the responder has registered the service (name conflicts are probed first).
    bool waitUntilEstablished()
    {
        const QDeadlineTimer deadline(10000);
        while (!m_output.contains("Established") && m_process.state() != QProcess::NotRunning
            && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_process.waitForReadyRead(20);
            m_output += m_process.readAll();
        }
        return m_output.contains("Established") && m_process.state() == QProcess::Running;
    }
    void withdraw()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};
