#pragma once

#include "model/InputSourcesConfiguration.h"
#include "model/SourceKind.h"

// The one switch in the input settings that turns a sensor module on or off.
namespace InputSwitches {
// The switch of the module that reads this kind; none for MIDI and OSC, which have none there.
bool *of(InputSourcesConfiguration &config, SourceKind kind);
const bool *of(const InputSourcesConfiguration &config, SourceKind kind);
} // namespace InputSwitches
