/*
 * Paints one stored analysis frame as a strip of chips above a canvas with grid, onset curve and
 * tempogram. setFrame() only stores the frame and marks a repaint; the painting reads m_frame, so
 * chips and curves of one paint agree. paintEvent() clips to the rounded box, then draws the strip
 * and the canvas. The canvas stacks a cached background, the live drawing and cached captions, in
 * that order. Live drawing and cached layers each build a RhythmBoxGeometry from the canvas size,
 * which is what makes them line up.
 */
#include "BeatRhythmView.h"

#include "CurvePoints.h"
#include "LayerCache.h"
#include "ModulePalette.h"
#include "ModuleReadouts.h"
#include "RhythmBoxGeometry.h"
#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal cornerRadius = 6.0;
constexpr qreal chipSpacing = 8.0;
constexpr qreal stripPaddingH = 8.0;
constexpr qreal stripPaddingV = 4.5;

QFont chipFont()
{
    return KitFont::make(8.5, QFont::Bold, true);
}

QFont captionFont()
{
    return KitFont::make(7.5, QFont::Bold, true);
}

// The strip's height builds on this, so a larger chipFont() also moves the canvas down and raises
// the size hint.
qreal chipHeight()
{
    return 2 + QFontMetricsF(chipFont()).height() + 2;
}

