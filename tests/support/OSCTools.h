#pragma once

// liblo's command-line tools as independent OSC peers: oscsend as a sender, oscdump as a
// receiver.
//
//   oscsend(port, { "/in", "f", "0.5" })   sends one message to 127.0.0.1:port; oscsend's status
//
//   OSCDump dump;                          oscdump on a free port (or OSCDump dump(port))
//   target.port = dump.port();             listening once constructed (a test failure if it
//                                          runs and does not listen)
//   dump.waitForLine("/out f 5.0")         true once a printed line holds the text ("5.000000")
//   dump.lines("/out")                     the messages to /out so far, parsed: types, numbers
//   dump.latest()                          the last number sent to each address so far; reads
//                                          only what was printed since the last call
//
// Each oscsend is a process start (a few milliseconds): for functional tests, not for load.
// oscdump prints into a file, so a test that stops turning the event loop loses nothing.
#include <QHash>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

int oscsend(quint16 port, const QStringList &arguments);

class OSCDump {
public:
    struct Line {
        QString address;
        QString types;
        QList<double> values; // strings and other non-numbers read as 0
    };

    explicit OSCDump(quint16 port = 0);
    ~OSCDump();
    OSCDump(const OSCDump &) = delete;
    OSCDump &operator=(const OSCDump &) = delete;

    quint16 port() const { return m_port; }
    QList<Line> lines(const QString &address = {}) const;
    bool waitForLine(const QString &text, int timeoutMs = 10000) const;
    const QHash<QString, double> &latest();

private:
    QString printed() const;
    QStringList printedLines() const;

    quint16 m_port;
    QTemporaryDir m_folder;
    QProcess m_process;
    qint64 m_latestReadUpTo = 0;
    QHash<QString, double> m_latest;
};
