#pragma once

#include <QString>
#include <optional>

// One connected game controller as the interface lists it. Two controllers of the same vendor
// name share an `id`.
struct ConnectedGamepadDescriptor {
    // The controller's vendor name, or "Gamepad" when it has none.
    QString id;
    QString name;
    // "PlayStation", "Xbox", "Switch" or "Gamepad".
    QString category;
    // Charge 0...1; absent when the controller reports no battery.
    std::optional<float> batteryLevel;

    // The name of the symbol the interface shows for the controller's family.
    QString sfSymbol() const;

    bool operator==(const ConnectedGamepadDescriptor &) const = default;
};
