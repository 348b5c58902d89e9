#pragma once

// The columns the routes table's header and every row share, left to right; the destination
// takes what is left.
namespace ColumnGrid {
constexpr int spacing = 6;
constexpr int horizontalPadding = 8;
constexpr int checkbox = 22;
constexpr int enable = 24;
constexpr int input = 196;
constexpr int inputRange = 122;
constexpr int mapping = 118;
constexpr int outputRange = 146;
} // namespace ColumnGrid
