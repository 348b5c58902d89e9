/*
 * Feeds a mini fader from live telemetry. The chosen Value decides both which change signal is
 * watched and which reading is returned, so the two must stay matched. Fraction and label are
 * worked out afresh at each paint, which is why a new range needs no more than an update.
 */
#include "RouteLiveFaderView.h"

#include "controller/RouteLiveTelemetry.h"
#include "shell/routes/RouteLiveReadings.h"
#include "views/kit/Theme.h"

RouteLiveFaderView::RouteLiveFaderView(Value value, RouteLiveTelemetry *telemetry, QWidget *parent)
    : InteractiveMiniFader(0, QStringLiteral("—"), Theme::accent(), parent)
    , m_value(value)
    , m_telemetry(this,
          value == Value::input ? &RouteLiveTelemetry::lastInputValueChanged
                                : &RouteLiveTelemetry::lastOutputValueChanged)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTelemetry(telemetry);
}

void RouteLiveFaderView::setTelemetry(RouteLiveTelemetry *telemetry)
{
    m_telemetry.set(telemetry);
}

void RouteLiveFaderView::setRange(double min, double max)
{
    if (min == m_min && max == m_max)
        return;
    m_min = min;
    m_max = max;
    update();
}

std::optional<double> RouteLiveFaderView::value() const
{
    const RouteLiveTelemetry *telemetry = m_telemetry.get();
    // A missing route and a route without a value yet both reach the helpers as an empty optional.
    if (!telemetry)
        return std::nullopt;
    return m_value == Value::input ? telemetry->lastInputValue() : telemetry->lastOutputValue();
}

double RouteLiveFaderView::fraction() const
{
    return RouteLiveReadings::faderFraction(value(), m_min, m_max);
}

QString RouteLiveFaderView::label() const
{
    return RouteLiveReadings::faderLabel(value());
}

void RouteLiveFaderView::paintEvent(QPaintEvent *event)
{
    // The values must be handed over before the base class paints, or it would draw the earlier
    // ones.
    setShown(fraction(), label());
    InteractiveMiniFader::paintEvent(event);
}
