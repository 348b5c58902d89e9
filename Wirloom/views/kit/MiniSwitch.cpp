/*
 * Paints a switch from `m_on` and reports clicks without changing it. A click calls `m_onToggle`
 * with the opposite state, and the owner answers with `setOn`, which stores the state and repaints
 * but calls nothing back, so that the answer cannot loop.
 */
#include "MiniSwitch.h"

#include "KitPaint.h"
#include "Theme.h"

#include <QPainter>

namespace {
constexpr int trackWidth = 26;
constexpr int trackHeight = 15;
constexpr qreal knobInset = 2.0;
} // namespace

MiniSwitch::MiniSwitch(QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(Theme::alive())
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Two clicks without a `setOn` between them report the same value, as `m_on` has not
        // moved.
        if (m_onToggle)
            m_onToggle(!m_on);
    });
}

void MiniSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void MiniSwitch::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void MiniSwitch::setOnToggle(std::function<void(bool)> onToggle)
{
    m_onToggle = std::move(onToggle);
}

QSize MiniSwitch::sizeHint() const
{
    return { trackWidth, trackHeight };
}

void MiniSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track keeps its size and is centred if the widget is larger: a width of 40 leaves 7 on
    // either side.
    const QRectF track(
        (width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    const qreal radius = trackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? m_tint : KitPaint::white(0.14));
    painter.drawPath(KitPaint::roundedRect(track, radius));
    // The knob is 15 - 2 * 2 = 11 across; from the track's left edge it starts at 2 when off and
    // at 26 - 2 - 11 = 13 when on.
    const qreal knob = trackHeight - 2 * knobInset;
    const qreal x = m_on ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setBrush(m_on ? QColor(Qt::white) : Theme::textDim());
    painter.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, track, radius);
}
