#pragma once

#include "model/OSCTarget.h"
#include "model/SourceKind.h"

#include <QColor>
#include <optional>

// The colours of a route's two ends in the table.
namespace RouteTint {
// By source kind: MIDI, sensors and audio, OSC.
QColor input(SourceKind kind);
// Target 1 in the OSC colour, any other target and none in the accent.
QColor output(const std::optional<OSCTarget> &target);
} // namespace RouteTint
