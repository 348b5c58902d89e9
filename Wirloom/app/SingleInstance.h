#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One Wirloom window per user. The first window run listens on a local socket in the user's
// runtime folder (mode 0600); a later launch hands its files to it and ends, so that double-
// clicking a show never starts a second router fighting over the ports.
//
// A launch's message is a 4-byte big-endian length and a UTF-8 JSON array of absolute paths; the
// instance answers "OK\n" once it has taken them. A message over 64 KiB is dropped unread.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageBytes = 64 * 1024;
    // How long a launch waits for a running instance to answer before taking its place.
    static constexpr int answerTimeoutMs = 1000;

    enum class Handover { taken, noInstance, tooLarge };

    // The socket's full path in `runtimeFolder`, by default Qt's runtime location.
    static QString socketPath(const QString &runtimeFolder = {});
    // Hands `paths` to the instance listening at `socketPath`. `noInstance` when nothing answers
    // in time (no socket, a dead run's socket, a run that no longer reacts).
    static Handover handOver(
        const QString &socketPath, const QStringList &paths, int timeoutMs = answerTimeoutMs);

    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the instance: a socket left by a run that did not answer is removed first. False
    // when the socket cannot be made (the run then goes on alone).
    bool listen();

signals:
    // A later launch's files in its order; empty when it named none (bring the window forward).
    void filesReceived(const QStringList &paths);

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_socketPath;
    QPointer<QLocalServer> m_server;
};
