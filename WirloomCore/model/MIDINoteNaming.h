#pragma once

#include <QString>
#include <optional>

// MIDI note numbers to names such as "C4" (sharps only) and back.
namespace MIDINoteNaming {
// The pitch is limited to 0…127 first: -5 gives "C-1", 200 gives "G9".
QString name(int pitch);
// "C4", "c4", "F#3", "B♭2", "Cb4"…; none for anything that is not a note name in 0…127.
std::optional<int> pitch(const QString &text);
} // namespace MIDINoteNaming
