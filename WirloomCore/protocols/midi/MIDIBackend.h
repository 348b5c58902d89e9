#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <span>

// The MIDI service the engine listens through. Implementations call the handlers from threads
// of their own, never while holding a lock the engine could wait for.
class MIDIBackend {
public:
    struct Source {
        // Tells present sources apart; it may change when the device comes back.
        QString key;
        // The display name, the same across rescans and restarts; may be empty.
        QString name;
        // Empty when the service gives none.
        QString manufacturer;

        bool operator==(const Source &) const = default;
    };

    // One packet of MIDI 1.0 bytes from the source with this key.
    using PacketHandler = std::function<void(const QString &key, std::span<const quint8> bytes)>;
    // The set of present sources may have changed.
    using ChangeHandler = std::function<void()>;

    virtual ~MIDIBackend() = default;

    // Connects to the service; false when none is available.
    virtual bool open(PacketHandler onPacket, ChangeHandler onSourcesChanged) = 0;
    // Whether the service answers now. An open backend can lose its service (a JACK server that
    // stopped) and find it again: it reports both through the change handler, and lists no
    // source while the service is gone.
    virtual bool isServiceReachable() = 0;
    // Disconnects; once it returns, no handler runs any more. Harmless when closed.
    virtual void close() = 0;
    // The sources present now, in the service's order; empty when closed.
    virtual QList<Source> sources() = 0;
    // From now on, delivers the packets of exactly these sources. Ignored when closed.
    virtual void listenTo(const QList<Source> &sources) = 0;
};
