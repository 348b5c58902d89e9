#include "protocols/midi/MIDIEngine.h"

#include "protocols/midi/RtMidiBackend.h"

#include <QHash>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Channel statuses are 0x80 and above, so 0 can mean "no running status".
constexpr quint8 noStatus = 0;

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
        return MIDIIncomingEvent::make(id, name, SourceKind::midiNote, channel, d1, 0);
    case 0x90:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiNote, channel, d1, d2);
    case 0xB0:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiCC, channel, d1, d2);
    case 0xC0:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiProgramChange, channel, d1, d1);
    case 0xD0:
        return MIDIIncomingEvent::make(id, name, SourceKind::midiCC, channel, 127, d1);
    case 0xE0:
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
    return std::min(index + 1, bytes.size());
}

} // namespace

struct MIDIEngine::Core {
    Core(
        EventHandler onEvent, DevicesHandler onDevicesChanged, std::unique_ptr<MIDIBackend> backend)
        : onEvent(std::move(onEvent))
        , onDevicesChanged(std::move(onDevicesChanged))
        , backend(std::move(backend))
    {
    }

    void openService(quint64 generation);
    void stop();
    void rescan(bool fromService);
    void reportReachability(bool reachable);
    void handlePacket(const QString &sourceKey, std::span<const quint8> bytes);

    const EventHandler onEvent;
    const DevicesHandler onDevicesChanged;
    ServiceHandler onServiceChanged;
    const std::unique_ptr<MIDIBackend> backend;

    // Serialises opening and closing the service; held across a possibly blocking open.
    std::mutex serviceLock;
    // Held while the service's threads deliver, so stop() can wait for the delivery under way.
    std::mutex deliveryLock;
    // Guards the state below.
    std::mutex lock;
    bool started = false;
    bool open = false;
    bool opening = false;
    // Tells the open of the current start() from those of earlier ones.
    quint64 generation = 0;
    // Source key → (device id, device name), from the last scan.
    QHash<QString, std::pair<QString, QString>> connectedSources;
    // Whether the service answered at the last scan since the start; nothing before the first.
    std::optional<bool> reachable;
};

void MIDIEngine::Core::openService(quint64 startGeneration)
{
    std::unique_lock service(serviceLock);
    {
        std::lock_guard guard(lock);
        if (generation != startGeneration)
            return;
        opening = true;
    }
    // The backend belongs to this core, which outlives every handler call: close() ends them.
    const bool opened = backend->open(
        [this](const QString &key, std::span<const quint8> bytes) { handlePacket(key, bytes); },
        [this] { rescan(true); });
    bool current = false;
    {
        std::lock_guard guard(lock);
        opening = false;
        current = generation == startGeneration;
        if (current)
            open = opened;
    }
    if (!current) {
        // Stopped while opening: stop() left the closing to this thread.
        if (opened)
            backend->close();
        return;
    }
    service.unlock();
    if (opened)
        rescan(true);
}

void MIDIEngine::Core::stop()
{
    bool closeHere = false;
    {
        std::lock_guard guard(lock);
        if (!started)
            return;
        started = false;
        open = false;
        ++generation;
        connectedSources.clear();
        reachable.reset();
        closeHere = !opening;
    }
    // Waits for the delivery under way; later ones see the engine stopped.
    {
        std::lock_guard drain(deliveryLock);
    }
    if (closeHere) {
        std::lock_guard service(serviceLock);
        backend->close();
    }
}

void MIDIEngine::Core::rescan(bool fromService)
{
    std::unique_lock delivery(deliveryLock, std::defer_lock);
    if (fromService) {
        delivery.lock();
        std::lock_guard guard(lock);
        if (!started || !open)
            return;
    }
    const bool serviceReachable = backend->isServiceReachable();
    const QList<MIDIBackend::Source> sources = backend->sources();
    QHash<QString, std::pair<QString, QString>> connected;
    QList<MIDIDeviceDescriptor> devices;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const MIDIBackend::Source &source = sources[i];
        const QString name = source.name.trimmed().isEmpty()
            ? QStringLiteral("MIDI Source %1").arg(i + 1)
            : source.name.trimmed();
        connected.insert(source.key, { name, name });
        devices.append(MIDIDeviceDescriptor {
            name, name, source.manufacturer.trimmed(), {}, true, true, 0, std::nullopt });
    }
    bool listening = false;
    {
        std::lock_guard guard(lock);
        listening = started && open;
        if (listening)
            connectedSources = connected;
    }
    if (listening)
        backend->listenTo(sources);
    onDevicesChanged(devices);
    if (listening)
        reportReachability(serviceReachable);
}

void MIDIEngine::Core::reportReachability(bool serviceReachable)
{
    bool changed = false;
    {
        std::lock_guard guard(lock);
        changed = reachable.has_value() && *reachable != serviceReachable;
        reachable = serviceReachable;
    }
    if (changed && onServiceChanged)
        onServiceChanged(serviceReachable);
}

void MIDIEngine::Core::handlePacket(const QString &sourceKey, std::span<const quint8> bytes)
{
    std::lock_guard delivery(deliveryLock);
    std::pair<QString, QString> device(QStringLiteral("MIDI"), QStringLiteral("MIDI"));
    {
        std::lock_guard guard(lock);
        if (!started || !open)
            return;
        const auto found = connectedSources.constFind(sourceKey);
        if (found != connectedSources.cend())
            device = *found;
    }
    const auto events = parseMIDI1Bytes(
        bytes.first(std::min(bytes.size(), maxPacketBytes)), device.first, device.second);
    for (const MIDIIncomingEvent &event : events)
        onEvent(event);
}

MIDIEngine::MIDIEngine(
    EventHandler onEvent, DevicesHandler onDevicesChanged, std::unique_ptr<MIDIBackend> backend)
    : m_core(
        std::make_shared<Core>(std::move(onEvent), std::move(onDevicesChanged), std::move(backend)))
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

void MIDIEngine::setServiceHandler(ServiceHandler onServiceChanged)
{
    m_core->onServiceChanged = std::move(onServiceChanged);
}

void MIDIEngine::start()
{
    quint64 generation = 0;
    {
        std::lock_guard guard(m_core->lock);
        if (m_core->started)
            return;
        m_core->started = true;
        generation = m_core->generation;
    }
    // Detached: an open blocked in the service must not hold up stop() or the destructor; the
    // thread's share keeps the core and its backend alive until the open ends.
    std::thread([core = m_core, generation] { core->openService(generation); }).detach();
}

void MIDIEngine::stop()
{
    m_core->stop();
}

void MIDIEngine::rescanSources()
{
    m_core->rescan(false);
}

QList<MIDIIncomingEvent> MIDIEngine::parseMIDI1Bytes(
    std::span<const quint8> bytes, const QString &deviceID, const QString &deviceName)
{
    QList<MIDIIncomingEvent> events;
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
