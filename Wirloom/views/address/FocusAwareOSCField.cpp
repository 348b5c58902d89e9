/*
 * A line edit that offers its keys and focus changes to callbacks and paints its own frame. Keys
 * are caught in event(), first as the question whether a shortcut may have them, then as the press
 * itself; what the listener declines goes on to QLineEdit. Focus callbacks run after the base
 * class has handled the change. Padding depends on the borderless flag and feeds both the text
 * margins and the size hints.
 */
#include "FocusAwareOSCField.h"

#include "views/kit/BareLineEdit.h"
#include "views/kit/FieldElision.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal defaultFontSize = 11.0;
constexpr qreal cornerRadius = 4.5;
constexpr qreal borderWidth = 0.75;
// QLineEdit keeps 2 pixels of its own on each side of the text.
constexpr int lineEditOwnMargin = 2;
} // namespace

FocusAwareOSCField::FocusAwareOSCField(QWidget *parent)
    : QLineEdit(parent)
    , m_fontSize(defaultFontSize)
{
    BareLineEdit::apply(*this);
    setFontSize(m_fontSize);
}

void FocusAwareOSCField::setFontSize(qreal size)
{
    m_fontSize = size;
    setFont(KitFont::make(size, QFont::DemiBold));
    applyPadding();
}

void FocusAwareOSCField::setBorderless(bool borderless)
{
    m_borderless = borderless;
    applyPadding();
    update();
}

void FocusAwareOSCField::setOnKey(std::function<bool(QKeyEvent *)> onKey)
{
    m_onKey = std::move(onKey);
}

void FocusAwareOSCField::setClaimsKey(std::function<bool(const QKeyEvent *)> claimsKey)
{
    m_claimsKey = std::move(claimsKey);
}

void FocusAwareOSCField::setOnFocusIn(std::function<void(Qt::FocusReason)> onFocusIn)
{
    m_onFocusIn = std::move(onFocusIn);
}

void FocusAwareOSCField::setOnFocusOut(std::function<void(Qt::FocusReason)> onFocusOut)
{
    m_onFocusOut = std::move(onFocusOut);
}

int FocusAwareOSCField::horizontalPadding() const
{
    return m_borderless ? 2 : 6;
}

qreal FocusAwareOSCField::verticalPadding() const
{
    return m_borderless ? 1 : 3;
}

void FocusAwareOSCField::applyPadding()
{
    // A padding of 6 leaves a margin of 4 and the borderless 2 leaves 0, since QLineEdit adds its
    // own 2.
    const int side = qMax(0, horizontalPadding() - lineEditOwnMargin);
    setTextMargins(side, 0, side, 0);
    updateGeometry();
}

QSize FocusAwareOSCField::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // An empty field asks for room for its placeholder too.
    const QString shown = text().isEmpty() ? placeholderText() : text();
    // With a border, 100 pixels of text ask for 100 + 12 + 4 = 116; 60 pixels would give 76 and
    // are raised to 80.
    return { qMax(80, metrics.horizontalAdvance(shown) + 2 * horizontalPadding() + 4),
        qCeil(metrics.height() + 2 * verticalPadding()) };
}

QSize FocusAwareOSCField::minimumSizeHint() const
{
    // The small width lets a layout squeeze the field well below its text, while the height stays
    // that of a full line.
    return { 24, sizeHint().height() };
}

bool FocusAwareOSCField::event(QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the key press; accepting it makes the key arrive here as
    // an ordinary press instead of triggering a shortcut.
    if (event->type() == QEvent::ShortcutOverride && m_claimsKey
        && m_claimsKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && m_onKey && m_onKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FocusAwareOSCField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_onFocusIn)
        m_onFocusIn(event->reason());
}

void FocusAwareOSCField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_onFocusOut)
        m_onFocusOut(event->reason());
}

void FocusAwareOSCField::paintEvent(QPaintEvent *event)
{
    if (!m_borderless) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.055));
        painter.drawPath(KitPaint::roundedRect(bounds, cornerRadius));
        painter.setBrush(KitPaint::white(0.08));
        // Half of 0.75 is 0.375: the rectangle shrinks by that much and the radius drops from 4.5
        // to 4.125, which keeps the corners concentric with the fill.
        const qreal half = borderWidth / 2;
        painter.drawPath(KitPaint::outline(
            bounds.adjusted(half, half, -half, -half), cornerRadius - half, borderWidth));
    }
    {
        // Out of focus, an address too long for the field keeps its leaf in sight.
        QPainter painter(this);
        // The enclosing block ends this painter before QLineEdit::paintEvent starts its own, as a
        // widget can have only one active painter at a time.
        if (FieldElision::paint(*this, painter, Qt::ElideLeft))
            return;
    }
    QLineEdit::paintEvent(event);
}
