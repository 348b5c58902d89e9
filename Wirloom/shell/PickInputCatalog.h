#pragma once

#include "model/ConnectionSource.h"

#include <QList>
#include <QString>

// The palette's "Pick Input…" menu: inputs of the stage rig that the operator can plant as the
// learned capture without touching any hardware.
namespace PickInputCatalog {
struct Entry {
    QString label;
    // What picking the entry plants on the controller.
    ConnectionSource source;
    QString deviceName;
    double value = 0;
};

struct Section {
    QString title;
    QList<Entry> entries;
};

// The rig's two MIDI controllers, then the gamepad, hand-tracking and landmark channels, with
// texts in the interface language of the call.
QList<Section> sections();
} // namespace PickInputCatalog
