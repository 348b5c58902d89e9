#pragma once

#include "ConnectedGamepadDescriptor.h"
#include "GameControllerBackend.h"
#include "SensorChangeFilter.h"
#include "SensorIncomingEvent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// The game-controller input module: watches controllers come and go, turns every moved stick,
// trigger, button and tilt into a channel value under a fixed /gamepad/... path, and keeps the
// interface informed of the connected controllers. Lives on the main thread and calls its
// callbacks there.
class GameControllerEngine : public QObject {
    Q_OBJECT

public:
    // Without a backend the engine uses SDL's game controllers.
    explicit GameControllerEngine(
        std::unique_ptr<GameControllerBackend> backend = nullptr, QObject *parent = nullptr);
    ~GameControllerEngine() override;

    // The whole list after every refresh, also when it is empty or unchanged.
    std::function<void(const QList<ConnectedGamepadDescriptor> &)> onControllersChanged;
    // Every forwarded channel value.
    std::function<void(const SensorIncomingEvent &)> onEvent;

    // Begins watching and configures the controllers present; may be called while started.
    void start();
    // Stops watching for controllers coming and going. Controllers configured before keep
    // reporting while they stay connected.
    void stop();
    // Watching for controllers, between start() and stop().
    bool isRunning() const { return m_started; }

    // Rebuilds the controller list and hands it to `onControllersChanged`.
    void refreshControllers();
    // Handles what the platform reported since the last pump. Runs on a timer while needed;
    // tests call it to make progress at once.
    void pump();

    // The family of a controller: "PlayStation", "Xbox", "Switch" or "Gamepad".
    static QString classifyCategory(const QString &vendorName, const QString &productCategory);

    // How often the platform's events are pumped.
    static constexpr int pumpIntervalMs = 8;
    static constexpr double controlThreshold = 0.008;
    static constexpr double motionThreshold = 0.015;

private:
    // What a configured controller's events carry, fixed when it is configured.
    struct Identity {
        QString family;
        QString vendorName;
    };

    void handle(const GameControllerNotice &notice);
    void configureController(const GameControllerInfo &info);
    void emitGamepadChanges(int controllerID, GamepadElement element);
    void emitMotion(int controllerID);
    void emitIfChanged(
        const Identity &identity, const QString &path, double value, double threshold);
    void updatePumpTimer();

    std::unique_ptr<GameControllerBackend> m_backend;
    QTimer m_pumpTimer;
    bool m_started = false;
    QHash<int, Identity> m_configured;
    SensorChangeFilter m_filter { SensorChangeFilter::Extremes::alwaysPass };
};
