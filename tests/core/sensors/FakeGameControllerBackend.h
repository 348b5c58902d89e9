#pragma once

#include "engines/GameControllerBackend.h"

#include <QHash>
#include <QList>

// A game-controller service played by the test: controllers are plugged, moved and unplugged by
// hand, and each change is reported on the next poll, like the platform would.
class FakeGameControllerBackend final : public GameControllerBackend {
public:
    void plug(const GameControllerInfo &info)
    {
        m_listed.append(info);
        m_pending.append({ GameControllerNotice::Type::connected, info.controllerID });
    }

    // Reports a controller as connected again, as SDL does for those present when it comes up.
    void announce(int controllerID)
    {
        m_pending.append({ GameControllerNotice::Type::connected, controllerID });
    }

    void unplug(int controllerID)
    {
        m_listed.removeIf([&](const auto &info) { return info.controllerID == controllerID; });
        m_configured.remove(controllerID);
        m_pending.append({ GameControllerNotice::Type::disconnected, controllerID });
    }

    // Sets the values and reports the element as changed, as far as the controller is open.
    void move(int controllerID, GamepadElement element,
        std::initializer_list<std::pair<GamepadAxis, float>> values)
    {
        for (const auto &[axis, value] : values)
            m_values[controllerID][axis] = value;
        if (m_configured.contains(controllerID))
            m_pending.append({ GameControllerNotice::Type::elementChanged, controllerID, element });
    }

    void tilt(int controllerID, GravityVector gravity)
    {
        m_gravity[controllerID] = gravity;
        if (m_configured.contains(controllerID))
            m_pending.append({ GameControllerNotice::Type::motionChanged, controllerID });
    }

    int configureCount(int controllerID) const { return m_configureCalls.value(controllerID); }

    bool activate() override { return true; }

    QList<GameControllerNotice> poll() override { return std::exchange(m_pending, {}); }

    QList<GameControllerInfo> controllers() override { return m_listed; }

    void configure(int controllerID) override
    {
        ++m_configureCalls[controllerID];
        m_configured[controllerID] = true;
    }

    std::optional<float> value(int controllerID, GamepadAxis axis) override
    {
        if (!m_configured.contains(controllerID))
            return std::nullopt;
        return m_values.value(controllerID).value(axis, 0.0f);
    }

    std::optional<GravityVector> gravity(int controllerID) override
    {
        if (!m_configured.contains(controllerID) || !m_gravity.contains(controllerID))
            return std::nullopt;
        return m_gravity.value(controllerID);
    }

private:
    QList<GameControllerInfo> m_listed;
    QList<GameControllerNotice> m_pending;
    QHash<int, bool> m_configured;
    QHash<int, int> m_configureCalls;
    QHash<int, QHash<GamepadAxis, float>> m_values;
    QHash<int, GravityVector> m_gravity;
};
