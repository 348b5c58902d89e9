#pragma once

// What the API end-to-end tests share: show documents to start Wirloom on, and curl as an
// independent HTTP client.
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "LocalPorts.h"
#include "OSCTools.h"
#include "RunningWirloom.h"
#include "model/ConnectionDocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace e2e {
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
    for (qsizetype index = 0; index < sources.size(); ++index) {
        ConnectionRoute route;
        route.source
            = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, sources.at(index));
        route.label = index == 0 ? QStringLiteral("Lead #drums") : QStringLiteral("#fx");
        ConnectionDestination destination;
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

struct HTTPAnswer {
    int status = 0;
    QByteArray body;
    // The status line and headers, each line ending in CR LF.
    QByteArray headers;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One request with curl, an independent client.
inline HTTPAnswer curl(quint16 port, const QString &method, const QString &path,
    const QByteArray &body = {}, const QStringList &headers = {})
{
    QStringList arguments { QStringLiteral("-s"), QStringLiteral("-g"), QStringLiteral("-D"),
        QStringLiteral("-"), QStringLiteral("-X"), method, QStringLiteral("-w"),
        QStringLiteral("\n%{http_code}") };
    for (const QString &header : headers)
        arguments << QStringLiteral("-H") << header;
    if (!body.isNull())
        arguments << QStringLiteral("--data-binary") << QStringLiteral("@-");
    arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    process.write(body);
    process.closeWriteChannel();
    process.waitForFinished(15000);
    QByteArray output = process.readAllStandardOutput();
    // -D - writes the head first: it ends at the first empty line.
    const qsizetype headEnd = output.indexOf("\r\n\r\n");
    const QByteArray head = headEnd < 0 ? QByteArray() : output.left(headEnd + 2);
    output.remove(0, headEnd < 0 ? 0 : headEnd + 4);
    const qsizetype split = output.lastIndexOf('\n');
    return { output.mid(split + 1).toInt(), output.left(split), head };
}
// Writes each document as NAME.wirloom in the run's folder and starts Wirloom on them all, with
// the first one active. No MIDI here: a JACK server name nobody runs keeps the shared JACK server
// out of the way. `extra` adds to the environment.
inline bool startOn(RunningWirloom &wirloom, const QList<ConnectionDocument> &documents,
    const QProcessEnvironment &extra = {})
{
    QStringList paths;
    for (const ConnectionDocument &document : documents)
        paths.append(wirloom.writeFile(
            document.name + QStringLiteral(".wirloom"), document.toJsonText().value()));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QStringLiteral("wirloom-api-tests"));
    environment.insert(extra);
    if (!wirloom.start(paths, environment) || wirloom.httpPort == 0)
        return false;
    if (documents.size() < 2)
        return true;
    // Each later file of a window run joins the setlist and is switched to: back to the first.
    if (curl(wirloom.httpPort, "POST", "/v1/config", R"({"config":"1"})").status != 200)
        return false;
    const QJsonObject state = curl(wirloom.httpPort, "GET", "/v1/state").json();
    wirloom.routingPort
        = static_cast<quint16>(state.value(QStringLiteral("routingOSCPort")).toInt());
    return wirloom.routingPort != 0;
}
} // namespace e2e
