#include "LearnSession.h"

#include <algorithm>
#include <cmath>

namespace {
// A flood of distinct addresses while learning starts the table again rather than growing it.
constexpr qsizetype maximumChannels = 4096;

double movementThreshold(double rangeSpan)
{
    // A channel without a usable range is taken as 0…1, like an OSC value.
    const double span = std::abs(rangeSpan);
    return LearnSession::movementShare * (span > 0 && std::isfinite(span) ? span : 1.0);
}
} // namespace

void LearnSession::begin()
{
    m_channels.clear();
    m_captured.clear();
}

void LearnSession::setLearning(bool on)
{
    // A capture made before this session would send the next bind to an input the operator no
    // longer means; only what moves (or is picked) from now on counts.
    if (on && !m_isLearning) {
        m_lastSource.reset();
        m_lastDeviceName.reset();
        m_lastValue.reset();
        begin();
    }
    m_isLearning = on;
}

ConnectionRoute *LearnSession::targetRoute(ConnectionDocument &document) const
{
    if (!m_targetRouteID)
        return nullptr;
    const auto route = std::find_if(document.routes.begin(), document.routes.end(),
        [&](const ConnectionRoute &candidate) { return candidate.id == *m_targetRouteID; });
    return route == document.routes.end() ? nullptr : &*route;
}

void LearnSession::finish()
{
    m_targetRouteID.reset();
    m_isLearning = false;
}

void LearnSession::take(
    const ConnectionSource &source, const QString &deviceName, std::optional<double> value)
{
    m_lastSource = source;
    m_lastDeviceName = deviceName;
    m_lastValue = value;
}

void LearnSession::plant(const ConnectionSource &source, const QString &deviceName, double value)
{
    take(source, deviceName, value);
    releaseCapture();
}

bool LearnSession::follow(std::optional<double> value)
{
    if (m_lastValue == value)
        return false;
    m_lastValue = value;
    return true;
}

LearnSession::Verdict LearnSession::sensorValue(
    const QString &channel, double value, double rangeSpan, std::optional<double> before)
{
    return decide(channel, moved(channel, value, rangeSpan, before, true));
}

LearnSession::Verdict LearnSession::audioValue(
    const QString &channel, double value, double rangeSpan, std::optional<double> before)
{
    const bool moves = moved(channel, value, rangeSpan, before, true);
    return decide(channel, moves && isAudible());
}

LearnSession::Verdict LearnSession::oscValue(const QString &channel, double value, double rangeSpan)
{
    return decide(channel, moved(channel, value, rangeSpan, std::nullopt, false));
}

LearnSession::Verdict LearnSession::pulse(const QString &channel, double value)
{
    // A pulse rests at 0 between beats: one never heard rises from there.
    if (m_channels.size() >= maximumChannels && !m_channels.contains(channel))
        m_channels.clear();
    Channel &state = m_channels[channel];
    const bool rises = value > state.previous + movementThreshold(1.0);
    state.previous = value;
    return decide(channel, rises && isAudible());
}

LearnSession::Verdict LearnSession::gesture(const QString &channel)
{
    return decide(channel, true);
}

bool LearnSession::moved(const QString &channel, double value, double rangeSpan,
    std::optional<double> before, bool firstValueMoves)
{
    auto found = m_channels.find(channel);
    if (found == m_channels.end()) {
        if (m_channels.size() >= maximumChannels)
            m_channels.clear();
        if (!before) {
            m_channels.insert(channel, Channel { value, value });
            return firstValueMoves;
        }
        found = m_channels.insert(channel, Channel { *before, *before });
    }
    Channel &state = *found;
    const double threshold = movementThreshold(rangeSpan);
    const bool moves = std::abs(value - state.anchor) > threshold
        || std::abs(value - state.previous) > threshold;
    state.previous = value;
    if (moves)
        state.anchor = value;
    return moves;
}

LearnSession::Verdict LearnSession::decide(const QString &channel, bool captures)
{
    // The captured channel moving on is the same capture with a new value.
    if (!m_captured.isEmpty() && channel == m_captured)
        return Verdict::follows;
    if (!captures)
        return Verdict::ignored;
    m_captured = channel;
    return Verdict::captures;
}
