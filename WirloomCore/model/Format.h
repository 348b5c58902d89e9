#pragma once

#include <QString>

namespace Format {
// The display form of a number: the integer when the value is within 1e-5 of one, else two
// decimals below magnitude 1 and one above; a decimal comma unless the interface is in English.
// Never depends on the process locale.
QString number(double value);
} // namespace Format
