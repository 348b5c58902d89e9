/*
 * Paints a destination's meter from one Reading per paint. reading() gathers the live values,
 * fills gaps from the fallback input and the scaling curve, and turns the results into fractions
 * from 0 to 1. ensureLayers() then supplies the costly parts, paintCanvas() places the bar and
 * marker over them, and paintTexts() goes on top. Backdrops, fonts and input texts are shared by
 * the meters, while gradients, border and output text are kept per meter. The shared texts and
 * fonts are plain statics, so this belongs on the GUI thread.
 */
#include "RouteLiveGeneratedValueMeterView.h"

#include "controller/RouteLiveTelemetry.h"
#include "model/Format.h"
#include "model/ScalingCurve.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QPainter>
#include <QPixmapCache>
#include <QtMath>
#include <array>
#include <cmath>
#include <functional>

namespace {
// A range no wider than this counts as empty, which avoids dividing by nearly zero.
constexpr double degenerateSpan = 1e-9;
// Above this share of the output range the bar's hot end turns to the warning colour.
constexpr double hotOutput = 0.88;
// Above this share the border takes the tint: the route is visibly sending something.
constexpr double visibleOutput = 0.02;
constexpr qreal cornerRadius = 4.0;
constexpr qreal textPadding = 7.0;
constexpr qreal markerInset = 1.5;

// The input itself, clamped (not normalised by the input range), as a whole percentage; a NaN
// shows as 0.
int inputPercent(const RouteLiveGeneratedValueMeterView::Reading &reading)
{
    // The result must stay within 0 to 100, because inputStaticText() uses it as an array index.
    // An input of 0.456 gives 46, and 1.7 is clamped to 100.
    return static_cast<int>(std::round(KitPaint::clampUnit(reading.input) * 100.0));
}

// Only the size of the span is tested, so a reversed range works too: 25 between 100 and 0 gives
// -75 / -100 = 0.75. Values outside the range are clamped to its nearer end.
double fractionOf(double value, double lower, double upper, double degenerateFallback)
{
    const double span = upper - lower;
    const double fraction
        = std::abs(span) > degenerateSpan ? (value - lower) / span : degenerateFallback;
    return KitPaint::clampUnit(fraction);
}

// Made once: the meters paint many times a second.
const QFont &inputFont()
{
    static const QFont font = KitFont::make(9.5, QFont::DemiBold, true);
    return font;
}

const QFont &outputFont()
{
    static const QFont font = KitFont::make(10.5, QFont::Bold, true);
    return font;
}
// The meter's background and ticks, drawn once for each size and shared by all meters of that
// size (a table's meters all have one).
QPixmap backdrop(const QSizeF &size, qreal pixelRatio)
{
    // The pixmap cache is shared by the whole application, hence the prefix. The pixel ratio is
    // part of the key so that screens of different density do not swap pixmaps.
    const QString key = QStringLiteral("wirloom-meter-backdrop/%1x%2@%3")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Sizes here are in device pixels, rounded up so the edge is not cut: 220 by 19 at a ratio of
    // 1.25 becomes 275 by 24. Once the ratio is set, the drawing below uses logical units.
    pixmap = QPixmap(qCeil(size.width() * pixelRatio), qCeil(size.height() * pixelRatio));
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::black(0.38));
    painter.drawPath(KitPaint::roundedRect(QRectF(QPointF(0, 0), size), cornerRadius));
    painter.setPen(QPen(KitPaint::white(0.07), 1.0));
    for (const qreal share : { 0.25, 0.5, 0.75 }) {
        const qreal x = share * size.width();
        painter.drawLine(QPointF(x, 2.0), QPointF(x, size.height() - 2.0));
    }
    // Painting has to end before the pixmap is copied into the cache.
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The input text takes one of 101 forms: each is laid out once, for every meter.
const QStaticText &inputStaticText(int percent)
{
    static std::array<QStaticText, 101> texts;
    QStaticText &text = texts[static_cast<size_t>(percent)];
    // An empty text marks an entry not yet made, since a finished one always starts with "IN".
    if (text.text().isEmpty()) {
        text.setText(QStringLiteral("IN %1 %").arg(percent));
        text.setTextFormat(Qt::PlainText);
        // The font must match the one paintTexts() draws with, or the prepared layout would be
        // thrown away and made again.
        text.prepare(QTransform(), inputFont());
    }
    return text;
}
} // namespace

RouteLiveGeneratedValueMeterView::RouteLiveGeneratedValueMeterView(
    RouteLiveTelemetry *telemetry, const ConnectionDestination &destination, QWidget *parent)
    : QWidget(parent)
    , m_telemetry(this,
          { &RouteLiveTelemetry::lastInputValueChanged,
              &RouteLiveTelemetry::rawTargetInputValueChanged,
              &RouteLiveTelemetry::lastOutputValueChanged })
    , m_destination(destination)
    , m_tint(Theme::accent())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(outputFont());
    setTelemetry(telemetry);
}

