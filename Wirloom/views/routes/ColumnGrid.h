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
// The destination's least: its target chip, the address's leaf and the learn button.
constexpr int destinationMinimum = 148;
// The table no narrower than its columns: under it the row's widgets would draw over each other.
constexpr int tableMinimum = 2 * horizontalPadding + checkbox + enable + input + inputRange
    + mapping + outputRange + destinationMinimum + 6 * spacing;
} // namespace ColumnGrid
