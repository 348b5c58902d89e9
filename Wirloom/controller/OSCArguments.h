#pragma once

#include "protocols/osc/OSCCodec.h"

// How the controller reads the arguments of incoming OSC beyond the codec's own readings.
namespace OSCArguments {
// A float that is not finite, or a text that spells an infinity, NaN or a number too large for
// a double. Such an argument gives no number reading; callers that would take a missing number
// as a default must tell it apart from one.
bool isNonFiniteNumber(const OSCCodec::Value &value);
} // namespace OSCArguments
