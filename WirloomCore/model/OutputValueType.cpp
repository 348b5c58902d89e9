/*
 * Supplies the raw value and the French and English labels of each output shape, and maps a shape
 * to its component count. The table has static lifetime, so the returned span stays valid.
 */
#include "OutputValueType.h"

namespace {
// The raw values are their own strings, independent of the enumerator names: vec3f is "fff" and
// int_ is "i".
constexpr VocabularyEntry<OutputValueType> outputValueTypeEntries[] = {
    { OutputValueType::float_, "f", "Float (f)", "Float (f)" },
    { OutputValueType::vec3f, "fff", "Triple Float (X, Y, Z · fff)",
        "Triple Float (X, Y, Z · fff)" },
    { OutputValueType::vec2f, "ff", "Double Float (X, Y · ff)", "Double Float (X, Y · ff)" },
    { OutputValueType::int_, "i", "Int (i)", "Int (i)" },
    { OutputValueType::bool_, "b", "Bool (0/1)", "Bool (0/1)" },
    { OutputValueType::trigger, "bang", "Trigger (Bang)", "Trigger (Bang)" },
};
} // namespace

std::span<const VocabularyEntry<OutputValueType>> Vocabulary<OutputValueType>::entries()
{
    return outputValueTypeEntries;
}

int componentCount(OutputValueType type)
{
    switch (type) {
    case OutputValueType::float_:
        return 1;
    case OutputValueType::vec3f:
        return 3;
    case OutputValueType::vec2f:
        return 2;
    case OutputValueType::int_:
        return 1;
    case OutputValueType::bool_:
        return 1;
    case OutputValueType::trigger:
        return 1;
    }
    // Covers a value cast from outside the enum.
    return 1;
}
