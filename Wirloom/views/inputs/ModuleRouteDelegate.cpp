/*
 * Paints a route row from left to right, moving one running x position past the checkbox, symbol,
 * input title, optional badge and action text. The row's content and its selected state come from
 * the list model's two custom roles, not from the view's own selection. The checkbox rectangle is
 * computed in one place for both painting and hit testing. A click there is only reported through
 * the callback; the row looks different once the model holds the new state.
 */
#include "ModuleRouteDelegate.h"

#include "ModulePalette.h"
#include "ModuleRouteListModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// For a row starting at x = 0 these widths put the checkbox at 8.5 to 20.5, the symbol column at
// 28.5, the input title at 52.5 and the badge or action text at 182.5.
constexpr int paddingX = 8;
constexpr int spacing = 8;
constexpr qreal checkboxSize = 12;
constexpr int symbolColumn = 16;
constexpr int inputColumn = 122;

// A kind without a case of its own gets the slider symbol, so its row still has an icon.
QString kindSymbol(SourceKind kind)
{
    switch (kind) {
    case SourceKind::audio:
        return QStringLiteral("waveform.badge.mic");
    case SourceKind::beatDetector:
        return QStringLiteral("metronome.fill");
    case SourceKind::leapMotion:
        return QStringLiteral("hand.raised.fill");
    case SourceKind::gamepad:
        return QStringLiteral("gamecontroller.fill");
    case SourceKind::mediaPipe:
        return QStringLiteral("figure.arms.open");
    default:
        return QStringLiteral("slider.horizontal.3");
    }
}

// On a selected row the colours swap: the checked box turns white and its tick orange, because an
// orange box would vanish against the orange row. An unchecked box is a faint fill with an
// outline.
void paintCheckbox(QPainter &painter, const QRectF &box, bool checked, bool selected)
{
    const QColor fill = checked ? (selected ? QColor(Qt::white) : ModulePalette::systemOrange())
                                : KitPaint::white(0.06);
    painter.fillPath(KitPaint::roundedRect(box, 3), fill);
    painter.fillPath(KitPaint::outline(box, 3), KitPaint::white(checked ? 0.0 : 0.3));
    if (!checked)
        return;
    QPen pen(selected ? ModuleRouteDelegate::selectedFill() : QColor(Qt::white), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF corner = box.topLeft();
    // The points are offsets inside the 12-pixel box, so they must be rescaled if checkboxSize
    // changes.
    painter.drawPolyline(QList<QPointF> {
        corner + QPointF(2.8, 6.2), corner + QPointF(5.0, 8.6), corner + QPointF(9.3, 3.5) });
}

// Returns the width it used, so the caller can move the action text past the badge. The box is
// measured from the font, with 7 pixels added to the text's width and 2 to its height.
qreal paintBadge(QPainter &painter, qreal left, qreal centreY, bool selected)
{
    const QFont font = KitFont::make(8.5, QFont::Bold, true);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("3×f");
    const QRectF badge(left, centreY - metrics.height() / 2 - 1,
        metrics.horizontalAdvance(text) + 7, metrics.height() + 2);
    painter.fillPath(KitPaint::roundedRect(badge, 3),
        selected ? QColor(Qt::white) : KitPaint::withOpacity(Theme::alive(), 0.16));
    painter.setFont(font);
    painter.setPen(selected ? QColor(Qt::black) : Theme::alive());
    painter.drawText(badge, Qt::AlignCenter, text);
    return badge.width();
}
} // namespace

QColor ModuleRouteDelegate::selectedFill()
{
    return QColor::fromRgbF(0.95f, 0.48f, 0.0f);
}

void ModuleRouteDelegate::setOnToggle(std::function<void(const QUuid &, bool)> onToggle)
{
    m_onToggle = std::move(onToggle);
}

// The vertical centre is a whole number, so a 28-pixel row at y = 0 has its centre at 13 and its
// box from 7.5 to 19.5. That middle, 13.5, is the centreY that paint uses for the symbol and
// badge.
QRectF ModuleRouteDelegate::checkboxRect(const QRect &row)
{
    return { row.left() + paddingX + 0.5, row.center().y() - checkboxSize / 2 + 0.5, checkboxSize,
        checkboxSize };
}

void ModuleRouteDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto row = index.data(ModuleRouteListModel::RowRole).value<ModuleRouteListModel::Row>();
    const bool selected = index.data(ModuleRouteListModel::SelectedRole).toBool();
    // The view hands the same painter to one row after another, so the pen, font and render hint
    // set here are undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect bounds = option.rect;
    painter->fillRect(bounds, selected ? selectedFill() : KitPaint::white(0.02));
    // QRect::bottom is the last pixel row inside the rectangle, so adding 0.5 keeps this
    // half-pixel line within the row: 27.5 to 28 for a row of height 28.
    painter->fillRect(QRectF(bounds.left(), bounds.bottom() + 0.5, bounds.width(), 0.5),
        KitPaint::withOpacity(Theme::separator(), 0.5));

    const QRectF box = checkboxRect(bounds);
    paintCheckbox(*painter, box, row.isEnabled, selected);
    qreal left = box.right() + spacing;
    const qreal centreY = bounds.center().y() + 0.5;
    const qreal glyph = SymbolIcon::boxFor(11.5);
    painter->drawPixmap(QPointF(left + (symbolColumn - glyph) / 2, centreY - glyph / 2),
        SymbolIcon::get(kindSymbol(row.kind), glyph,
            selected ? QColor(Qt::white) : ModulePalette::systemOrange()));
    left += symbolColumn + spacing;

    const QFont inputFont = KitFont::make(11, QFont::Medium);
    painter->setFont(inputFont);
    painter->setPen(selected ? QColor(Qt::white) : Theme::text());
    painter->drawText(QRectF(left, bounds.top(), inputColumn, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(inputFont).elidedText(row.inputTitle, Qt::ElideRight, inputColumn));
    left += inputColumn + spacing;

    if (row.sendsTripleFloat)
        left += paintBadge(*painter, left, centreY, selected) + 4;
    const QFont actionFont = KitFont::make(10.5, QFont::Normal, true);
    // A row too narrow for the fixed columns would give a negative width; it is held at 0.
    const qreal width = std::max(0.0, bounds.right() - paddingX - left);
    painter->setFont(actionFont);
    painter->setPen(selected ? KitPaint::white(0.92) : Theme::textDim());
    painter->drawText(QRectF(left, bounds.top(), width, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(actionFont).elidedText(row.actionText, Qt::ElideRight, width));
    painter->restore();
}

QSize ModuleRouteDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return { 390, rowHeight };
}

bool ModuleRouteDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && m_onToggle) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The hit area is 3 pixels larger on each side than the drawn box, 18 by 18 instead of 12
        // by 12.
        if (checkboxRect(option.rect).adjusted(-3, -3, 3, 3).contains(mouse->position())) {
            const auto row
                = index.data(ModuleRouteListModel::RowRole).value<ModuleRouteListModel::Row>();
            // Passes the wanted state, the opposite of the one shown, and leaves the model
            // untouched.
            m_onToggle(row.id, !row.isEnabled);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