// A text whose leading point is `anchor`: its left edge there, centred on it vertically.
void drawLeading(QPainter &painter, QPointF anchor, const QString &text)
{
    // Measures with the painter's current font, so the caller must set the font before calling.
    const QFontMetricsF metrics(painter.font());
    // One unit wider than the measured advance: drawText() clips to its rectangle, and rounding
    // could otherwise shave the last glyph.
    painter.drawText(QRectF(anchor.x(), anchor.y() - metrics.height() / 2,
                         metrics.horizontalAdvance(text) + 1, metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The two heights are painter coordinates, not fractions of the filled shape; beyond them the end
// colours simply continue.
QLinearGradient verticalGradient(double top, double bottom, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// A chip with a dot before its text, or (without a dot) a caption in `captionColour` before it.
qreal paintChip(QPainter &painter, qreal x, qreal top, const QString &caption, const QString &text,
    const QColor &textColour, const QColor &dot, const QColor &fill)
{
    const QFontMetricsF metrics(chipFont());
    const QFont small = KitFont::make(8, QFont::DemiBold, true);
    // The empty caption is what selects the dot form. With a caption `dot` is never read, so
    // callers can pass an invalid colour for it.
    const bool hasDot = caption.isEmpty();
    const qreal padding = hasDot ? 6.0 : 5.0;
    const qreal lead = hasDot ? 6.0 : QFontMetricsF(small).horizontalAdvance(caption);
    const QRectF area(
        x, top, padding + lead + 4 + metrics.horizontalAdvance(text) + padding, chipHeight());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(KitPaint::roundedRect(area, 3.5));
    const qreal centre = area.center().y();
    if (hasDot) {
        painter.setBrush(dot);
        // The centre sits one radius past the padding, so the dot fills exactly the 6 units that
        // `lead` reserves for it.
        painter.drawEllipse(QPointF(x + padding + 3, centre), 3, 3);
    } else {
        painter.setFont(small);
        painter.setPen(Theme::textDim());
        drawLeading(painter, QPointF(x + padding, centre), caption);
    }
    painter.setFont(chipFont());
    painter.setPen(textColour);
    drawLeading(painter, QPointF(x + padding + lead + 4, centre), text);
    // The left edge of the next chip. A dot chip at x = 8 with a text 50 wide measures 6 + 6 + 4 +
    // 50 + 6 = 72, ends at 80 and returns 88.
    return area.right() + chipSpacing;
}
} // namespace

BeatRhythmView::BeatRhythmView(QWidget *parent)
    : QWidget(parent)
    , m_repaint(this)
{
    // Only the width stretches: the canvas has a set height, and the strip's follows from its
    // font.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BeatRhythmView::setFrame(const AudioSpectrumLevels &frame)
{
    m_frame = frame;
    m_repaint.mark();
}

// Rounded up so that the canvas, and the cached pixmaps drawn at its corner, start on a whole
// unit: a chip 14.5 high gives 4.5 + 14.5 + 4.5 = 23.5, hence 24.
int BeatRhythmView::stripHeight() const
{
    return qCeil(stripPaddingV + chipHeight() + stripPaddingV);
}

QRectF BeatRhythmView::canvasRect() const
{
    return { 0, qreal(stripHeight()), qreal(width()), RhythmBoxGeometry::canvasHeight };
}

QSize BeatRhythmView::sizeHint() const
{
    return { 420, stripHeight() + static_cast<int>(RhythmBoxGeometry::canvasHeight) };
}

QSize BeatRhythmView::minimumSizeHint() const
{
    return { 120, sizeHint().height() };
}

// The order is fixed, as paintStrip() picks the chips by index: groove, phrase, density, chroma.
// The last two hold just a percentage, because paintStrip() supplies their captions, and they are
// never lit.
QList<BeatRhythmView::StripChip> BeatRhythmView::stripChips() const
{
    const bool locked = ModuleReadouts::isGrooveLocked(m_frame);
    const QString groove = locked
        ? L(QStringLiteral("GROOVE VERROUILLÉ · "), QStringLiteral("GROOVE LOCKED · "))
        : L(QStringLiteral("RUBATO / LIBRE · "), QStringLiteral("RUBATO / FREE · "));
    const bool phrase = ModuleReadouts::isPhraseChipLit(m_frame);
    return {
        { groove + ModuleReadouts::percent(m_frame.rhythmConfidence) + QLatin1Char('%'),
            locked ? Theme::alive() : Theme::accent(), locked },
        { QStringLiteral("PHRASE #") + QString::number(m_frame.phraseCount),
            phrase ? ModulePalette::systemPink() : Theme::text(), phrase },
        { ModuleReadouts::percent(m_frame.noteDensity) + QLatin1Char('%'), Theme::tcp(), false },
        { ModuleReadouts::percent(m_frame.chromaNovelty) + QLatin1Char('%'), Theme::accent(),
            false },
    };
}

void BeatRhythmView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = KitPaint::roundedRect(rect(), cornerRadius);
    // The strip and the canvas fill plain rectangles; this clip is what rounds their outer
    // corners.
    painter.setClipPath(shape);
    paintStrip(painter);
    paintCanvas(painter, canvasRect());
    painter.setClipping(false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.12));
    // The border is a filled path, hence a brush and no pen. Insetting by 0.5 goes with a radius
    // 0.5 smaller, 5.5 for 6, which keeps its corners concentric with those of the clip.
    painter.drawPath(
        KitPaint::outline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));
}

void BeatRhythmView::paintStrip(QPainter &painter) const
{
    painter.fillRect(QRectF(0, 0, width(), stripHeight()), KitPaint::black(0.55));
    const QList<StripChip> chips = stripChips();
    const qreal top = stripPaddingV;
    // Each paintChip() call returns the start of the next chip, so the calls must stay in this
    // order. Chips that do not fit the width are cut by the clip set in paintEvent().
    qreal x = stripPaddingH;
    const StripChip &groove = chips.at(0);
    x = paintChip(painter, x, top, QString(), groove.text, groove.colour, groove.colour,
        KitPaint::white(0.06));
    const StripChip &phrase = chips.at(1);
    const QColor pink = ModulePalette::systemPink();
    // Lit, the text, dot and fill are all pink. Unlit, the dot has a colour of its own, so it
    // cannot be taken from phrase.colour as the groove's is.
    x = paintChip(painter, x, top, QString(), phrase.text, phrase.colour,
        phrase.lit ? pink : KitPaint::withOpacity(Theme::osc(), 0.6),
        phrase.lit ? KitPaint::withOpacity(pink, 0.22) : KitPaint::white(0.06));
    x = paintChip(painter, x, top, L(QStringLiteral("DENSITÉ"), QStringLiteral("DENSITY")),
        chips.at(2).text, chips.at(2).colour, QColor(), KitPaint::white(0.05));
    paintChip(painter, x, top, QStringLiteral("CHROMA"), chips.at(3).text, chips.at(3).colour,
        QColor(), KitPaint::white(0.05));
}

void BeatRhythmView::paintCanvas(QPainter &painter, const QRectF &canvas)
{
    painter.save();
    // From here on the origin is the canvas's corner, the coordinates in which the box geometry
    // and both layers are drawn; restore() at the end undoes it.
    painter.translate(canvas.topLeft());
    const RhythmBoxGeometry box(canvas.size());
    const QSize size = canvas.size().toSize();
    painter.drawPixmap(
        0, 0, m_background.layer(*this, size, QString(), [](QPainter &layer, QSize area) {
            // Only what follows from the size belongs in this layer. Anything read from m_frame
            // here could go stale in the cache.
            const RhythmBoxGeometry geometry { QSizeF(area) };
            layer.fillRect(QRectF(QPointF(), QSizeF(area)), ModulePalette::rhythmBackground());
            layer.setPen(QPen(KitPaint::white(0.12), 1.0));
            layer.drawLine(
                QPointF(0, geometry.divider()), QPointF(area.width(), geometry.divider()));
            paintTempoAxis(layer, geometry);
        }));
    // Derived once and given to both the grid and the marker, so the two cannot show different
    // tempi.
    const double tempo = RhythmBoxGeometry::drawnTempo(m_frame.bpm);
    paintGrid(painter, box, tempo);
    paintOnsets(painter, box);
    paintTempogram(painter, box);
    paintTempoMarker(painter, box, tempo);
    const QString onsetCaption = L(
        QStringLiteral("FLUX LOG-INVARIANT 4 BANDES & GRILLE MULTI-RÉSOLUTION (1/4 · 1/1 · 1/8)"),
        QStringLiteral("4-BAND LOG-INVARIANT FLUX & MULTI-RES GRID (1/4 · 1/1 · 1/8)"));
    const QString tempogramCaption
        = L(QStringLiteral("TEMPOGRAMME COMB MULTI-ÉCHELLE (τ/2 · τ · 2τ · 4τ)"),
            QStringLiteral("MULTI-SCALE COMB TEMPOGRAM (τ/2 · τ · 2τ · 4τ)"));
    // The caption texts are handed to the cache beside the size, as they are what changes here
    // with the language. The layer is drawn last so that no curve covers the captions.
    painter.drawPixmap(0, 0,
        m_captions.layer(
            *this, size, onsetCaption + tempogramCaption, [&](QPainter &layer, QSize area) {
                const RhythmBoxGeometry geometry { QSizeF(area) };
                layer.setFont(captionFont());
                layer.setPen(KitPaint::white(0.5));
                drawLeading(layer, QPointF(8, 9), onsetCaption);
                drawLeading(layer, QPointF(8, geometry.tempogramCaptionY()), tempogramCaption);
            }));
    painter.restore();
}

// Lines of one look are drawn in one call, and the dashes of the half-beat lines as short
// segments: stroking a dashed pen costs far more.
void BeatRhythmView::paintGrid(QPainter &painter, const RhythmBoxGeometry &box, double tempo) const
{
    QList<QLineF> dashes;
    QList<QLineF> accents;
    QList<QLineF> beats;
    for (const RhythmGridLine &line : box.gridLines(tempo, m_frame.beatPhase, m_frame.beatCount)) {
        // A half-beat line leaves the loop here whatever its isAccent says; only beats are split
        // into accents and plain ones.
        if (!line.isBeat) {
            dashes.append(box.halfBeatDashes(line.x));
            continue;
        }
        (line.isAccent ? accents : beats)
            .append(QLineF(line.x, box.gridTop(), line.x, box.gridBottom()));
    }
    // Qt's default square cap would lengthen each dash by half the pen width at both ends, 0.8 in
    // all, and narrow the gaps; flat caps keep the segments at their given length.
    painter.setPen(QPen(KitPaint::white(0.14), 0.8, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(dashes);
    painter.setPen(QPen(KitPaint::withOpacity(Theme::tcp(), 0.35), 1.0));
    painter.drawLines(beats);
    // Accents come last so that they lie on top of the other lines.
    painter.setPen(QPen(KitPaint::withOpacity(Theme::accent(), 0.55), 1.5));
    painter.drawLines(accents);
}

void BeatRhythmView::paintOnsets(QPainter &painter, const RhythmBoxGeometry &box) const
{
    // Without a history, zeros draw a flat line on the base; an empty list would give no points
    // and so no curve at all.
    const QList<double> onsets = m_frame.onsetHistory.isEmpty()
        ? QList<double>(AudioSpectrumLevels::onsetHistoryCount, 0.0)
        : m_frame.onsetHistory;
    const QPolygonF onset = curvePoints(onsets, box.width(), box.onsetBase(), box.onsetAmplitude());
    // The gradient spans the whole height from the canvas's top to the base, not just up to the
    // curve's peak, so a given height keeps its colour from frame to frame.
    fillArea(painter, areaUnder(onset, box.width(), box.onsetBase()),
        verticalGradient(0, box.onsetBase(), KitPaint::withOpacity(Theme::alive(), 0.34),
            KitPaint::withOpacity(Theme::tcp(), 0.05)));
    strokeCurve(painter, onset, QPen(Theme::alive(), 1.6));
}

void BeatRhythmView::paintTempogram(QPainter &painter, const RhythmBoxGeometry &box) const
{
    // An empty curve becomes zeros here too, which draws a flat line at the tempogram's bottom.
    const QList<double> scores = m_frame.tempogramCurve.isEmpty()
        ? QList<double>(AudioSpectrumLevels::tempogramCount, 0.0)
        : m_frame.tempogramCurve;
    const QPolygonF tempogram
        = curvePoints(scores, box.width(), box.tempogramBottom(), box.tempogramAmplitude());
    const QColor accent = Theme::accent();
    fillArea(painter, areaUnder(tempogram, box.width(), box.tempogramBottom()),
        verticalGradient(box.tempogramTop(), box.tempogramBottom(),
            KitPaint::withOpacity(accent, 0.36), KitPaint::withOpacity(accent, 0.04)));
    strokeCurve(painter, tempogram, QPen(accent, 1.6));
}

// Static, so it cannot read the frame: it is painted into the cached background.
void BeatRhythmView::paintTempoAxis(QPainter &painter, const RhythmBoxGeometry &box)
{
    const QFont labels = KitFont::make(7.5, QFont::Medium, true);
    const QFontMetricsF metrics(labels);
    painter.setFont(labels);
    for (const double axisTempo : RhythmBoxGeometry::axisTempi) {
        // The optional is dereferenced unchecked, which relies on each tempo in axisTempi having a
        // position on the axis.
        const double x = *box.tempoX(axisTempo);
        painter.setPen(QPen(KitPaint::white(0.09), 0.7));
        painter.drawLine(QPointF(x, box.tempogramTop()), QPointF(x, box.tempogramBottom()));
        painter.setPen(KitPaint::white(0.42));
        const QString text = QString::number(axisTempo);
        const qreal textWidth = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x - textWidth / 2 - 1, box.axisLabelY() - metrics.height() / 2,
                             textWidth + 2, metrics.height()),
            Qt::AlignCenter, text);
    }
}

void BeatRhythmView::paintTempoMarker(
    QPainter &painter, const RhythmBoxGeometry &box, double tempo) const
{
    // A tempo that has no position on the axis gets no marker.
    if (const auto marker = box.tempoX(tempo)) {
        painter.setPen(QPen(Theme::alive(), 2.0));
        painter.drawLine(
            QPointF(*marker, box.tempogramTop()), QPointF(*marker, box.tempogramBottom()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::alive());
        // The dot is 7 wide and centred on the line: a marker at 100 spans 96.5 to 103.5.
        painter.drawEllipse(QRectF(*marker - 3.5, box.tempogramTop() + 2, 7, 7));
    }
}
