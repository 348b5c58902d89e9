/*
 * Keeps the source list, the listened sources and two handlers in memory, all guarded by one
 * mutex. Calls that alter the source list or the reachability do so under the lock, release it,
 * then notify through the change handler; inject reaches the packet handler the same way. Packets
 * flow only after open and a later listenTo that names the source.
 */
#include "protocols/midi/SimulatedMIDIBackend.h"

#include <algorithm>

bool SimulatedMIDIBackend::open(PacketHandler onPacket, ChangeHandler onSourcesChanged)
{
    std::lock_guard guard(m_lock);
    m_open = true;
    m_onPacket = std::move(onPacket);
    m_onSourcesChanged = std::move(onSourcesChanged);
    return true;
}

bool SimulatedMIDIBackend::isServiceReachable()
{
    std::lock_guard guard(m_lock);
    return m_reachable;
}

void SimulatedMIDIBackend::close()
{
    std::lock_guard guard(m_lock);
    m_open = false;
    m_listened.clear();
    m_onPacket = nullptr;
    m_onSourcesChanged = nullptr;
}

QList<MIDIBackend::Source> SimulatedMIDIBackend::sources()
{
    std::lock_guard guard(m_lock);
    // Sources added before open or while the service is away are kept, but stay hidden until both
    // conditions hold.
    return m_open && m_reachable ? m_sources : QList<Source> {};
}

void SimulatedMIDIBackend::listenTo(const QList<Source> &sources)
{
    std::lock_guard guard(m_lock);
    if (m_open)
        m_listened = sources;
}

void SimulatedMIDIBackend::addSource(const Source &source)
{
    {
        std::lock_guard guard(m_lock);
        const auto same = [&](const Source &present) { return present.key == source.key; };
        const auto found = std::find_if(m_sources.begin(), m_sources.end(), same);
        if (found != m_sources.end())
            *found = source;
        else
            m_sources.append(source);
    }
    reportChange();
}

void SimulatedMIDIBackend::removeSource(const QString &key)
{
    {
        std::lock_guard guard(m_lock);
        m_sources.removeIf([&](const Source &present) { return present.key == key; });
        // Adding the same key again does not resume listening; that takes a new listenTo.
        m_listened.removeIf([&](const Source &present) { return present.key == key; });
    }
    reportChange();
}

void SimulatedMIDIBackend::setServiceReachable(bool reachable)
{
    {
        std::lock_guard guard(m_lock);
        m_reachable = reachable;
        // m_sources survives, so the sources return with the service, but listenTo must be called
        // again.
        if (!reachable)
            m_listened.clear();
    }
    reportChange();
}

bool SimulatedMIDIBackend::inject(const QString &key, std::span<const quint8> bytes)
{
    PacketHandler handler;
    {
        std::lock_guard guard(m_lock);
        const bool listened = std::any_of(m_listened.cbegin(), m_listened.cend(),
            [&](const Source &source) { return source.key == key; });
        if (!listened)
            return false;
        // Needs no check for an empty handler: m_listened is filled only while open, and close
        // clears both together.
        handler = m_onPacket;
    }
    handler(key, bytes);
    return true;
}

bool SimulatedMIDIBackend::isOpen() const
{
    std::lock_guard guard(m_lock);
    return m_open;
}

QList<MIDIBackend::Source> SimulatedMIDIBackend::listenedTo() const
{
    std::lock_guard guard(m_lock);
    return m_listened;
}

void SimulatedMIDIBackend::reportChange()
{
    ChangeHandler handler;
    {
        // The handler is copied and then called unlocked, because the mutex is not recursive: a
        // handler that calls sources() would otherwise deadlock.
        std::lock_guard guard(m_lock);
        handler = m_onSourcesChanged;
    }
    if (handler)
        handler();
}
