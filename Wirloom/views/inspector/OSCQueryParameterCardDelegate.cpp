/*
 * Sizes, paints and hit-tests the parameter cards without creating a widget per row. The view
 * passes each item's rectangle; bindRect and fanOutRect derive the buttons from it, and painting,
 * clicks and tooltips all use these two, so what is drawn is what reacts. Texts, the bound state
 * and the fan-out offer are read from the list model by row. A left-button release inside a button
 * calls the callback, and the rest of the card does nothing.
 */
#include "OSCQueryParameterCardDelegate.h"

#include "OSCQueryParameterListModel.h"
#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int padding = 8;
constexpr int buttonSize = 18;
constexpr int lineGap = 2;
// Line heights are fixed rather than taken from fonts; sizeHint and paintTexts must add them up in
// the same way.
constexpr int firstLineHeight = 17;
constexpr int textLineHeight = 13;

QColor withOpacity(QColor colour, qreal opacity)
{
    // Multiplies the existing alpha instead of replacing it, so a colour that is already
    // translucent becomes fainter still.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QRect cardRect(const QRect &itemRect)
{
    // The gap between cards is part of each item, at its bottom: an item 56 pixels high holds a
    // card of 52.
    return itemRect.adjusted(0, 0, 0, -OSCQueryParameterCardDelegate::cardSpacing);
}

// A text in a small rounded capsule; returns the capsule's width.
qreal drawTag(QPainter &painter, const QPointF &topLeft, const QString &text, const QFont &font,
    const QColor &ink, const QColor &fill, qreal horizontalInset, qreal height, qreal radius)
{
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 2 * horizontalInset;
    const QRectF box(topLeft, QSizeF(width, height));
    painter.fillPath(KitPaint::roundedRect(box, radius), fill);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    return width;
}
} // namespace

OSCQueryParameterCardDelegate::OSCQueryParameterCardDelegate(
    const OSCQueryParameterListModel &model, std::function<void(int, bool)> onBind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_onBind(std::move(onBind))
{
}

QRect OSCQueryParameterCardDelegate::bindRect(const QRect &itemRect)
{
    const QRect card = cardRect(itemRect);
    // QRect::right() is the last pixel inside, hence the + 1. For an item at x 0 and 300 wide,
    // right() is 299 and the button starts at 299 - 8 - 18 + 1 = 274, which leaves 8 pixels free
    // after it.
    return QRect(
        card.right() - padding - buttonSize + 1, card.top() + padding, buttonSize, buttonSize);
}

QRect OSCQueryParameterCardDelegate::fanOutRect(const QRect &itemRect)
{
    // Sits 4 pixels below the bind button; sizeHint reserves the same 4.
    return bindRect(itemRect).translated(0, buttonSize + 4);
}

// The taller of the text block and the button column sets the height. Without a description the
// texts take 17 + 2 + 13 = 32, so the item is 16 + 32 + 4 = 52 high; with the fan-out button the
// column takes 40 and the item grows to 60. A description makes the texts 47 and the item 67, with
// or without that button.
QSize OSCQueryParameterCardDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool described = !m_model.entry(index.row()).parameter.description.isEmpty();
    const int texts
        = firstLineHeight + lineGap + textLineHeight + (described ? lineGap + textLineHeight : 0);
    const int buttons = buttonSize + (m_model.offersFanOut() ? 4 + buttonSize : 0);
    return QSize(option.rect.width(), 2 * padding + std::max(texts, buttons) + cardSpacing);
}

void OSCQueryParameterCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const bool bound = m_model.isBound(row);
    const QRectF card = cardRect(option.rect);
    // The view uses one painter for many items, so pen, font and render hints have to be restored
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(KitPaint::roundedRect(card, 6),
        bound ? Theme::laneSelected() : withOpacity(Qt::white, 0.035));
    painter->fillPath(KitPaint::outline(card, 6),
        bound ? withOpacity(Theme::alive(), 0.45) : withOpacity(Qt::white, 0.06));

    const QRect bind = bindRect(option.rect);
    const QPixmap bindSymbol = bound
        ? SymbolIcon::get(QStringLiteral("checkmark.circle.fill"), 13, Theme::alive())
        : SymbolIcon::get(QStringLiteral("arrow.left.circle.fill"), 13, Theme::accent());
    // The inset of 2.5 on each side turns the 18 pixel button into the 13 pixels of the symbol;
    // the fan-out symbol uses 3.5 to reach 11. The whole button still takes clicks.
    painter->drawPixmap(
        QRectF(bind).adjusted(2.5, 2.5, -2.5, -2.5), bindSymbol, QRectF(bindSymbol.rect()));
    if (m_model.offersFanOut()) {
        const QPixmap plus = SymbolIcon::get(QStringLiteral("plus.circle"), 11, Theme::osc());
        painter->drawPixmap(QRectF(fanOutRect(option.rect)).adjusted(3.5, 3.5, -3.5, -3.5), plus,
            QRectF(plus.rect()));
    }
    // The text area ends 8 pixels before the buttons. In a 300 wide item it starts at 8 and is 274
    // - 8 - 0 - 8 = 258 wide.
    const QRect left(int(card.left()) + padding, int(card.top()) + padding,
        bind.left() - 8 - int(card.left()) - padding, int(card.height()) - 2 * padding);
    paintTexts(*painter, left, row);
    painter->restore();
}

