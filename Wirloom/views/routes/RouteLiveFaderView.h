#pragma once

#include "LiveTelemetryLink.h"
#include "views/kit/InteractiveMiniFader.h"

// A route's live value on a mini fader, read from its telemetry when painted: the input fader
// (last input within the input range, draggable) or the output fader (last output within the
// output range, display only).
class RouteLiveFaderView : public InteractiveMiniFader {
    Q_OBJECT
public:
    enum class Value { input, output };

    RouteLiveFaderView(Value value, RouteLiveTelemetry *telemetry, QWidget *parent = nullptr);

    void setTelemetry(RouteLiveTelemetry *telemetry);
    void setRange(double min, double max);

    // What the fader shows now from the telemetry.
    double fraction() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> value() const;

    const Value m_value;
    LiveTelemetryLink m_telemetry;
    double m_min = 0;
    double m_max = 1;
};

// The two faders of a row, named as the table's columns call them.
class RouteLiveInputFaderView : public RouteLiveFaderView {
    Q_OBJECT
public:
    explicit RouteLiveInputFaderView(RouteLiveTelemetry *telemetry, QWidget *parent = nullptr)
        : RouteLiveFaderView(Value::input, telemetry, parent)
    {
        setFixedSize(56, 18);
    }
};

class RouteLiveOutputFaderView : public RouteLiveFaderView {
    Q_OBJECT
public:
    explicit RouteLiveOutputFaderView(RouteLiveTelemetry *telemetry, QWidget *parent = nullptr)
        : RouteLiveFaderView(Value::output, telemetry, parent)
    {
        setFixedSize(58, 18);
    }
};
