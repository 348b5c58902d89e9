/*
 * Paints the live spectrum with a draggable selection over it and turns mouse drags into changes
 * of the selection's four edges. Setters store the frame, the selection and the mode and mark a
 * repaint; the drawing, the captions and the readings are all worked out from these three. A press
 * records the selection and the pointer, each move derives a new selection from that start through
 * the geometry object, and write stores and reports every edge that changed.
 */
#include "AudioSpectrumView.h"

#include "CurvePoints.h"
#include "ModulePalette.h"
#include "ModuleReadouts.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal edgeWidth = 3.5;
constexpr qreal captionInset = 6.0;

// A caption at a top corner: a dot and a text on a dark rounded plate.
void paintCaption(QPainter &painter, const QRectF &bounds, bool atRight, const QString &text,
    qreal dot, qreal spacing, const QColor &dotColour, const QColor &textColour)
{
    const QFont font = KitFont::make(9.5, QFont::Bold, true);
    const QFontMetricsF metrics(font);
    const QSizeF plate(
        6 + dot + spacing + metrics.horizontalAdvance(text) + 6, 3 + metrics.height() + 3);
    // The left plate does not use bounds.left(), so the bounds have to begin at x = 0, as a
    // widget's rect() does. At the right, a plate 80 wide in a box 360 wide starts at 360 − 6 − 80
    // = 274.
    const qreal x = atRight ? bounds.right() - captionInset - plate.width() : captionInset;
    const QRectF area(QPointF(x, captionInset), plate);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::black(0.45));
    painter.drawPath(KitPaint::roundedRect(area, 4));
    painter.setBrush(dotColour);
    painter.drawEllipse(QPointF(area.left() + 6 + dot / 2, area.center().y()), dot / 2, dot / 2);
    painter.setFont(font);
    painter.setPen(textColour);
    // One pixel more than the measured advance leaves room for rounding, so the last letter is not
    // clipped.
    painter.drawText(QRectF(area.left() + 6 + dot + spacing, area.top(),
                         metrics.horizontalAdvance(text) + 1, area.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}
} // namespace

AudioSpectrumView::AudioSpectrumView(QWidget *parent)
    : QWidget(parent)
    , m_repaint(this)
{
    // It covers its whole rectangle, so that nothing behind it is repainted with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(boxHeight);
    setCursor(Qt::CrossCursor);
}

void AudioSpectrumView::setFrame(const AudioSpectrumLevels &frame)
{
    // Stored without a comparison, unlike the selection and the mode: each new frame asks for a
    // repaint.
    m_frame = frame;
    m_repaint.mark();
}

void AudioSpectrumView::setSelection(const SpectrumSelection &selection)
{
    // During a drag, write has already stored the new value, so an owner that hands the same
    // selection back ends here.
    if (selection == m_selection)
        return;
    m_selection = selection;
    m_repaint.mark();
}

void AudioSpectrumView::setMode(AudioInteractionMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_repaint.mark();
}

void AudioSpectrumView::setOnEdgeChanged(std::function<void(Edge, double)> onEdgeChanged)
{
    m_onEdgeChanged = std::move(onEdgeChanged);
}

void AudioSpectrumView::setOnDragStarted(std::function<void()> onDragStarted)
{
    m_onDragStarted = std::move(onDragStarted);
}

void AudioSpectrumView::setOnDragEnded(std::function<void()> onDragEnded)
{
    m_onDragEnded = std::move(onDragEnded);
}

double AudioSpectrumView::peakInsideBox() const
{
    return fftPeakInsideBox(m_frame.fftCurve, m_selection);
}

double AudioSpectrumView::normalizedOutput() const
{
    // Evaluated anew on each call; the triggered fill and the output caption both go through it,
    // so they agree within one painting.
    return currentNormalizedOutput(m_mode, m_selection, m_frame);
}

QString AudioSpectrumView::beatCaption() const
{
    return ModuleReadouts::beatCaption(m_frame.beatCount, m_frame.bpm);
}

QString AudioSpectrumView::outputCaption() const
{
    return ModuleReadouts::outputCaption(m_mode, normalizedOutput());
}

QSize AudioSpectrumView::sizeHint() const
{
    return { 360, boxHeight };
}

SpectrumBoxGeometry AudioSpectrumView::geometry() const
{
    return SpectrumBoxGeometry(QSizeF(size()));
}

void AudioSpectrumView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget, so other buttons keep working there.
        event->ignore();
        return;
    }
    // Both starting values stay fixed for the whole drag. Moves are measured from the press and
    // not from the previous move, so limits or rounding applied in one step do not add up over the
    // next ones.
    m_pressPosition = event->position();
    m_dragStart = m_selection;
    m_activeHandle = geometry().handleAt(m_selection, m_pressPosition);
    if (m_onDragStarted)
        m_onDragStarted();
}

void AudioSpectrumView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_activeHandle != DragHandle::none)
        dragTo(event->position());
}

void AudioSpectrumView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_activeHandle == DragHandle::none)
        return;
    // The release can lie where no move event was delivered, so it counts as a last move. The
    // handle is cleared after that, since dragTo needs it to know what is being dragged.
    dragTo(event->position());
    m_activeHandle = DragHandle::none;
    if (m_onDragEnded)
        m_onDragEnded();
}

