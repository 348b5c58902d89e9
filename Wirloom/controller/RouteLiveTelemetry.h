#pragma once

#include <QDateTime>
#include <QObject>
#include <optional>

// The live values of one route. Route execution writes them many times a second; each live widget
// watches only the object of its own route, so one route's activity redraws only its own widgets.
class RouteLiveTelemetry : public QObject {
    Q_OBJECT
public:
    // An absent raw input starts equal to the last input.
    explicit RouteLiveTelemetry(std::optional<double> lastInputValue = std::nullopt,
        std::optional<double> rawTargetInputValue = std::nullopt,
        std::optional<double> lastOutputValue = std::nullopt,
        std::optional<QDateTime> lastTriggeredAt = std::nullopt,
        std::optional<double> liveOutputSmoothing = std::nullopt, QObject *parent = nullptr);

    std::optional<double> lastInputValue() const { return m_lastInputValue; }
    std::optional<double> rawTargetInputValue() const { return m_rawTargetInputValue; }
    std::optional<double> lastOutputValue() const { return m_lastOutputValue; }
    std::optional<QDateTime> lastTriggeredAt() const { return m_lastTriggeredAt; }
    // When this process last ran the route, on the monotonic clock (`RouteSendPacer`'s). Only
    // this says how recent a trigger is: the wall clock may be set back during a show, and a
    // time restored from a document was never seen here. Never stored or sent.
    std::optional<qint64> lastTriggeredMonotonicNs() const { return m_lastTriggeredMonotonicNs; }
    std::optional<double> liveOutputSmoothing() const { return m_liveOutputSmoothing; }

    void setLastInputValue(std::optional<double> value);
    void setRawTargetInputValue(std::optional<double> value);
    void setLastOutputValue(std::optional<double> value);
    // A time that did not come from a run in this process: the monotonic stamp is cleared.
    void setLastTriggeredAt(std::optional<QDateTime> value);
    // A run of the route now: both times together, one change announced.
    void recordTrigger(const QDateTime &at, qint64 monotonicNs);
    void setLiveOutputSmoothing(std::optional<double> value);

    // A run of the route (input, trigger, output) sets several values at once: between `beginRun`
    // and `endRun` the value signals wait, and `ran` announces them once at the end. Watchers of
    // those values watch `ran` as well.
    void beginRun() { ++m_runDepth; }
    void endRun();

    // Whether a value the document keeps (last input, last output, last trigger) changed since the
    // controller last copied them into it. Only the first change after a copy is announced, so
    // that the next copy visits only the routes that played, not the whole show.
    bool hasUnflushedChanges() const { return m_hasUnflushedChanges; }
    void markFlushed() { m_hasUnflushedChanges = false; }

signals:
    void becameUnflushed();
    void lastInputValueChanged();
    void rawTargetInputValueChanged();
    void lastOutputValueChanged();
    void lastTriggeredAtChanged();
    void liveOutputSmoothingChanged();
    void ran();

private:
    void changed();
    void announce(void (RouteLiveTelemetry::*signal)());

    bool m_hasUnflushedChanges = false;
    int m_runDepth = 0;
    bool m_changedDuringRun = false;
    std::optional<double> m_lastInputValue;
    std::optional<double> m_rawTargetInputValue;
    std::optional<double> m_lastOutputValue;
    std::optional<QDateTime> m_lastTriggeredAt;
    std::optional<qint64> m_lastTriggeredMonotonicNs;
    std::optional<double> m_liveOutputSmoothing;
};
