#pragma once

#include <QList>
#include <QString>
#include <optional>

// The elements of a standard gamepad that report changes, named after their role.
enum class GamepadElement {
    leftThumbstick,
    rightThumbstick,
    leftTrigger,
    rightTrigger,
    leftShoulder,
    rightShoulder,
    // The face buttons by position: south, east, west, north.
    buttonA,
    buttonB,
    buttonX,
    buttonY,
    dpad,
    // Stick clicks, menu, options, home, touch surfaces and the like.
    other,
};

// One readable value of a gamepad. Sticks and the directional pad read -1...1 with y pointing up;
// triggers, shoulders and buttons read 0...1.
enum class GamepadAxis {
    leftStickX,
    leftStickY,
    rightStickX,
    rightStickY,
    leftTrigger,
    rightTrigger,
    leftShoulder,
    rightShoulder,
    buttonA,
    buttonB,
    buttonX,
    buttonY,
    dpadX,
    dpadY,
};

// Something the platform reported since the last poll.
struct GameControllerNotice {
    enum class Type { connected, disconnected, elementChanged, motionChanged };

    Type type = Type::connected;
    // The platform's identity of the controller, stable while it stays connected.
    int controllerID = -1;
    GamepadElement element = GamepadElement::other;

    bool operator==(const GameControllerNotice &) const = default;
};

// A controller the platform lists.
struct GameControllerInfo {
    int controllerID = -1;
    std::optional<QString> vendorName;
    // The platform's name for the product family ("DualSense", "Xbox One", ...); may be empty.
    QString productCategory;
    std::optional<float> batteryLevel;

    bool operator==(const GameControllerInfo &) const = default;
};

// The gravity vector in g, in the controller's frame: x to the right, y up, z towards the player.
struct GravityVector {
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const GravityVector &) const = default;
};

// The platform's game-controller service. Used on the main thread only.
class GameControllerBackend {
public:
    virtual ~GameControllerBackend() = default;

    // Brings the service up; repeated calls are harmless. False when the platform has none.
    virtual bool activate() = 0;
    // Pumps the platform's events and returns what happened since the last call, in order.
    // A disconnected controller is closed before its notice is returned.
    virtual QList<GameControllerNotice> poll() = 0;
    // Every controller the platform lists now, in its order.
    virtual QList<GameControllerInfo> controllers() = 0;
    // Opens a controller so that it reports its elements and motion; repeated calls are harmless.
    virtual void configure(int controllerID) = 0;
    // The current value of an element of a configured controller; nothing for any other.
    virtual std::optional<float> value(int controllerID, GamepadAxis axis) = 0;
    // The estimated gravity of a configured controller with motion sensors, once it has one.
    virtual std::optional<GravityVector> gravity(int controllerID) = 0;
};
