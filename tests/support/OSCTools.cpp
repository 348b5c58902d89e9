#include "OSCTools.h"

#include "EventLoopWait.h"
#include "LocalPorts.h"

#include <QFile>
#include <QHostAddress>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {
// oscdump binds its port some time after it starts: the constructor sends this message until
// oscdump prints it, and the lines read afterwards leave it out.
const QString readinessAddress = QStringLiteral("/oscdump-listening");

QByteArray readinessMessage()
{
    // The address padded to four bytes, then the empty type tag string ",".
    QByteArray message = readinessAddress.toLatin1();
    message.append(4 - message.size() % 4, '\0');
    return message + QByteArray(",\0\0\0", 4);
}
} // namespace

int oscsend(quint16 port, const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("oscsend"),
        QStringList { QStringLiteral("127.0.0.1"), QString::number(port) } + arguments);
}

OSCDump::OSCDump(quint16 port)
    : m_port(port != 0 ? port : freeUdpPort())
{
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("oscdump.txt")));
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("oscdump"), { QStringLiteral("-L"), QString::number(m_port) });
    QUdpSocket probe;
    const bool listening = waitUntil([&] {
        probe.writeDatagram(readinessMessage(), QHostAddress::LocalHost, m_port);
        runEventLoopFor(20);
        return m_process.state() == QProcess::NotRunning || printed().contains(readinessAddress);
    }) && m_process.state() == QProcess::Running;
    // A missing oscdump is for the test to skip on; one that runs but never listens is a fault.
    if (!listening && m_process.error() != QProcess::FailedToStart)
        ADD_FAILURE() << "oscdump is not listening on UDP port " << m_port;
}

OSCDump::~OSCDump()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString OSCDump::printed() const
{
    QFile file(m_folder.filePath(QStringLiteral("oscdump.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList OSCDump::printedLines() const
{
    QStringList lines = printed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString &line) { return line.contains(readinessAddress); });
    return lines;
}

// A printed line is "<time tag> <address> <types> <arguments...>".
QList<OSCDump::Line> OSCDump::lines(const QString &address) const
{
    QList<Line> parsed;
    for (const QString &text : printedLines()) {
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

bool OSCDump::waitForLine(const QString &text, int timeoutMs) const
{
    return waitUntil([&] { return !printedLines().filter(text).isEmpty(); }, timeoutMs);
}

const QHash<QString, double> &OSCDump::latest()
{
    QFile file(m_folder.filePath(QStringLiteral("oscdump.txt")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_latestReadUpTo))
        return m_latest;
    // Whole lines only: the last one may still be being written.
    const QByteArray printedSince = file.readAll();
    const qsizetype wholeLines = printedSince.lastIndexOf('\n') + 1;
    m_latestReadUpTo += wholeLines;
    for (const QString &line : QString::fromUtf8(printedSince.left(wholeLines))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 4 && fields.at(1) != readinessAddress)
            m_latest.insert(fields.at(1), fields.at(3).toDouble());
    }
    return m_latest;
}
