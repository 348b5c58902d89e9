#pragma once

#include "protocols/midi/MIDIBackend.h"

#include <memory>

// The platform's MIDI service through RtMidi: one input per source, and a scan of the source list
// about once a second (RtMidi has no hot-plug notice) that reports changes. Through JACK it also
// follows the server: it lets go of a server that went away and connects again once one answers.
class RtMidiBackend : public MIDIBackend {
public:
    enum class Api { alsa, jack };

    // The APIs to try, in order. The ALSA sequencer first: where the kernel has none, JACK.
    explicit RtMidiBackend(QList<Api> apis = { Api::alsa, Api::jack });
    ~RtMidiBackend() override;

    bool open(PacketHandler onPacket, ChangeHandler onSourcesChanged) override;
    bool isServiceReachable() override;
    void close() override;
    QList<Source> sources() override;
    void listenTo(const QList<Source> &sources) override;

    // The display name of a port: ALSA's client:port numbers, which change when a device is
    // plugged again or the machine restarts, are removed. JACK names are kept as they are.
    static QString stableName(const QString &portName, Api api);

private:
    struct Impl;
    const std::unique_ptr<Impl> m_impl;
};
