/*
 * Runs the program as a child process and lets a test drive it from outside over loopback. A test
 * builds documents with showDocument, hands them to start, and then talks to the ports that start
 * reads from the program's standard output. The curl and oscsend helpers block until their tool
 * ends or a time limit passes, whereas OscDump keeps its tool running and gathers output for the
 * test to poll. Destroying a RunningWirloom or an OscDump kills its process, so both must live as
 * long as the exchange.
 */
#pragma once

// The built Wirloom started on a show file with private ports, and the outside tools that talk
// to it: curl for HTTP, liblo's oscsend and oscdump for OSC.
#include "model/ConnectionDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>

namespace e2e {
// The condition is tried before any waiting, so one that already holds returns at once. Time is
// checked only between tries: a condition that itself blocks, such as one calling curl, can
// overrun the limit.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Qt delivers process output and socket data through the event loop; without this call a
        // condition reading them might never see anything new.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose. The probe closes on return so that the program can bind the
    // port, which means the number is not reserved meanwhile. A failed bind yields 0.
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

inline bool haveTools(std::initializer_list<const char *> tools)
{
    for (const char *tool : tools) {
        // An empty result means the tool is not on the PATH.
        if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
            return false;
    }
    return true;
}

// One route per entry: an OSC source sending "/out" + its index, 0…1 mapped to 0…10, to the
// sink. Every route has a memo, so that no empty key finds one by chance.
inline ConnectionDocument showDocument(
    const QString &name, quint16 routingPort, quint16 sinkPort, const QStringList &sources)
{
    ConnectionDocument document;
    document.name = name;
    document.oscInputPort = routingPort;
    OSCTarget sink;
    sink.index = 1;
    sink.name = QStringLiteral("Sink");
    sink.host = QStringLiteral("127.0.0.1");
    sink.port = sinkPort;
    document.targets = { sink };
    // Numbering starts at 1: the second source sends to "/out2" with "memo2", and an input of 0.5
    // maps to 5. An empty source list leaves a show with its sink and no routes.
    for (qsizetype index = 0; index < sources.size(); ++index) {
        ConnectionRoute route;
        route.source
            = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, sources.at(index));
        route.label = index == 0 ? QStringLiteral("Lead #drums") : QStringLiteral("#fx");
        ConnectionDestination destination;
        // Destinations refer to their target by id, so this must be the id of the sink stored in
        // the document.
        destination.targetID = sink.id;
        destination.address = QStringLiteral("/out%1").arg(index + 1);
        destination.memo = QStringLiteral("memo%1").arg(index + 1);
        destination.inMax = 1;
        destination.outMax = 10;
        route.destinations = { destination };
        route.sendRateHz = SendFrequencyHz::hz240;
        document.routes.append(route);
    }
    return document;
}

class RunningWirloom {
public:
    // Writes the documents into a private folder and starts Wirloom on them; `extra` adds to
    // its environment.
    bool start(const QList<ConnectionDocument> &documents, const QProcessEnvironment &extra = {})
    {
        QStringList paths;
        for (const ConnectionDocument &document : documents) {
            // The document's name becomes the file name, so names must differ within one call or
            // the later document overwrites the earlier.
            const QString path = m_folder.filePath(document.name + QStringLiteral(".wirloom"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(document.toJsonText().value());
            paths.append(path);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WIRLOOM_API_PORT", "0");
        environment.insert("WIRLOOM_OSC_IN_PORT", "0");
        environment.insert("JACK_NO_START_SERVER", "1");
        // No MIDI here: a server name nobody runs keeps the shared JACK server out of the way.
        environment.insert("JACK_DEFAULT_SERVER", "wirloom-api-tests");
        environment.insert("TAMSEL_LANG", "en");
        // Inserted last, so a caller's variable overrides any set above.
        environment.insert(extra);
        m_process.setProcessEnvironment(environment);
        // Nobody reads its diagnostics: a full pipe would block the program's threads.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(WIRLOOM_APP_PATH), paths);
        static const QRegularExpression ports(
            QStringLiteral(R"(routing UDP (\d+), control UDP (\d+), HTTP 127\.0\.0\.1:(\d+))"));
        // Output accumulates, so a line split over two reads still matches. The wait also ends
        // when the process has exited or could not start; httpPort is then still 0, which makes
        // start return false.
        return waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            const auto match = ports.match(QString::fromUtf8(m_output));
            if (!match.hasMatch())
                return m_process.state() == QProcess::NotRunning;
            routingPort = match.captured(1).toUShort();
            controlPort = match.captured(2).toUShort();
            httpPort = match.captured(3).toUShort();
            return true;
        }) && httpPort != 0;
    }
    ~RunningWirloom()
    {
        // The check covers a program that was never started or has already ended.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString folder() const { return m_folder.path(); }

    quint16 routingPort = 0;
    quint16 controlPort = 0;
    quint16 httpPort = 0;

private:
    // Members are destroyed in reverse order, so the folder with the show files is removed only
    // after the process object is gone.
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
};

struct HTTPAnswer {
    int status = 0;
    QByteArray body;
    // A body that is not a JSON object gives an empty object, so a test then reads missing fields
    // rather than an error.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One request with curl, an independent client.
inline HTTPAnswer curl(quint16 port, const QString &method, const QString &path,
    const QByteArray &body = {}, const QStringList &headers = {})
{
    // -g keeps curl from expanding brackets and braces in the path. -w prints the status on a line
    // of its own after the body.
    QStringList arguments { QStringLiteral("-s"), QStringLiteral("-g"), QStringLiteral("-X"),
        method, QStringLiteral("-w"), QStringLiteral("\n%{http_code}") };
    for (const QString &header : headers)
        arguments << QStringLiteral("-H") << header;
    // A null body sends no data at all, while an empty but non-null one still sends an empty body.
    // Reading from standard input spares the body the limits of a command line.
    if (!body.isNull())
        arguments << QStringLiteral("--data-binary") << QStringLiteral("@-");
    arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    process.write(body);
    // curl reads standard input to its end, so without this a request with a body would never be
    // sent.
    process.closeWriteChannel();
    process.waitForFinished(15000);
    const QByteArray output = process.readAllStandardOutput();
    // The last newline is the one -w added, so newlines in the body survive: "a\nb\n200" gives the
    // body "a\nb" and status 200. When curl gets no reply, the status is 0.
    const qsizetype split = output.lastIndexOf('\n');
    return { output.mid(split + 1).toInt(), output.left(split) };
}

inline int oscsend(quint16 port, const QStringList &arguments)
{
    // Blocks until the tool exits and returns its exit code, or a negative value if it could not
    // start or crashed. The arguments are the OSC address, the type tags and then the values.
    return QProcess::execute(QStringLiteral("oscsend"),
        QStringList { QStringLiteral("localhost"), QString::number(port) } + arguments);
}

// oscdump on a bare port, collecting the lines it prints.
class OscDump {
public:
    explicit OscDump(quint16 port)
    {
        // -L makes oscdump flush after every line, which it would otherwise not do when writing to
        // a pipe.
        m_process.start(QStringLiteral("oscdump"), { QStringLiteral("-L"), QString::number(port) });
        m_process.waitForStarted(5000);
    }
    ~OscDump()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QStringList lines()
    {
        // Returns everything printed since the start, not just what is new, so a test waiting for
        // another message must compare counts.
        m_buffer += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForLine(const QString &needle, int timeoutMs = 10000)
    {
        // Matches any part of a line, including lines printed before the call: "/out1" is also
        // found in "/out10".
        return waitUntil([&] { return !lines().filter(needle).isEmpty(); }, timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
};
} // namespace e2e
