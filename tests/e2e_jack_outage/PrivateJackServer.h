#pragma once

// A JACK server of the test's own, on the dummy driver: these tests pause, stop and restart their
// server, which they must never do to the shared one. Its clients reach it through the
// environment() it gives (JACK_DEFAULT_SERVER), in this process as in the programs it starts.
//
//   PrivateJackServer server;
//   ASSERT_TRUE(server.start());        // false if jack_lsp does not see it within 10 s
//   server.pause(); server.resume();    // SIGSTOP, SIGCONT: every client call hangs meanwhile
//   server.stop();                      // SIGTERM, as `killall jackd`; start() brings it back
//
// The destructor stops a server still running. Servers are never killed outright: one that
// ends without unregistering keeps one of the few server slots JACK has on the machine for good.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class PrivateJackServer {
public:
    PrivateJackServer();
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer &) = delete;
    PrivateJackServer &operator=(const PrivateJackServer &) = delete;

    bool start();
    void pause();
    void resume();
    void stop();

    // The ports it lists; ask only while it is not paused (jack_lsp would hang).
    QStringList ports() const;
    bool isPaused() const { return m_paused; }
    QProcessEnvironment environment() const;
    // Points this process's own JACK clients at the server.
    void useInThisProcess() const;

    const QString name;

private:
    QProcess m_process;
    bool m_paused = false;
};

// A program started as a JACK client of the server (jack_metro and the like), killed with the
// object.
class JackClientProgram {
public:
    JackClientProgram(
        const PrivateJackServer &server, const QString &program, const QStringList &arguments);
    ~JackClientProgram();
    JackClientProgram(const JackClientProgram &) = delete;
    JackClientProgram &operator=(const JackClientProgram &) = delete;

private:
    QProcess m_process;
};