void OSCQueryParameterCardDelegate::paintTexts(QPainter &painter, const QRect &left, int row) const
{
    const OSCQueryParameterListModel::Entry &entry = m_model.entry(row);
    const OSCQueryParameter &parameter = entry.parameter;
    const QFont tagFont = KitFont::make(9.5, QFont::Bold, true);
    const QFontMetricsF tagMetrics(tagFont);
    // The server name may take at most a third of the text width, which leaves room for the leaf
    // and the badge.
    const QString server = tagMetrics.elidedText(entry.server, Qt::ElideRight, left.width() / 3.0);
    const qreal tagWidth = drawTag(painter, QPointF(left.left(), left.top() + 1), server, tagFont,
        Theme::osc(), withOpacity(Theme::osc(), 0.15), 4.5, tagMetrics.height() + 2, 3);

    const QFont badgeFont = KitFont::make(9.5, QFont::DemiBold, true);
    const QString badge = parameter.rangeBadge();
    // The 10 is twice the inset of 5 passed to drawTag below; the two must change together, or the
    // badge no longer ends at the right edge.
    const qreal badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 10;
    const QColor badgeInk = parameter.isTripleFloat() ? Theme::alive() : Theme::accent();
    drawTag(painter, QPointF(left.right() + 1 - badgeWidth, left.top()), badge, badgeFont, badgeInk,
        withOpacity(badgeInk, 0.14), 5, QFontMetricsF(badgeFont).height() + 3, 3.5);

    const QFont leafFont = KitFont::make(11.5, QFont::DemiBold, true);
    const qreal leafLeft = left.left() + tagWidth + 5;
    // What remains between tag and badge: with an area from 8 to 266, a tag of 50 and a badge of
    // 60, the leaf starts at 63 and gets 266 - 60 - 2 - 63 = 141 pixels. A narrow column can make
    // this negative, so the drawing box is clamped to 0.
    const qreal leafWidth = left.right() + 1 - badgeWidth - 2 - leafLeft;
    painter.setFont(leafFont);
    painter.setPen(Theme::text());
    painter.drawText(QRectF(leafLeft, left.top(), std::max<qreal>(leafWidth, 0), firstLineHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(leafFont).elidedText(parameter.leaf(), Qt::ElideRight, leafWidth));

    // Draws one line over the full text width, elided at the right so it stays clear of the
    // buttons.
    const auto line = [&](int top, const QString &text, const QFont &font, const QColor &ink) {
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(left.left(), top, left.width(), textLineHeight),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(text, Qt::ElideRight, left.width()));
    };
    const int pathTop = left.top() + firstLineHeight + lineGap;
    line(pathTop, parameter.path, KitFont::make(10, QFont::Normal, true), Theme::textDim());
    // The same test as in sizeHint, which reserves this line's height only when there is a
    // description. It starts 34 pixels below the top and ends at 47.
    if (!parameter.description.isEmpty()) {
        line(pathTop + textLineHeight + lineGap, parameter.description, KitFont::make(10),
            Theme::textFaint());
    }
}

bool OSCQueryParameterCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on release, not on press; other events are left unhandled.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    if (bindRect(option.rect).contains(at)) {
        // Nothing reads the index or option after the callback, because binding may refresh the
        // list while it runs.
        m_onBind(index.row(), false);
        return true;
    }
    // The offer is tested before the rectangle, since the place of a hidden fan-out button must
    // not react.
    if (m_model.offersFanOut() && fanOutRect(option.rect).contains(at)) {
        m_onBind(index.row(), true);
        return true;
    }
    return false;
}

bool OSCQueryParameterCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || event->type() != QEvent::ToolTip)
        return false;
    QString tip;
    if (bindRect(option.rect).contains(event->pos())) {
        // The tooltip quotes the same range badge that the card shows.
        const QString range = m_model.entry(index.row()).parameter.rangeBadge();
        tip = L(QStringLiteral("Associer ce paramètre OSCQuery (et sa plage [") + range
                + QStringLiteral("]) à la route ou au fader capturé"),
            QStringLiteral("Bind this OSCQuery parameter (and its [") + range
                + QStringLiteral("] range) to the selected route or captured fader"));
    } else if (m_model.offersFanOut() && fanOutRect(option.rect).contains(event->pos())) {
        tip = L(
            QStringLiteral("Ajouter ce paramètre en cible supplémentaire (fan-out) sur la route "
                           "sélectionnée"),
            QStringLiteral("Add this parameter as an extra fan-out target on the selected route"));
    }
    // Away from the buttons, a tooltip left from one of them is hidden, and the event counts as
    // handled so the default item tooltip is not tried.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), PlainText::toolTip(tip), view->viewport());
    return true;
}
