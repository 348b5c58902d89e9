/*
 * Turns raw MIDI packets from a backend into events and keeps the map of connected sources
 * current. Starting opens the backend with two callbacks: one parses a packet and hands on its
 * events, the other rescans the sources and reports them as devices. The lock guards the started
 * and open flags and the source map, which both paths use. It is released before the backend or a
 * handler is called, so that a callback can take it in turn.
 */
#include "MIDIEngine.h"

#include "RtMidiBackend.h"

#include <optional>

namespace {

// Channel statuses are 0x80 and above, so 0 can mean "no running status".
constexpr quint8 noStatus = 0;

// Program change and channel pressure carry one data byte, the other channel messages two. The
// answer holds for channel statuses only.
int dataByteCount(quint8 status)
{
    const quint8 type = status & 0xF0;
    return type == 0xC0 || type == 0xD0 ? 1 : 2;
}

bool isRealTime(quint8 byte)
{
    return byte >= 0xF8;
}

std::optional<MIDIIncomingEvent> channelEvent(
    quint8 status, quint8 d1, quint8 d2, const QString &id, const QString &name)
{
    const int channel = (status & 0x0F) + 1;
    switch (status & 0xF0) {
    case 0x80:
        // A note-off becomes a note event ending in 0, just as a note-on with velocity 0 does.
        return MIDIIncomingEvent::make(id, name, SourceKind::midiNote, channel, d1, 0);
    case 0x90:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiNote, channel, d1, d2);
    case 0xB0:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiCC, channel, d1, d2);
    case 0xC0:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiProgramChange, channel, d1, d1);
    case 0xD0:
        // Channel pressure has no controller number of its own, so it is reported as controller
        // 127 with the pressure as its value.
        return MIDIIncomingEvent::make(id, name, SourceKind::midiCC, channel, 127, d1);
    case 0xE0:
        // The low seven bits come first: d1 = 0 with d2 = 64 gives 8192 / 16383, about 0.5, and
        // 127 with 127 gives exactly 1.
        return MIDIIncomingEvent::make(
            id, name, SourceKind::midiPitchBend, channel, 0, (d2 * 128 + d1) / 16383.0);
    default: // polyphonic pressure is not used
        return std::nullopt;
    }
}

// Reads up to `needed` data bytes from `index`, passing over real-time bytes, and stops early at
// a status byte or the end. Returns how many were read; `index` ends after the last byte used.
int readDataBytes(std::span<const quint8> bytes, size_t &index, int needed, quint8 (&data)[2])
{
    int found = 0;
    while (found < needed && index < bytes.size()) {
        const quint8 byte = bytes[index];
        if (byte < 0x80)
            data[found++] = byte;
        else if (!isRealTime(byte))
            break;
        ++index;
    }
    return found;
}

// Skips a system-exclusive message that starts at `index`; returns the index after its end.
size_t afterSysEx(std::span<const quint8> bytes, size_t index)
{
    while (index < bytes.size() && bytes[index] != 0xF7)
        ++index;
    // Without an end byte the index already equals the size, and the clamp keeps it from going one
    // past.
    return std::min(index + 1, bytes.size());
}

} // namespace

MIDIEngine::MIDIEngine(
    EventHandler onEvent, DevicesHandler onDevicesChanged, std::unique_ptr<MIDIBackend> backend)
    : m_onEvent(std::move(onEvent))
    , m_onDevicesChanged(std::move(onDevicesChanged))
    , m_backend(std::move(backend))
{
}

MIDIEngine::~MIDIEngine()
{
    stop();
}

std::unique_ptr<MIDIBackend> MIDIEngine::defaultBackend()
{
    return std::make_unique<RtMidiBackend>();
}

void MIDIEngine::start()
{
    {
        std::lock_guard guard(m_lock);
        if (m_started)
            return;
        m_started = true;
    }
    const bool opened = m_backend->open(
        [this](const QString &key, std::span<const quint8> bytes) { handlePacket(key, bytes); },
        [this] { rescanSources(); });
    {
        std::lock_guard guard(m_lock);
        m_open = opened;
    }
    // A rescan called back while open is still running finds m_open false and does not listen, so
    // one more is needed after the flag is set.
    if (opened)
        rescanSources();
}

void MIDIEngine::stop()
{
    {
        std::lock_guard guard(m_lock);
        if (!m_started)
            return;
        m_started = false;
        m_open = false;
        m_connectedSources.clear();
    }
    m_backend->close();
}

void MIDIEngine::rescanSources()
{
    const QList<MIDIBackend::Source> sources = m_backend->sources();
    QHash<QString, std::pair<QString, QString>> connected;
    QList<MIDIDeviceDescriptor> devices;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const MIDIBackend::Source &source = sources[i];
        const QString name = source.name.trimmed().isEmpty()
            ? QStringLiteral("MIDI Source %1").arg(i + 1)
            : source.name.trimmed();
        // The name doubles as the device id, while incoming packets are matched by the backend's
        // key.
        connected.insert(source.key, { name, name });
        devices.append(MIDIDeviceDescriptor {
            name, name, source.manufacturer.trimmed(), {}, true, true, 0, std::nullopt });
    }
    bool listening = false;
    {
        std::lock_guard guard(m_lock);
        listening = m_started && m_open;
        if (listening)
            m_connectedSources = connected;
    }
    if (listening)
        m_backend->listenTo(sources);
    // Runs whether or not the engine is listening.
    m_onDevicesChanged(devices);
}

void MIDIEngine::handlePacket(const QString &sourceKey, std::span<const quint8> bytes)
{
    // Stands in when the key is not in the map, for example after stop has cleared it.
    std::pair<QString, QString> device(QStringLiteral("MIDI"), QStringLiteral("MIDI"));
    {
        std::lock_guard guard(m_lock);
        const auto found = m_connectedSources.constFind(sourceKey);
        if (found != m_connectedSources.cend())
            device = *found;
    }
    const auto events = parseMIDI1Bytes(
        bytes.first(std::min(bytes.size(), maxPacketBytes)), device.first, device.second);
    for (const MIDIIncomingEvent &event : events)
        m_onEvent(event);
}

QList<MIDIIncomingEvent> MIDIEngine::parseMIDI1Bytes(
    std::span<const quint8> bytes, const QString &deviceID, const QString &deviceName)
{
    QList<MIDIIncomingEvent> events;
    // Running status lasts for one call only, so data bytes that open a packet without a status
    // are skipped.
    quint8 runningStatus = noStatus;
    size_t index = 0;
    while (index < bytes.size()) {
        const quint8 byte = bytes[index];
        if (byte == 0xF0) {
            index = afterSysEx(bytes, index + 1);
            runningStatus = noStatus;
        } else if (byte >= 0x80) {
            ++index;
            if (byte < 0xF0)
                runningStatus = byte;
            else if (!isRealTime(byte))
                runningStatus = noStatus;
        } else if (runningStatus == noStatus) {
            ++index;
        } else {
            // A message of the running status starts at this data byte.
            quint8 data[2] = {};
            // The status stays valid after a complete message: 90 3C 64 3E 64 yields two note
            // events, for notes 60 and 62.
            const int needed = dataByteCount(runningStatus);
            if (readDataBytes(bytes, index, needed, data) < needed) {
                if (index >= bytes.size())
                    return events;
                continue; // a status byte abandons the unfinished message
            }
            if (auto event = channelEvent(runningStatus, data[0], data[1], deviceID, deviceName))
                events.append(std::move(*event));
        }
    }
    return events;
}
