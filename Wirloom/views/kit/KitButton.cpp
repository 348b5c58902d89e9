/*
 * Ties everything interactive about a button to whether `m_action` is set: `hitButton` refuses the
 * pointer without it, and `updateInteraction` derives focus policy, cursor and hover from it. That
 * method must therefore run after every change of the action. The hover fade is switched by enter,
 * leave and enabled changes, and subclasses read it through `hoverAmount` when they paint.
 */
#include "KitButton.h"

#include "KitPaint.h"

#include <QEnterEvent>
#include <QPainter>

KitButton::KitButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
    , m_hover(this, FadeAnimation::hoverMilliseconds)
{
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A call to `click()` does not pass through `hitButton`, so the action can be empty here.
        if (m_action)
            m_action();
    });
    updateInteraction();
}

void KitButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    updateInteraction();
}

bool KitButton::isClickable() const
{
    return isEnabled() && hasAction();
}

void KitButton::updateInteraction()
{
    setFocusPolicy(hasAction() ? Qt::StrongFocus : Qt::NoFocus);
    if (hasAction())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The pointer may already rest on the button, in which case no enter event will follow to
    // start the fade.
    m_hover.setOn(isClickable() && underMouse());
    update();
}

void KitButton::paintBody(QPainter &painter, const QColor &fill, qreal cornerRadius) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(KitPaint::roundedRect(bounds, cornerRadius));
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, bounds, cornerRadius);
}

bool KitButton::hitButton(const QPoint &position) const
{
    return hasAction() && QAbstractButton::hitButton(position);
}

void KitButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hover.setOn(isClickable());
}

void KitButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hover.setOn(false);
}

void KitButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_hover.setOn(isClickable() && underMouse());
}
