/*
 * Draws a rounded text field and reports its text through two callbacks. Return runs
 * commitOnReturn(), and focusOutEvent() commits a text that differs from m_value, the last value
 * given by the owner. Focus also drives m_focus, whose value blends the border between its faint
 * and accent colours. Painting lays down the body first, then either the shortened text from
 * FieldElision or QLineEdit's own contents.
 */
#include "CommitField.h"

#include "BareLineEdit.h"
#include "FieldElision.h"
#include "KitFont.h"
#include "KitPaint.h"
#include "Theme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal cornerRadius = 4.5;
// QLineEdit keeps 2 pixels of its own beside the text; with these margins the text sits 6 from
// the edge, and 3.5 above and below (rounded down here, made up in the size hint).
constexpr int horizontalMargin = 4;
constexpr int verticalMargin = 3;
constexpr qreal verticalPadding = 3.5;
constexpr qreal fontSize = 11.5;
} // namespace

CommitField::CommitField(const QString &value, QWidget *parent)
    : QLineEdit(value, parent)
    , m_value(value)
    , m_focus(this, FadeAnimation::focusMilliseconds)
{
    BareLineEdit::apply(*this);
    setTextMargins(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin);
    setFont(KitFont::make(fontSize));
    connect(this, &QLineEdit::returnPressed, this, &CommitField::commitOnReturn);
}

void CommitField::setValue(const QString &value)
{
    // Stored even while the field has focus, because focusOutEvent() compares the text with it.
    m_value = value;
    if (!hasFocus())
        setText(value);
}

void CommitField::setMonospaced(bool monospaced)
{
    setFont(KitFont::make(fontSize, QFont::Normal, monospaced));
    updateGeometry();
}

void CommitField::setOnCommit(std::function<void(const QString &)> onCommit)
{
    m_onCommit = std::move(onCommit);
}

void CommitField::setOnSubmit(std::function<void(const QString &)> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
}

void CommitField::commitOnReturn()
{
    // Copies: the owner may change the value, or the text, from its callback.
    const QString committed = text();
    // The commit comes before the submit, so an owner has already received the text when its
    // submit callback runs.
    if (m_onCommit)
        m_onCommit(committed);
    if (m_onSubmit)
        m_onSubmit(committed);
}

QSize CommitField::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Besides the margins, 8 pixels cover QLineEdit's own 2 on each side and leave 4 spare. A text
    // 100 wide asks for 100 + 8 + 8 = 116; one 50 wide would give 66 and gets the floor of 80.
    return { qMax(80, metrics.horizontalAdvance(text()) + 2 * horizontalMargin + 8),
        qCeil(metrics.height() + 2 * verticalPadding) };
}

QSize CommitField::minimumSizeHint() const
{
    return { 24, sizeHint().height() };
}

void CommitField::paintEvent(QPaintEvent *event)
{
    {
        // This painter lives in its own block because it must be gone before
        // QLineEdit::paintEvent() opens another on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitPaint::white(0.05));
        painter.drawPath(KitPaint::roundedRect(bounds, cornerRadius));
        const QColor border = KitPaint::mix(
            KitPaint::white(0.08), KitPaint::withOpacity(Theme::accent(), 0.6), m_focus.value());
        // The pen is still off, so the border is a filled shape, not a stroke.
        painter.setBrush(border);
        painter.drawPath(
            KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));
        if (FieldElision::paint(*this, painter, Qt::ElideRight))
            return;
    }
    QLineEdit::paintEvent(event);
}

void CommitField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_focus.setOn(true);
}

void CommitField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or popup opened over the field does not leave it.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_focus.setOn(false);
    // A commit does not update m_value. Unless the owner answers with setValue(), a text committed
    // on Return still differs here and is handed over again.
    if (text() != m_value && m_onCommit) {
        const QString committed = text();
        m_onCommit(committed);
    }
}