void RouteLiveGeneratedValueMeterView::setTelemetry(RouteLiveTelemetry *telemetry)
{
    m_telemetry.set(telemetry);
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

// Each gap falls back on the step before it. With no telemetry and a fallback of 0.5, input and
// rawInput are both 0.5 and the output comes from the curve. With a live input of 0.3 but no raw
// value, rawInput is 0.3 as well.
RouteLiveGeneratedValueMeterView::Reading RouteLiveGeneratedValueMeterView::reading() const
{
    std::optional<double> input;
    std::optional<double> raw;
    std::optional<double> output;
    if (const RouteLiveTelemetry *telemetry = m_telemetry.get()) {
        input = telemetry->lastInputValue();
        raw = telemetry->rawTargetInputValue();
        output = telemetry->lastOutputValue();
    }
    const ConnectionDestination &d = m_destination;
    Reading reading;
    reading.input = input.value_or(m_fallbackInputValue.value_or(0.0));
    reading.rawInput = raw.value_or(reading.input);
    reading.output = output.value_or(
        ScalingCurves::map(reading.input, d.inMin, d.inMax, d.cap, d.outMin, d.outMax, d.curve));
    // If the output range is empty, the bar follows the input, and the marker below likewise uses
    // the raw input itself, both clamped.
    reading.outputFraction = fractionOf(reading.output, d.outMin, d.outMax, reading.input);
    reading.inputFraction = fractionOf(reading.rawInput, d.inMin, d.inMax, reading.rawInput);
    return reading;
}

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
    return QStringLiteral("IN %1 %").arg(inputPercent(reading));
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
    // The layers must be current before paintCanvas() uses them. The single reading below keeps
    // bar, marker and texts in agreement even if telemetry changes later.
    ensureLayers();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Reading now = reading();
    paintCanvas(painter, now);
    paintTexts(painter, now);
}

void RouteLiveGeneratedValueMeterView::ensureLayers()
{
    const qreal pixelRatio = devicePixelRatioF();
    // The stored ratio starts at 0, which no screen has, so the first paint builds the layers.
    // Moving to a screen of another density rebuilds them too.
    if (m_layers.size == size() && m_layers.pixelRatio == pixelRatio && m_layers.tint == m_tint)
        return;
    const qreal width = qMax<qreal>(this->width(), 1.0);
    const qreal height = this->height();
    m_layers.size = size();
    m_layers.pixelRatio = pixelRatio;
    m_layers.tint = m_tint;

    m_layers.backdrop = backdrop(QSizeF(width, height), pixelRatio);
    m_layers.border = KitPaint::outline(QRectF(0.5, 0.5, width - 1.0, height - 1.0), cornerRadius);
    // The gradient spans the whole width, so a short bar shows only its dim start.
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0.0, KitPaint::withOpacity(m_tint, 0.32));
    gradient.setColorAt(0.5, KitPaint::withOpacity(m_tint, 0.82));
    gradient.setColorAt(1.0, m_tint);
    m_layers.bar = QBrush(gradient);
    // The first brush holds its own copy of the gradient, so replacing the last stop here affects
    // the hot bar alone.
    gradient.setColorAt(1.0, Theme::warning());
    m_layers.hotBar = QBrush(gradient);
}

void RouteLiveGeneratedValueMeterView::paintCanvas(QPainter &painter, const Reading &reading) const
{
    const qreal width = qMax<qreal>(this->width(), 1.0);
    const qreal height = this->height();
    painter.drawPixmap(QPointF(0, 0), m_layers.backdrop);

    painter.setPen(Qt::NoPen);
    painter.setBrush(reading.outputFraction > hotOutput ? m_layers.hotBar : m_layers.bar);
    // At least 2 units wide, so a zero output still leaves a sliver: at width 220, a fraction of
    // 0.5 gives 110 and 0 gives 2.
    const qreal bar = qMax<qreal>(reading.outputFraction * width, 2.0);
    painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, bar, height), cornerRadius));

    // Held off both ends so the 1.4 wide stroke is not clipped: at width 220 the marker runs from
    // 1.5 to 218.5.
    const qreal marker
        = qMin(qMax<qreal>(reading.inputFraction * width, markerInset), width - markerInset);
    painter.setPen(QPen(KitPaint::white(0.75), 1.4));
    painter.drawLine(QPointF(marker, markerInset), QPointF(marker, height - markerInset));

    painter.setPen(Qt::NoPen);
    painter.setBrush(reading.outputFraction > visibleOutput ? KitPaint::withOpacity(m_tint, 0.45)
                                                            : KitPaint::white(0.1));
    painter.drawPath(m_layers.border);
}

void RouteLiveGeneratedValueMeterView::paintTexts(QPainter &painter, const Reading &reading)
{
    const qreal height = this->height();
    const QStaticText &input = inputStaticText(inputPercent(reading));
    painter.setFont(inputFont());
    painter.setPen(KitPaint::white(0.78));
    painter.drawStaticText(QPointF(textPadding, (height - input.size().height()) / 2.0), input);

    const QString output = outputTextOf(reading);
    // Laid out again only when the formatted text differs, so value changes too small to show cost
    // no layout.
    if (m_outputText.text() != output) {
        m_outputText.setText(output);
        m_outputText.setTextFormat(Qt::PlainText);
        m_outputText.prepare(QTransform(), outputFont());
    }
    const QSizeF outputSize = m_outputText.size();
    painter.setFont(outputFont());
    painter.setPen(Qt::white);
    // Right-aligned by measured width: at width 220, a text 60 wide starts at 220 - 7 - 60 = 153.
    painter.drawStaticText(
        QPointF(width() - textPadding - outputSize.width(), (height - outputSize.height()) / 2.0),
        m_outputText);
}
