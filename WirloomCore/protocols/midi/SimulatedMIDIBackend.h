#pragma once

#include "protocols/midi/MIDIBackend.h"

#include <mutex>

// A MIDI service in memory: sources are added and removed and packets injected by hand. Stands in
// for the platform's MIDI service wherever that is absent or must not be touched.
class SimulatedMIDIBackend : public MIDIBackend {
public:
    bool open(PacketHandler onPacket, ChangeHandler onSourcesChanged) override;
    bool isServiceReachable() override;
    void close() override;
    QList<Source> sources() override;
    void listenTo(const QList<Source> &sources) override;

    // Makes a source present (or replaces the one with the same key) and reports the change.
    void addSource(const Source &source);
    void removeSource(const QString &key);
    // The service goes away (its sources vanish with it) or comes back, and reports the change.
    void setServiceReachable(bool reachable);
    // Delivers a packet when the source is listened to, as the service would; returns whether
    // it was delivered.
    bool inject(const QString &key, std::span<const quint8> bytes);

    bool isOpen() const;
    QList<Source> listenedTo() const;

private:
    void reportChange();

    mutable std::mutex m_lock;
    bool m_open = false;
    bool m_reachable = true;
    QList<Source> m_sources;
    QList<Source> m_listened;
    PacketHandler m_onPacket;
    ChangeHandler m_onSourcesChanged;
};
