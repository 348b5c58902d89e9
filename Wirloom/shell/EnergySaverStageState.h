#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class AppModel;
class ConnectionController;

// What the energy-saver stage shows, derived from the controller in one pass: the stage redraws
// only when this changes, so a flush of live values or a device's message count costs nothing.
struct EnergySaverStageState {
    // A configuration or preset button.
    struct Choice {
        QUuid id;
        QString title;
        bool isActive = false;
        bool operator==(const Choice &) const = default;
    };
    // The input modules, in the order of their chips.
    enum class Module { midi, osc, audio, beatDetector, leapMotion, gamepads, mediaPipe };
    struct ModuleChip {
        Module module = Module::midi;
        QString title;
        bool isOn = false;
        bool operator==(const ModuleChip &) const = default;
    };

    QString documentName;
    bool isRoutingActive = true;
    // The port the routing receiver holds, else the document's.
    quint16 routingPort = 0;
    qsizetype enabledRouteCount = 0;
    qsizetype routeCount = 0;
    // One per slot, none when the setlist holds fewer than two.
    QList<Choice> configurations;
    QList<Choice> presets;
    QList<ModuleChip> modules;
    quint16 controlPort = 0;
    quint16 httpPort = 0;

    static EnergySaverStageState of(const ConnectionController &controller);

    // "UDP :8020 · 3/5 routes", the same in both languages.
    QString portAndCountText() const;
    // "Ctrl :9170 · HTTP :17970".
    QString footerPortsText() const;

    // A chip's click: the MIDI chip turns every device to the opposite of what it showed (no undo
    // step, not saved); the OSC chip pauses or resumes routing; the others invert their module's
    // switch in the document, one undo step each.
    static void toggle(AppModel &model, const ModuleChip &chip);

    bool operator==(const EnergySaverStageState &) const = default;
};
