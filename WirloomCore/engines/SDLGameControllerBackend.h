#pragma once

#include "GameControllerBackend.h"

#include <map>
#include <memory>

// Game controllers through SDL's GameController API. SDL's event queue is process-wide: one
// instance per process polls it. SDL is brought up on activation and shut down on destruction.
class SDLGameControllerBackend final : public GameControllerBackend {
public:
    SDLGameControllerBackend();
    ~SDLGameControllerBackend() override;

    bool activate() override;
    QList<GameControllerNotice> poll() override;
    QList<GameControllerInfo> controllers() override;
    void configure(int controllerID) override;
    std::optional<float> value(int controllerID, GamepadAxis axis) override;
    std::optional<GravityVector> gravity(int controllerID) override;

private:
    struct OpenController;

    void close(int controllerID);

    bool m_active = false;
    std::map<int, std::unique_ptr<OpenController>> m_open;
};
