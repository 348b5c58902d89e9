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
    std::optional<double> liveOutputSmoothing() const { return m_liveOutputSmoothing; }

    void setLastInputValue(std::optional<double> value);
    void setRawTargetInputValue(std::optional<double> value);
    void setLastOutputValue(std::optional<double> value);
    void setLastTriggeredAt(std::optional<QDateTime> value);
    void setLiveOutputSmoothing(std::optional<double> value);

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

private:
    void changed();

    bool m_hasUnflushedChanges = false;
    std::optional<double> m_lastInputValue;
    std::optional<double> m_rawTargetInputValue;
    std::optional<double> m_lastOutputValue;
    std::optional<QDateTime> m_lastTriggeredAt;
    std::optional<double> m_liveOutputSmoothing;
};
