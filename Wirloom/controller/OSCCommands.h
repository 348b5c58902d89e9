#pragma once

#include "model/ConnectionDocument.h"
#include "protocols/osc/OSCCodec.h"

#include <QString>
#include <functional>
#include <optional>

class ConnectionController;

// The built-in control commands, on both OSC ports and for messages a route sends to us: OSC
// addresses, with or without the "/wirloom/" prefix, that recall presets, switch configurations,
// pause routing, tune the input modules and enable, mute or re-rate routes and groups. Each
// works through the controller's public operations, as an operator's gesture would: a change to
// the document is one edit.
class OSCCommands {
public:
    explicit OSCCommands(ConnectionController &controller)
        : m_controller(controller)
    {
    }

    // Runs the command a message names; false when it names none (or one that failed), so that
    // the message is routed as any other. Every routed message passes here first.
    bool handle(const OSCCodec::Message &message);
    // False when `handle` would surely not take the message: its address names no command.
    static bool mayName(const OSCCodec::Message &message);
    // Switches an input module ("midi", "osc", "audio", "beat", "leap", "gamepad", "mediapipe")
    // on or off; toggles without a value or for the "toggle" action.
    bool applyModuleControl(
        const QString &moduleName, const QString &action, std::optional<bool> explicitValue);

private:
    std::optional<bool> presetOrConfigurationCommand(
        const QString &path, const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> routingCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> beatCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> audioCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> routeCommand(const QString &lower, const OSCCodec::Message &message);
    bool groupCommand(const QString &tag, const OSCCodec::Message &message);
    void setRoutingEnabled(bool enabled, const QString &status);
    void editInputConfig(const std::function<void(InputSourcesConfiguration &)> &edit);

    ConnectionController &m_controller;
};
