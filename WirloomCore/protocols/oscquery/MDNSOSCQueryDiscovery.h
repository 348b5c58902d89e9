#pragma once

#include "protocols/oscquery/OSCQueryDiscovery.h"

#include <memory>

struct AvahiBrowseSession;

// Discovery through the system's mDNS responder (avahi-daemon). Without a running daemon it
// reports nothing and says so once on standard error, and it browses as soon as one starts. When
// the daemon goes away (a restart), every service found through it is reported removed, and the
// services still announced are found again through the next one. Each resolved address is also
// recorded in MDNSHostTable under the service's host name.
class MDNSOSCQueryDiscovery : public OSCQueryDiscovery {
public:
    MDNSOSCQueryDiscovery();
    ~MDNSOSCQueryDiscovery() override;

    void start() override;
    void stop() override;

private:
    friend struct AvahiBrowseSession;
    bool isCurrentGeneration(quint64 generation) const
    {
        return m_session && generation == m_generation;
    }

    std::unique_ptr<AvahiBrowseSession> m_session;
    // Bumped by each stop, so that notifications already on their way are dropped.
    quint64 m_generation = 0;
};
