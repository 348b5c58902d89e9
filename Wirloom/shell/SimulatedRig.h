#pragma once

#include "model/ConfigurationSlot.h"
#include "model/ConnectionDocument.h"
#include "model/ConnectionExchange.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"

#include <QList>

// The simulated stage rig: a built-in production of three configurations with two MIDI fader
// boxes and a few lines of traffic, so that the interface can be shown and tried without hardware
// or stage software. Every call builds new values with new identifiers.
namespace SimulatedRig {
// "Dovetone": two targets, ten fader routes and three presets, "Nuit" active.
ConnectionDocument makeMainVenueDocument();
// The same production at the second venue, its first target on 10.0.0.10.
ConnectionDocument makeSecondVenueDocument();
// "routageVelisse", "Velisse Brumel" and "Tarvezin" (routing port 8000), each with a new id.
QList<ConfigurationSlot> makeSetlist();
// The two fader boxes, as if connected and busy.
QList<MIDIDeviceDescriptor> makeMIDIDevices();
// Three console lines stamped now; the first two name `matchedRoute`.
QList<ConnectionExchange> makeConsoleLines(const std::optional<QUuid> &matchedRoute);
} // namespace SimulatedRig
