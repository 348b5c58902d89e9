/*
 * Paints one hand over a perspective stage and turns left-button drags into positions for a
 * callback. The setters store a hand or a selection and mark the widget for repainting only when
 * something changed. Each paint lays down the scene, then the hand, then the corner texts, all
 * placed through HandStageGeometry. A drag never changes the stored hand here: the position goes
 * out through report, and the picture moves once the owner calls setHandState.
 */
#include "HandStageView.h"

#include "HandStageGeometry.h"
#include "ModulePalette.h"
#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal overlayMargin = 6.0;

// Pairs a joint with the member that holds its tip, so that paintHand can draw the fingers in one
// loop and still tell which is selected.
struct Finger {
    LeapInputJoint joint;
    LeapVector3 LeapHandState::*tip;
};

constexpr Finger fingers[] = {
    { LeapInputJoint::thumb, &LeapHandState::thumb },
    { LeapInputJoint::index, &LeapHandState::index },
    { LeapInputJoint::middle, &LeapHandState::middle },
    { LeapInputJoint::ring, &LeapHandState::ring },
    { LeapInputJoint::pinky, &LeapHandState::pinky },
};

// Two fixed decimals, so 0.5 under the letter X reads "X 0.50".
QString coordinate(char letter, double value)
{
    return QStringLiteral("%1 %2").arg(QLatin1Char(letter)).arg(value, 0, 'f', 2);
}

// A dark plate at a top corner holding a row of coloured texts, with an optional dot before
// them.
void paintPlate(QPainter &painter, const QRectF &bounds, bool atRight,
    const QList<std::pair<QString, QColor>> &texts, qreal spacing, const QColor &dot,
    const QFont &font)
{
    // The width has to be known before the plate is drawn, so the texts are measured first and
    // drawn in a second pass with the same font. Three texts of 30 with a spacing of 8 and no dot
    // give 90 + 16 = 106, and a plate 120 wide with its two margins of 7.
    const QFontMetricsF metrics(font);
    qreal content = dot.isValid() ? 6.0 + spacing : 0.0;
    for (const auto &[text, colour] : texts)
        content += metrics.horizontalAdvance(text);
    // Spacing goes between texts only, which is why one is taken off; the list must hold at least
    // one text.
    content += spacing * static_cast<qreal>(texts.size() - 1);
    const QSizeF plate(7 + content + 7, 3 + metrics.height() + 3);
    const qreal x = atRight ? bounds.right() - overlayMargin - plate.width() : overlayMargin;
    const QRectF area(QPointF(x, overlayMargin), plate);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::black(0.65));
    painter.drawPath(KitPaint::roundedRect(area, 4));
    qreal cursor = area.left() + 7;
    if (dot.isValid()) {
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(cursor + 3, area.center().y()), 3, 3);
        cursor += 6 + spacing;
    }
    painter.setFont(font);
    for (const auto &[text, colour] : texts) {
        const qreal width = metrics.horizontalAdvance(text);
        painter.setPen(colour);
        // The extra unit of width leaves room for rounding, so the last glyph is not cut. The
        // cursor moves on by the measured width alone.
        painter.drawText(QRectF(cursor, area.top(), width + 1, area.height()),
            Qt::AlignLeft | Qt::AlignVCenter, text);
        cursor += width + spacing;
    }
}
} // namespace

HandStageView::HandStageView(QWidget *parent)
    : QWidget(parent)
    , m_repaint(this)
{
    // It covers its whole rectangle, so that nothing behind it is repainted with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
}

void HandStageView::setHandState(const LeapHandState &hand)
{
    // An unchanged hand asks for no repaint, so a tracker repeating the same frame costs nothing
    // here.
    if (hand == m_hand)
        return;
    m_hand = hand;
    m_repaint.mark();
}

void HandStageView::setSelection(LeapInputJoint joint, LeapAxisSelection axis)
{
    if (joint == m_selectedJoint && axis == m_selectedAxis)
        return;
    m_selectedJoint = joint;
    m_selectedAxis = axis;
    m_repaint.mark();
}

void HandStageView::setOnInteractiveMove(std::function<void(const LeapVector3 &)> onInteractiveMove)
{
    m_onInteractiveMove = std::move(onInteractiveMove);
}

