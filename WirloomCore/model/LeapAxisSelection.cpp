/*
 * Lists the axis choices with their raw values and French and English labels, and tells how many
 * numbers each sends. The span returned by entries stays valid because the table has static
 * lifetime.
 */
#include "LeapAxisSelection.h"

namespace {
constexpr VocabularyEntry<LeapAxisSelection> leapAxisSelectionEntries[] = {
    { LeapAxisSelection::x, "X", "X", "X" },
    { LeapAxisSelection::y, "Y", "Y", "Y" },
    { LeapAxisSelection::z, "Z", "Z", "Z" },
    { LeapAxisSelection::xyz, "XYZ", "XYZ (Triple Float · 3×f)", "XYZ (Triple Float · 3×f)" },
    { LeapAxisSelection::xy, "XY", "XY (Double Float · 2×f)", "XY (Double Float · 2×f)" },
};
} // namespace

std::span<const VocabularyEntry<LeapAxisSelection>> Vocabulary<LeapAxisSelection>::entries()
{
    return leapAxisSelectionEntries;
}

int componentCount(LeapAxisSelection axis)
{
    switch (axis) {
    case LeapAxisSelection::x:
        return 1;
    case LeapAxisSelection::y:
        return 1;
    case LeapAxisSelection::z:
        return 1;
    case LeapAxisSelection::xyz:
        return 3;
    case LeapAxisSelection::xy:
        return 2;
    }
    // Reached just by a value cast from outside the enum; without a default label, compilers can
    // warn about an unhandled enumerator.
    return 1;
}
