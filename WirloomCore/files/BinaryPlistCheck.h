#pragma once

#include <QByteArray>

// The property-list reader walks a binary plist recursively and expands every shared reference
// into a copy, so a few hundred crafted bytes can exhaust the stack or take forever. This check
// reads the file's structure first and refuses what the reader could not handle safely.
namespace BinaryPlistCheck {
// Deepest nesting of arrays and dictionaries accepted; keyed archives nest only a few levels.
constexpr int maximumDepth = 128;

// True when the bytes are a structurally sound binary plist ("bplist00") whose fully expanded
// tree stays small (in proportion to the file) and shallow, without reference cycles.
bool isSafeToParse(const QByteArray &bytes);
} // namespace BinaryPlistCheck
