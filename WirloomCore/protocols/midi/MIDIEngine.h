#pragma once

#include "protocols/midi/MIDIBackend.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "protocols/midi/MIDIIncomingEvent.h"

#include <functional>
#include <memory>
#include <span>

// Listens to every MIDI source of the service, parses the MIDI 1.0 bytes into events and reports
// the list of devices whenever it is rebuilt. Callbacks run synchronously on the thread that
// produced them (the service's delivery or scan thread, the opening thread, or the caller of
// rescanSources()) and must not stop or destroy the engine. None runs once stop() has returned,
// except those of a later rescanSources() call.
class MIDIEngine {
public:
    using EventHandler = std::function<void(const MIDIIncomingEvent &)>;
    using DevicesHandler = std::function<void(const QList<MIDIDeviceDescriptor> &)>;
    // The service went away (false: its devices are gone with it) or came back (true).
    using ServiceHandler = std::function<void(bool reachable)>;

    // Packets longer than this are parsed on their first bytes only.
    static constexpr size_t maxPacketBytes = 256;

    MIDIEngine(EventHandler onEvent, DevicesHandler onDevicesChanged,
        std::unique_ptr<MIDIBackend> backend = defaultBackend());
    ~MIDIEngine();
    MIDIEngine(const MIDIEngine &) = delete;
    MIDIEngine &operator=(const MIDIEngine &) = delete;

    // The ALSA sequencer, or JACK where the kernel has none.
    static std::unique_ptr<MIDIBackend> defaultBackend();

    // Set before start(); called like the devices handler, right after the device list that
    // shows the change. The state found by the first scan after a start is not reported.
    void setServiceHandler(ServiceHandler onServiceChanged);

    // Opens the service and scans on a thread of its own, so a hung service never blocks the
    // caller; does nothing when already started. Reports nothing itself.
    void start();
    // Stops listening and closes the service without waiting for an open still in progress (that
    // one closes itself when it ends). Harmless when not started.
    void stop();
    // Lists the sources, listens to all of them while started and reports the list.
    void rescanSources();

    // The events held in the bytes, in order; every event carries the device given.
    static QList<MIDIIncomingEvent> parseMIDI1Bytes(
        std::span<const quint8> bytes, const QString &deviceID, const QString &deviceName);

private:
    // Outlives the engine while an open is still blocked in the service.
    struct Core;
    const std::shared_ptr<Core> m_core;
};
