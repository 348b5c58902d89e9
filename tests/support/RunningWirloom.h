#pragma once

// The built Wirloom run as a router, the way a stage user starts it (`Wirloom show.wirloom ...`),
// with the ports it reports on its first line read back.
//
//   RunningWirloom wirloom;
//   const QString show = wirloom.writeFile("show.wirloom", document.toJsonText().value());
//   ASSERT_TRUE(wirloom.start({ show }));     // false if it ends or says nothing within 20 s
//   ... wirloom.routingPort, wirloom.controlPort, wirloom.httpPort ...
//   EXPECT_TRUE(wirloom.stop());              // SIGTERM; true if it ended by itself with status 0
//
// Each run has a private folder: its working folder, where writeFile puts files, and its home
// and settings folder, so a run never touches the user's settings. Its standard output and error
// go to files there (read them with standardOutput() and standardError()): a test that stops
// turning the event loop never blocks the program on a full pipe. A test that fails gets the
// program's standard error printed.
//
// The environment is the caller's with WIRLOOM_API_PORT and WIRLOOM_OSC_IN_PORT at 0 (the API
// and control ports chosen by the system; the routing port is the show's),
// JACK_NO_START_SERVER=1, TAMSEL_LANG=en and a private XDG_RUNTIME_DIR (the run's single-instance
// socket is its own); `extra` is applied over it. Under ctest, the folders
// that need no JACK already point JACK_DEFAULT_SERVER at a server that does not exist.
//
// The destructor stops a program still running: SIGTERM, then SIGKILL after 5 s.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

class RunningWirloom {
public:
    // `program` is the built Wirloom unless a test runs a stand-in that prints the same line.
    explicit RunningWirloom(const QString &program = QStringLiteral(WIRLOOM_APP_PATH));
    ~RunningWirloom();
    RunningWirloom(const RunningWirloom &) = delete;
    RunningWirloom &operator=(const RunningWirloom &) = delete;

    // Writes a file into the private folder and gives its path.
    QString writeFile(const QString &name, const QByteArray &contents);
    bool start(const QStringList &arguments, const QProcessEnvironment &extra = {});
    bool stop(int timeoutMs = 10000);

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString folder() const { return m_folder.path(); }
    // The XDG_RUNTIME_DIR of the run: give it to a second launch that should find this one.
    QString runtimeFolder() const;
    QByteArray standardOutput() const;
    QByteArray standardError() const;
    QProcess &process() { return m_process; }

    // The ports of "Wirloom listening: routing UDP R, control UDP C, HTTP 127.0.0.1:H".
    quint16 routingPort = 0;
    quint16 controlPort = 0;
    quint16 httpPort = 0;

private:
    bool readPorts();

    QString m_program;
    QTemporaryDir m_folder;
    QProcess m_process;
};