void AudioSpectrumView::dragTo(QPointF position)
{
    // All four new values are worked out before the first is written, because the owner may call
    // setSelection from inside the callback. They therefore belong to one pointer position.
    const SpectrumSelection next
        = geometry().dragged(m_activeHandle, m_dragStart, m_selection, position - m_pressPosition);
    write(Edge::freqMin, m_selection.freqMin, next.freqMin);
    write(Edge::freqMax, m_selection.freqMax, next.freqMax);
    write(Edge::levelMin, m_selection.levelMin, next.levelMin);
    write(Edge::levelMax, m_selection.levelMax, next.levelMax);
}

// Only a value that moved is handed on; the box shows it at once, whatever its owner makes of
// it, so that the rest of the drag measures from where the edges are.
void AudioSpectrumView::write(Edge edge, double &field, double value)
{
    if (value == field)
        return;
    // The field is set before the callback runs, so an owner that reads selection() there finds
    // the new value.
    field = value;
    m_repaint.mark();
    if (m_onEdgeChanged)
        m_onEdgeChanged(edge, value);
}

void AudioSpectrumView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCanvas(painter);
    paintCaptions(painter);
    // The border is drawn last, so that neither the curves nor the captions cover it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::black(0.55));
    painter.drawPath(KitPaint::outline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 0));
}

void AudioSpectrumView::paintCanvas(QPainter &painter) const
{
    const SpectrumBoxGeometry box = geometry();
    // Because of WA_OpaquePaintEvent Qt does not clear the widget first; a pixel left out here
    // would keep its old content.
    painter.fillRect(rect(), ModulePalette::spectrumField());
    painter.setPen(QPen(KitPaint::black(0.22), 1.0));
    painter.drawLine(QPointF(0, box.baseline()), QPointF(width(), box.baseline()));
    // The selection goes down before the curves, so its fill does not hide the spectrum.
    paintSelection(painter, box);
    paintCurves(painter, box);
}

void AudioSpectrumView::paintSelection(QPainter &painter, const SpectrumBoxGeometry &box) const
{
    const QRectF area = box.drawnRect(m_selection);
    // Only the peak mode has a triggered fill, from a normalized output of 0.5 upwards.
    const bool triggered = m_mode == AudioInteractionMode::peak && normalizedOutput() >= 0.5;
    painter.fillRect(
        area, triggered ? ModulePalette::selectionFillTriggered() : ModulePalette::selectionFill());
    // The signal has to pass the lower level by more than 0.005 to count as live: with levelMin at
    // 0.30, 0.304 leaves the edges idle and 0.31 lights them. Only the left and right edges take
    // the live colour.
    const bool live = edgeSignal(m_mode, m_selection, m_frame) > m_selection.levelMin + 0.005;
    painter.setPen(QPen(
        live ? ModulePalette::selectionEdgeLive() : ModulePalette::selectionEdge(), edgeWidth));
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.setPen(QPen(ModulePalette::selectionEdge(), edgeWidth));
    // The side strokes are 3.5 wide and reach 1.75 beyond the rectangle; running 1.5 past each
    // corner makes the horizontal edges overlap them and closes the corners.
    painter.drawLine(
        QPointF(area.left() - 1.5, area.top()), QPointF(area.right() + 1.5, area.top()));
    painter.drawLine(
        QPointF(area.left() - 1.5, area.bottom()), QPointF(area.right() + 1.5, area.bottom()));
    if (isDescriptorMode(m_mode)) {
        // The line spans the selection's width, but its height comes from the value alone, so it
        // can lie above or below the selected level window.
        const double y = box.yAt(KitPaint::clampUnit(m_frame.descriptorValue(m_mode)));
        painter.setPen(QPen(Theme::alive(), 2.5));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

void AudioSpectrumView::paintCurves(QPainter &painter, const SpectrumBoxGeometry &box) const
{
    const double usable = box.usableHeight();
    const qreal width = this->width();
    // A curve needs at least two points, so shorter data is left out. The waveform's offset and
    // scale follow the box: a usable height of 150 gives 0.28 × 150 + 8 = 50 and 0.22 × 150 = 33.
    if (m_frame.waveform.size() >= 2) {
        strokeCurve(painter,
            curvePoints(m_frame.waveform, width, 0.28 * usable + 8, 0.22 * usable, -1.0),
            QPen(KitPaint::white(0.45), 1.15));
    }
    if (m_frame.fftCurve.size() >= 2) {
        // The fill and the line share these points, so they meet exactly; the line is stroked
        // second and stays on top.
        const QPolygonF curve = curvePoints(m_frame.fftCurve, width, box.baseline(), usable);
        fillArea(painter, areaUnder(curve, width, box.baseline()),
            KitPaint::withOpacity(ModulePalette::spectrumCurve(), 0.14));
        strokeCurve(painter, curve, QPen(ModulePalette::spectrumCurve(), 1.85));
    }
}

void AudioSpectrumView::paintCaptions(QPainter &painter) const
{
    const QRectF bounds = rect();
    const QColor orange = ModulePalette::systemOrange();
    // The beat dot lights from a pulse of 0.5. The output dot below needs more than 0.01, so a
    // remainder of 0.008 still shows as idle.
    paintCaption(painter, bounds, false, beatCaption(), 7, 5,
        m_frame.beatPulse >= 0.5 ? Theme::alive() : KitPaint::withOpacity(orange, 0.6),
        KitPaint::white(0.92));
    paintCaption(painter, bounds, true, outputCaption(), 6, 4,
        normalizedOutput() > 0.01 ? orange : KitPaint::white(0.3), KitPaint::white(0.9));
}