LeapVector3 HandStageView::selectedVector() const
{
    return m_hand.vector(m_selectedJoint);
}

// With onFloor the height is replaced by 0 while x and z stay, which gives the point straight
// below the vector on the floor.
QPointF HandStageView::projected(const LeapVector3 &vector, bool onFloor) const
{
    return HandStageGeometry::project3D(
        vector.x, onFloor ? 0.0 : vector.y, vector.z, width(), height());
}

QPointF HandStageView::selectedPoint() const
{
    return projected(selectedVector());
}

QStringList HandStageView::coordinateTexts() const
{
    const LeapVector3 v = selectedVector();
    return { coordinate('X', v.x), coordinate('Y', v.y), coordinate('Z', v.z) };
}

// The two multi-axis selections name their shape; the others fall to the default and show the raw
// value of the axis.
QString HandStageView::outputBadgeText() const
{
    switch (m_selectedAxis) {
    case LeapAxisSelection::xyz:
        return QStringLiteral("3×f TRIPLE FLOAT (X, Y, Z)");
    case LeapAxisSelection::xy:
        return QStringLiteral("2×f DOUBLE FLOAT (X, Y)");
    default:
        return QStringLiteral("AXE ") + rawValue(m_selectedAxis);
    }
}

QSize HandStageView::sizeHint() const
{
    return { 420, 195 };
}

void HandStageView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so that the event can travel on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    // The press itself reports, so a click without any movement already places the hand.
    report(event->position());
}

void HandStageView::mouseMoveEvent(QMouseEvent *event)
{
    // Both tests are needed: the drag must have begun in this widget, and the button must still be
    // down. If a release never arrives, m_dragging stays true but later moves report nothing.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        report(event->position());
}

void HandStageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

// The location is passed on even when the drag has left the widget; dragPosition limits it to the
// edges.
void HandStageView::report(QPointF location)
{
    if (m_onInteractiveMove)
        m_onInteractiveMove(HandStageGeometry::dragPosition(location, QSizeF(size())));
}

void HandStageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene has to come first because it fills the whole canvas with black, which also meets
    // the promise of WA_OpaquePaintEvent that every pixel is painted.
    painter.drawPixmap(0, 0, m_scene.layer(*this, size(), QString(), paintScene));
    paintHand(painter);
    paintOverlays(painter);
}

// Static and given only a size, so the layer cannot depend on the hand or the selection. Whatever
// changes with those belongs in paintHand or paintOverlays.
void HandStageView::paintScene(QPainter &painter, QSize size)
{
    const double width = size.width();
    const double height = size.height();
    painter.fillRect(QRect(QPoint(), size), Qt::black);
    painter.setPen(QPen(KitPaint::white(0.2), 0.8));
    painter.drawLines(HandStageGeometry::floorLines(QSizeF(size)));
    painter.setPen(QPen(KitPaint::white(0.14), 0.7));
    painter.drawLines(HandStageGeometry::wallLines(QSizeF(size)));

    // The sensor stands on the floor in the middle, slightly nearer than half depth. Its three
    // axis strokes have fixed pixel lengths and do not follow the perspective.
    const QPointF sensor = HandStageGeometry::project3D(0.5, 0.0, 0.55, width, height);
    const QRectF body(sensor.x() - 17, sensor.y() - 4.5, 34, 9);
    painter.setPen(QPen(ModulePalette::systemGrey(), 1.0));
    painter.setBrush(KitPaint::white(0.92));
    painter.drawPath(KitPaint::roundedRect(body, 2.5));
    painter.setPen(QPen(ModulePalette::axisX(), 2.0));
    painter.drawLine(sensor, sensor + QPointF(28, 0));
    painter.setPen(QPen(ModulePalette::axisY(), 2.0));
    painter.drawLine(sensor, sensor + QPointF(0, -26));
    painter.setPen(QPen(ModulePalette::axisZ(), 2.0));
    painter.drawLine(sensor, sensor + QPointF(-12, 16));
}

