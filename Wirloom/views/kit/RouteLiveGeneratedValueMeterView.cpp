/*
 * Draws one route's live meter: an output bar, a marker for the raw input, and the input and
 * output as text. Telemetry signals carry no values into the widget; they only mark it at the
 * repaint clock, and reading() pulls the current values when the paint event arrives. reading()
 * also fills in whatever telemetry lacks, from the fallback input and the destination's scaling
 * curve. A single reading feeds both the canvas and the texts, so bar, marker and numbers within a
 * frame always agree. The setters change what a reading is built from and call update() directly.
 */
#include "RouteLiveGeneratedValueMeterView.h"

#include "KitFont.h"
#include "KitPaint.h"
#include "Theme.h"
#include "controller/RouteLiveTelemetry.h"
#include "model/Format.h"
#include "model/ScalingCurve.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr double degenerateSpan = 1e-9;
// Above this share of the output range the bar's hot end turns to the warning colour.
constexpr double hotOutput = 0.88;
// Above this share the border takes the tint: the route is visibly sending something.
constexpr double visibleOutput = 0.02;
constexpr qreal cornerRadius = 4.0;
constexpr qreal textPadding = 7.0;
constexpr qreal markerInset = 1.5;

// Place of a value within a range, clamped to 0…1. The span keeps its sign, so a reversed range
// works too: 25 in 100…0 gives -75 / -100 = 0.75. A range with practically no span cannot be
// divided by, so the caller's fallback is clamped and used instead.
double fractionOf(double value, double lower, double upper, double degenerateFallback)
{
    const double span = upper - lower;
    const double fraction
        = std::abs(span) > degenerateSpan ? (value - lower) / span : degenerateFallback;
    return KitPaint::clampUnit(fraction);
}

QFont inputFont()
{
    return KitFont::make(9.5, QFont::DemiBold, true);
}

QFont outputFont()
{
    return KitFont::make(10.5, QFont::Bold, true);
}
} // namespace

RouteLiveGeneratedValueMeterView::RouteLiveGeneratedValueMeterView(
    RouteLiveTelemetry *telemetry, const ConnectionDestination &destination, QWidget *parent)
    : QWidget(parent)
    , m_destination(destination)
    , m_tint(Theme::accent())
    , m_repaint(this)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(outputFont());
    setTelemetry(telemetry);
}

void RouteLiveGeneratedValueMeterView::setTelemetry(RouteLiveTelemetry *telemetry)
{
    // Without this the previous telemetry would go on marking the widget, and setting the same
    // telemetry twice would connect every signal twice.
    if (m_telemetry)
        disconnect(m_telemetry, nullptr, this, nullptr);
    m_telemetry = telemetry;
    if (telemetry) {
        // The signals' arguments are ignored, as the values are read at paint time; a burst of
        // changes across all three signals therefore costs one repaint. Passing `this` as the
        // context ends the connections with the widget.
        const auto mark = [this] { m_repaint.mark(); };
        connect(telemetry, &RouteLiveTelemetry::lastInputValueChanged, this, mark);
        connect(telemetry, &RouteLiveTelemetry::rawTargetInputValueChanged, this, mark);
        connect(telemetry, &RouteLiveTelemetry::lastOutputValueChanged, this, mark);
    }
    update();
}

void RouteLiveGeneratedValueMeterView::setDestination(const ConnectionDestination &destination)
{
    m_destination = destination;
    update();
}

void RouteLiveGeneratedValueMeterView::setFallbackInputValue(std::optional<double> value)
{
    m_fallbackInputValue = value;
    update();
}

void RouteLiveGeneratedValueMeterView::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

// Resolves each value in order, since later fallbacks build on earlier ones: the input comes from
// telemetry, then the fallback, then 0; the raw input falls back to that input; a missing output
// is computed by sending the input through the destination's curve. The meter thus shows a
// plausible state before anything has been sent.
RouteLiveGeneratedValueMeterView::Reading RouteLiveGeneratedValueMeterView::reading() const
{
    std::optional<double> input;
    std::optional<double> raw;
    std::optional<double> output;
    if (m_telemetry) {
        input = m_telemetry->lastInputValue();
        raw = m_telemetry->rawTargetInputValue();
        output = m_telemetry->lastOutputValue();
    }
    const ConnectionDestination &d = m_destination;
    Reading reading;
    reading.input = input.value_or(m_fallbackInputValue.value_or(0.0));
    reading.rawInput = raw.value_or(reading.input);
    reading.output = output.value_or(
        ScalingCurves::map(reading.input, d.inMin, d.inMax, d.cap, d.outMin, d.outMax, d.curve));
    // When the output range is flat, the bar follows the input instead.
    reading.outputFraction = fractionOf(reading.output, d.outMin, d.outMax, reading.input);
    // The marker uses the raw input within the input range, while the text shows the plain input.
    // With a range of 0.2…0.6 and both inputs at 0.5, the marker stands at 0.75 of the width and
    // the text says 50 %.
    reading.inputFraction = fractionOf(reading.rawInput, d.inMin, d.inMax, reading.rawInput);
    return reading;
}

