#pragma once

// The built program on a show file, with every port private, and liblo's oscdump as the target
// that receives what it routes.
#include "model/ConnectionDocument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <functional>

inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void runEventLoopFor(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

inline OSCTarget sinkTarget(quint16 port)
{
    OSCTarget target;
    target.index = 1;
    target.name = QStringLiteral("Sink");
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    return target;
}

class WirloomRun {
public:
    ~WirloomRun()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Writes the document as the show file and starts the program on it; true once it listens
    // (within `timeoutMs`: a crowded JACK server slows the start of its audio input).
    bool start(const ConnectionDocument &document, const QProcessEnvironment &extra = {},
        int timeoutMs = 10000)
    {
        const auto text = document.toJsonText();
        if (!m_directory.isValid() || !text)
            return false;
        const QString path = m_directory.filePath(QStringLiteral("show.wirloom"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.value()) != text.value().size())
            return false;
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WIRLOOM_API_PORT"), QStringLiteral("0"));
        environment.insert(QStringLiteral("WIRLOOM_OSC_IN_PORT"), QStringLiteral("0"));
        environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(WIRLOOM_APP_PATH), { path });
        static const QRegularExpression listening(QStringLiteral(R"(routing UDP (\d+))"));
        return waitUntil(
                   [&] {
                       m_output += m_process.readAllStandardOutput();
                       return listening.match(QString::fromUtf8(m_output)).hasMatch()
                           || m_process.state() == QProcess::NotRunning;
                   },
                   timeoutMs)
            && m_process.state() == QProcess::Running;
    }

private:
    QTemporaryDir m_directory;
    QProcess m_process;
    QByteArray m_output;
};

// oscdump on a private port: one line per message, "<time> <address> <types> <values>".
class OscDump {
public:
    struct Line {
        QString address;
        QString types;
        QList<double> values;
    };

    OscDump()
        : m_port(freeUdpPort())
    {
        m_process.start(
            QStringLiteral("oscdump"), { QStringLiteral("-L"), QString::number(m_port) });
        m_process.waitForStarted(5000);
    }
    ~OscDump()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    static bool isInstalled() { return !QStandardPaths::findExecutable("oscdump").isEmpty(); }
    quint16 port() const { return m_port; }

    QList<Line> lines(const QString &address = QString())
    {
        m_buffer += m_process.readAllStandardOutput();
        QList<Line> parsed;
        for (const QString &text :
            QString::fromUtf8(m_buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 3 || (!address.isEmpty() && fields.at(1) != address))
                continue;
            Line line { fields.at(1), fields.at(2), {} };
            for (const QString &value : fields.mid(3))
                line.values.append(value.toDouble());
            parsed.append(line);
        }
        return parsed;
    }

    // The last value received on each address so far; reads only what arrived since last time.
    const QHash<QString, double> &latest()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_buffer.indexOf('\n', m_latestParsed)) >= 0) {
            const QStringList fields
                = QString::fromUtf8(m_buffer.mid(m_latestParsed, end - m_latestParsed))
                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 4)
                m_latest.insert(fields.at(1), fields.at(3).toDouble());
            m_latestParsed = end + 1;
        }
        return m_latest;
    }

private:
    quint16 m_port;
    QProcess m_process;
    QByteArray m_buffer;
    qsizetype m_latestParsed = 0;
    QHash<QString, double> m_latest;
};
