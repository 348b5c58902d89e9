#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Finds OSCQuery servers ("_oscjson._tcp" services) on the local network. Lives on the main
// thread and calls its callbacks there, only between start() and stop().
class OSCQueryDiscovery : public QObject {
public:
    // A service resolved to a host name (as announced, without the final dot) and a port. Called
    // again when the service resolves again.
    using ResolvedCallback
        = std::function<void(const QString &name, const QString &host, quint16 port)>;
    // A service, resolved or not, is no longer announced.
    using RemovedCallback = std::function<void(const QString &name)>;

    ResolvedCallback onResolved;
    RemovedCallback onRemoved;

    virtual void start() = 0;
    // Ends browsing and resolution; the callbacks stay installed.
    virtual void stop() = 0;

protected:
    void reportResolved(const QString &name, const QString &host, quint16 port)
    {
        if (onResolved)
            onResolved(name, host, port);
    }
    void reportRemoved(const QString &name)
    {
        if (onRemoved)
            onRemoved(name);
    }
};
