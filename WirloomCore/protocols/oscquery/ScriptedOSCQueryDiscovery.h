#pragma once

#include "protocols/oscquery/OSCQueryDiscovery.h"

// A discovery whose services are announced and withdrawn by its owner (tests, the simulated
// rig). Like the real one, it reports nothing while stopped.
class ScriptedOSCQueryDiscovery : public OSCQueryDiscovery {
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const { return m_running; }

    void announce(const QString &name, const QString &host, quint16 port)
    {
        if (m_running)
            reportResolved(name, host, port);
    }
    void withdraw(const QString &name)
    {
        if (m_running)
            reportRemoved(name);
    }

private:
    bool m_running = false;
};
