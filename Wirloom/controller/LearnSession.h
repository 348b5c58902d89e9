#pragma once

#include "model/ConnectionDocument.h"
#include "model/ConnectionSource.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <optional>

// Which input the operator is moving, while learn mode is on. Many inputs speak by themselves:
// the audio analysis sends its descriptors every frame, a resting stick or hand jitters, an OSC
// sender repeats its values. A continuous channel therefore takes the capture only once its value
// has moved by more than a share of its range, since the session began or since its previous
// value; a beat takes it only while there is sound to beat to; a MIDI event or an OSC message
// without a value is a gesture by itself. The last channel that moved holds the capture until
// another one moves, and its later values follow it.
//
// It also holds learn mode itself: whether it is on, the route it is aimed at, and the last
// capture (the input, the device it came from, its newest value), which the next bind uses.
class LearnSession {
public:
    // 2 % of a channel's range: ten times the smallest step the audio engine reports, more than a
    // resting stick's or a tracked hand's jitter, and less than one message of a fader an
    // operator moves (a 7-bit controller moves by 0.8 % a step, and the next steps add up).
    static constexpr double movementShare = 0.02;

    enum class Verdict {
        ignored, // no capture, and not the captured channel
        follows, // the captured channel's new value, no new capture
        captures, // this channel takes the capture
    };

    // A new session: every channel starts again from its next value, and nothing is captured.
    void begin();

    // Turning learn mode on begins a new session and forgets the last capture; turning it off,
    // or on again, keeps it.
    bool isLearning() const { return m_isLearning; }
    void setLearning(bool on);
    // The route whose source the next capture replaces, ending learn mode; none: captures wait
    // for a bind.
    std::optional<QUuid> targetRouteID() const { return m_targetRouteID; }
    void setTargetRouteID(std::optional<QUuid> routeID) { m_targetRouteID = routeID; }
    // The route learn is aimed at, in `document`; none when not aimed or when it is gone.
    ConnectionRoute *targetRoute(ConnectionDocument &document) const;
    // The target route took the capture: learn mode ends.
    void finish();

    const std::optional<ConnectionSource> &lastSource() const { return m_lastSource; }
    const std::optional<QString> &lastDeviceName() const { return m_lastDeviceName; }
    std::optional<double> lastValue() const { return m_lastValue; }
    // An input that moved takes the capture.
    void take(
        const ConnectionSource &source, const QString &deviceName, std::optional<double> value);
    // A capture chosen by hand instead of moved: the input that moved last no longer speaks for
    // it. Learn mode stays as it is.
    void plant(const ConnectionSource &source, const QString &deviceName, double value);
    // The captured input's new value; whether it differs from the one held.
    bool follow(std::optional<double> value);

    // A value of a sensor channel (game controller, hand tracking, landmarks, audio analysis).
    // `before` is the value the channel had before its first value in this session, none when it
    // had never been heard: a channel that begins to speak while learning has moved.
    Verdict sensorValue(
        const QString &channel, double value, double rangeSpan, std::optional<double> before);
    // A value of an OSC address: its first value in the session is where it starts from.
    Verdict oscValue(const QString &channel, double value, double rangeSpan);
    // A beat (a pulse that rises on each beat and decays between them): captures on its rise,
    // and only while the audio is above the silence floor; the decay only follows.
    Verdict pulse(const QString &channel, double value);
    // A MIDI event or an OSC message that carries no value: always a gesture.
    Verdict gesture(const QString &channel);

    // A value of an audio descriptor or band: a sensor value that captures only while the audio
    // is above the silence floor, where the analysis reads noise.
    Verdict audioValue(
        const QString &channel, double value, double rangeSpan, std::optional<double> before);

    // From each analysis frame: whether the sound is above the silence floor. Until a first
    // frame nothing tells sound from silence, and values that come without frames (a feeder
    // of its own, the self test) count as heard.
    void setAudible(bool audible) { m_audible = audible; }
    bool isAudible() const { return m_audible.value_or(true); }

    const QString &capturedChannel() const { return m_captured; }
    // A capture picked by hand: no channel follows it, until one moves.
    void releaseCapture() { m_captured.clear(); }

private:
    struct Channel {
        // Where the value stood when the session began, or when the channel last moved.
        double anchor = 0;
        double previous = 0;
    };

    // Whether the value moved, and the channel's state updated with it.
    bool moved(const QString &channel, double value, double rangeSpan, std::optional<double> before,
        bool firstValueMoves);
    Verdict decide(const QString &channel, bool captures);

    QHash<QString, Channel> m_channels;
    QString m_captured;
    std::optional<bool> m_audible;
    bool m_isLearning = false;
    std::optional<QUuid> m_targetRouteID;
    std::optional<ConnectionSource> m_lastSource;
    std::optional<QString> m_lastDeviceName;
    std::optional<double> m_lastValue;
};
