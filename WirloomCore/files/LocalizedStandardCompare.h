#pragma once

#include <QString>

// The order file browsers give names: case-insensitive, with runs of digits compared by their
// numeric value ("/fader/2" before "/fader/10"). Other characters compare by their case-folded
// code point, the same in every locale. Negative, zero or positive like QString::compare.
int localizedStandardCompare(const QString &left, const QString &right);