void HandStageView::paintHand(QPainter &painter) const
{
    // The marker uses the selected vector as a position whatever it means: a strength of 0.7 on
    // all three axes is drawn at 0.7, 0.7, 0.7, away from the skeleton.
    const LeapVector3 v = selectedVector();
    const QPointF wrist = projected(m_hand.wrist);
    const QPointF palm = projected(m_hand.palm);
    const QPointF selected = projected(v);
    const QPointF floor = projected(v, true);

    QPen drop(KitPaint::withOpacity(Theme::tcp(), 0.55), 1.1, Qt::CustomDashLine, Qt::FlatCap,
        Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, so dividing by the width of 1.1 gives dashes and gaps
    // of 3 units. A new pen width needs the same divisor here.
    drop.setDashPattern({ 3.0 / 1.1, 3.0 / 1.1 });
    painter.setPen(drop);
    painter.drawLine(selected, floor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::withOpacity(Theme::tcp(), 0.45));
    painter.drawEllipse(QRectF(floor.x() - 5, floor.y() - 2.5, 10, 5));
    painter.setPen(QPen(KitPaint::white(0.55), 3.0));
    painter.drawLine(wrist, palm);

    for (const Finger &finger : fingers) {
        const QPointF tip = projected(m_hand.*finger.tip);
        // The bend of the finger is made up from its two ends: 55 % of the way to the tip, then 4
        // units up. A palm at (100, 100) and a tip at (200, 60) put it at (155, 74).
        const QPointF knuckle(
            0.45 * palm.x() + 0.55 * tip.x(), 0.45 * palm.y() + 0.55 * tip.y() - 4);
        QPainterPath path(palm);
        path.lineTo(knuckle);
        path.lineTo(tip);
        const bool chosen = finger.joint == m_selectedJoint;
        // The brush left over from the previous shape would otherwise fill the area of the bent
        // line.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(chosen ? Theme::alive() : KitPaint::withOpacity(ModulePalette::systemCyan(), 0.75),
                chosen ? 2.6 : 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(chosen ? Theme::alive() : KitPaint::white(0.85));
        const qreal radius = chosen ? 5.5 : 3.2;
        painter.drawEllipse(tip, radius, radius);
    }
    // The pen is still off from the last finger, so the palm is a plain disc. It is drawn after
    // the fingers to cover the point where their lines meet.
    const bool palmChosen = m_selectedJoint == LeapInputJoint::palm;
    painter.setBrush(palmChosen ? Theme::alive() : Theme::accent());
    const qreal palmRadius = palmChosen ? 6.5 : 4.5;
    painter.drawEllipse(palm, palmRadius, palmRadius);
    // The ring comes last and is hollow, so it surrounds the selected point without hiding it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(KitPaint::withOpacity(Theme::alive(), 0.9), 1.8));
    painter.drawEllipse(selected, 10, 10);
}

void HandStageView::paintOverlays(QPainter &painter) const
{
    const QRectF bounds = rect();
    const QStringList coordinates = coordinateTexts();
    // An invalid QColor means no dot; only the badge on the right has one.
    paintPlate(painter, bounds, false,
        { { coordinates.at(0), ModulePalette::coordinateX() },
            { coordinates.at(1), ModulePalette::coordinateY() },
            { coordinates.at(2), ModulePalette::coordinateZ() } },
        8, QColor(), KitFont::make(9.5, QFont::Bold, true));
    // Selections with several components get a different dot colour from single axes.
    const bool vector
        = m_selectedAxis == LeapAxisSelection::xyz || m_selectedAxis == LeapAxisSelection::xy;
    paintPlate(painter, bounds, true, { { outputBadgeText(), KitPaint::white(0.92) } }, 4,
        vector ? Theme::alive() : Theme::accent(), KitFont::make(9, QFont::Bold, true));

    const QFont hintFont = KitFont::make(8.5);
    painter.setFont(hintFont);
    painter.setPen(KitPaint::white(0.45));
    painter.drawText(bounds.adjusted(overlayMargin, overlayMargin, -overlayMargin, -overlayMargin),
        Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
        L(QStringLiteral("Glisser dans la scène 3D pour tester"),
            QStringLiteral("Drag in 3D stage to test")));
    // The frame is a path that is filled, not stroked, so the pen is off and the brush carries its
    // colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.16));
    painter.drawPath(KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 0));
}
