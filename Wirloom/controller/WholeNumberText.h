#pragma once

#include <QString>

// A live reading shown as a whole number (a tempo, a percentage): the nearest integer, halves
// away from zero, or "—" for a value that is not finite or does not fit a 64-bit integer, so
// that a broken analysis frame never reaches a conversion with no defined result.
QString wholeNumberText(double value);
