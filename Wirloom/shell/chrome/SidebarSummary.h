#pragma once

#include "model/ConnectionDocument.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct AudioSpectrumLevels;

// The figures the sidebar shows, counted over the active document without a widget. Every count
// covers enabled and disabled routes alike.
struct SidebarSummary {
    struct TagCount {
        QString tag;
        int count = 0;
        bool operator==(const TagCount &) const = default;
    };

    int allRoutes = 0;
    int midiRoutes = 0;
    int sensorRoutes = 0;
    int oscRoutes = 0;
    // By tag, in code point order of the tags.
    QList<TagCount> tags;

    static SidebarSummary of(const ConnectionDocument &document);

    // The MIDI routes the filter `device(device.id)` lists: the same rule, so the number on a row
    // is what pressing it shows.
    static int deviceRouteCount(const ConnectionDocument &document,
        const MIDIDeviceDescriptor &device, const QList<MIDIDeviceDescriptor> &devices);
    // Routes with at least one destination on the target.
    static int targetRouteCount(const ConnectionDocument &document, const QUuid &targetID);
    // The name of the first known OSCQuery server that is this target, if any. Its own name, not
    // the target's: a server found by host and port may be announced under another.
    static std::optional<QString> matchingServer(
        const OSCTarget &target, const QList<OSCQueryServer> &servers);
    // ":8000 · 192.168.1.20": the port first, what an operator checks, so that a long host is
    // what gives way in a narrow sidebar.
    static QString targetEndpoint(const OSCTarget &target);
    // "120 BPM · 3/4 · /beat/tap".
    static QString beatSubtitle(const AudioSpectrumLevels &levels);
};
