#pragma once

#include <QString>

// A tempo as the status texts show it: the nearest whole number of beats per minute (halves away
// from zero), or "--" for a tempo that is no number a 64-bit integer can hold.
QString wholeBPMText(double bpm);