// Takes a fresh reading, so the text can be newer than the last painted frame.
QString RouteLiveGeneratedValueMeterView::inputText() const
{
    return inputTextOf(reading());
}

QString RouteLiveGeneratedValueMeterView::outputText() const
{
    return outputTextOf(reading());
}

QString RouteLiveGeneratedValueMeterView::inputTextOf(const Reading &reading)
{
    // The input itself, clamped (not normalised by the input range); a NaN shows as 0 %.
    const double percent = std::round(KitPaint::clampUnit(reading.input) * 100.0);
    return QStringLiteral("IN %1 %").arg(static_cast<int>(percent));
}

QString RouteLiveGeneratedValueMeterView::outputTextOf(const Reading &reading)
{
    return QStringLiteral("OUT ") + Format::number(reading.output);
}

QSize RouteLiveGeneratedValueMeterView::sizeHint() const
{
    return { 220, meterHeight };
}

void RouteLiveGeneratedValueMeterView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Reading now = reading();
    paintCanvas(painter, now);
    paintTexts(painter, now);
}

void RouteLiveGeneratedValueMeterView::paintCanvas(QPainter &painter, const Reading &reading) const
{
    // At least one pixel, so the gradient's two ends stay apart.
    const qreal width = qMax<qreal>(this->width(), 1.0);
    const qreal height = this->height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::black(0.38));
    painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, width, height), cornerRadius));

    painter.setPen(QPen(KitPaint::white(0.07), 1.0));
    for (const qreal share : { 0.25, 0.5, 0.75 })
        painter.drawLine(QPointF(share * width, 2.0), QPointF(share * width, height - 2.0));

    // The gradient spans the whole width, so a short bar shows only its dim start.
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0.0, KitPaint::withOpacity(m_tint, 0.32));
    gradient.setColorAt(0.5, KitPaint::withOpacity(m_tint, 0.82));
    gradient.setColorAt(1.0, reading.outputFraction > hotOutput ? Theme::warning() : m_tint);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Two pixels at least, so a sliver of the bar stays visible at zero output.
    const qreal bar = qMax<qreal>(reading.outputFraction * width, 2.0);
    painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, bar, height), cornerRadius));

    // Keeps the marker's line inside the edges: at a width of 220, fraction 0 is drawn at 1.5 and
    // fraction 1 at 218.5.
    const qreal marker
        = qMin(qMax<qreal>(reading.inputFraction * width, markerInset), width - markerInset);
    painter.setPen(QPen(KitPaint::white(0.75), 1.4));
    painter.drawLine(QPointF(marker, markerInset), QPointF(marker, height - markerInset));

    const QColor border = reading.outputFraction > visibleOutput
        ? KitPaint::withOpacity(m_tint, 0.45)
        : KitPaint::white(0.1);
    // Drawn last so the bar cannot cover it. The half-pixel inset centres the one-pixel stroke on
    // whole pixels and keeps it inside the widget.
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        KitPaint::roundedRect(QRectF(0.5, 0.5, width - 1.0, height - 1.0), cornerRadius));
}

void RouteLiveGeneratedValueMeterView::paintTexts(QPainter &painter, const Reading &reading) const
{
    // Both texts share this area and are aligned to its opposite ends.
    const QRectF area = QRectF(rect()).adjusted(textPadding, 0, -textPadding, 0);
    painter.setFont(inputFont());
    painter.setPen(KitPaint::white(0.78));
    painter.drawText(
        area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, inputTextOf(reading));
    painter.setFont(outputFont());
    painter.setPen(Qt::white);
    painter.drawText(
        area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, outputTextOf(reading));
}
