#include "FieldElision.h"

#include "ElisionToolTip.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit's own inner margins around its text.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;

QRect textRoom(const QLineEdit &field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame()
        ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QRect room = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    room = room.marginsRemoved(field.textMargins());
    return room.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
}

} // namespace

namespace FieldElision {
bool paint(QLineEdit &field, QPainter &painter, Qt::TextElideMode mode)
{
    const QString text = field.displayText();
    const QRect room = textRoom(field);
    const QFontMetrics metrics = field.fontMetrics();
    const bool cut = !field.hasFocus() && !text.isEmpty() && field.echoMode() == QLineEdit::Normal
        && metrics.horizontalAdvance(text) > room.width();
    ElisionToolTip::follow(field, text, cut);
    if (!cut)
        return false;
    painter.setFont(field.font());
    painter.setPen(field.palette().color(
        field.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment horizontal = field.alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(room, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
        metrics.elidedText(text, mode, room.width()));
    return true;
}
} // namespace FieldElision
