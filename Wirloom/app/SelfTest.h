#pragma once

#include "HeadlessCLI.h"

// `--self-test`: one pass over the whole system without services, files or a display: mapping,
// MIDI parsing, the OSCQuery search, the simulated rig and its routing, presets and
// configurations by OSC, the importers (when WIRLOOM_REFERENCE_DIR names their files), the input
// modules, the control commands, undo and redo, and off-screen drawing. A line per check: passes
// on standard output, failures on standard error; status 1 when any check failed.
namespace SelfTest {
CommandLineOutput run();
} // namespace SelfTest
