/*
 * Draws a log row straight from the exchange in the list model and handles clicks on the button
 * painted into it. There is no button widget: paint() and editorEvent() both ask
 * MonitorLog::offersRoute() whether the row has one and routeButtonRect() where it is, so the
 * clickable area matches the drawn one. Columns are laid out left to right, and the target gets
 * the space before the button or the row's edge.
 */
#include "MonitorRowDelegate.h"

#include "MonitorListModel.h"
#include "shell/chrome/MonitorLog.h"
#include "views/kit/KitFont.h"
#include "views/kit/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal columnGap = 10;
constexpr qreal sidePadding = 12;
constexpr qreal verticalPadding = 2;
// Time, direction, source, address and value; the target takes what is left.
constexpr qreal fixedColumns[] = { 78, 58, 132, 165, 96 };

const QString &routeButtonTitle()
{
    static const QString title = QStringLiteral("+ Route");
    return title;
}

QFont rowFont()
{
    return KitFont::make(10.5, QFont::Normal, true);
}

// Used both to measure the button and to draw its title; a different font in either place would
// make the title overrun its rectangle or sit loose in it.
QFont buttonFont()
{
    return KitFont::make(10, QFont::DemiBold, true);
}

// One formatter pattern for the whole process; local time with milliseconds.
QString timeText(const QDateTime &timestamp)
{
    static const QString pattern = QStringLiteral("HH:mm:ss.zzz");
    return timestamp.toLocalTime().toString(pattern);
}

QColor directionColour(ConnectionExchange::Direction direction)
{
    switch (direction) {
    case ConnectionExchange::Direction::incomingMIDI:
        return Theme::tcp();
    case ConnectionExchange::Direction::incomingOSC:
        return Theme::osc();
    case ConnectionExchange::Direction::outgoingOSC:
        return Theme::alive();
    case ConnectionExchange::Direction::presetRecall:
        return Theme::accent();
    }
    return Theme::textDim();
}

void drawCell(QPainter &painter, const QRectF &cell, const QString &text, const QColor &colour)
{
    painter.setPen(colour);
    // The extra half pixel keeps text that just fits from being elided over a rounding difference.
    const QString shown
        = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, cell.width() + 0.5);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
} // namespace

MonitorRowDelegate::MonitorRowDelegate(const MonitorListModel &rows,
    std::function<void(const ConnectionExchange &)> onCreateRoute, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rows(rows)
    , m_onCreateRoute(std::move(onCreateRoute))
{
}

// Expects the full item rectangle, not the padded one, because it takes off the side padding
// itself. The button is as tall as the row and 8 wider than its title.
QRectF MonitorRowDelegate::routeButtonRect(const QRectF &row)
{
    const qreal width = QFontMetricsF(buttonFont()).horizontalAdvance(routeButtonTitle()) + 8;
    return QRectF(row.right() - sidePadding - width, row.top(), width, row.height());
}

QSize MonitorRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(
        600, static_cast<int>(std::ceil(QFontMetricsF(rowFont()).height() + 2 * verticalPadding)));
}

void MonitorRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The index row is used directly in m_rows, so the view must show that very model, with no
    // sorting or filtering proxy between them.
    const ConnectionExchange &line = m_rows.exchange(index.row());
    const QRectF row = QRectF(option.rect)
                           .adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding);
    const bool offers = MonitorLog::offersRoute(line);
    const QRectF button = routeButtonRect(option.rect);
    painter->save();
    painter->setFont(rowFont());
    qreal x = row.left();
    // Returns the cell at x and moves x past it and the gap. In a row starting at 0, with a time
    // width of 78, the cells start at 12, 100, 168, 310 and 485, and the target at 591.
    const auto next = [&](qreal width) {
        const QRectF cell(x, row.top(), width, row.height());
        x += width + columnGap;
        return cell;
    };
    // At least as wide as a time, so that the milliseconds are never cut.
    const qreal timeWidth = std::max(fixedColumns[0],
        std::ceil(painter->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000"))));
    drawCell(*painter, next(timeWidth), timeText(line.timestamp), Theme::textFaint());
    painter->setFont(KitFont::make(9.5, QFont::Bold, true));
    drawCell(
        *painter, next(fixedColumns[1]), rawValue(line.direction), directionColour(line.direction));
    painter->setFont(rowFont());
    drawCell(*painter, next(fixedColumns[2]), line.sourceLabel, Theme::textDim());
    drawCell(*painter, next(fixedColumns[3]), line.addressOrControl, Theme::text());
    drawCell(*painter, next(fixedColumns[4]), line.valueSummary, Theme::accent());
    // The target stops one gap short of the button when there is one. In a row 600 wide the padded
    // edge is 588, left of the target's start at 591, so the width is held at 0 instead of going
    // negative.
    const qreal targetEnd = offers ? button.left() - columnGap : row.right();
    drawCell(*painter, QRectF(x, row.top(), std::max(0.0, targetEnd - x), row.height()),
        line.targetSummary, line.matchedRouteID ? Theme::alive() : Theme::textDim());
    if (offers) {
        painter->setFont(buttonFont());
        painter->setPen(Theme::accent());
        painter->drawText(button, Qt::AlignCenter | Qt::TextSingleLine, routeButtonTitle());
    }
    painter->restore();
}

bool MonitorRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A copy, because the callback may lead to the model's rows being replaced while it still
    // reads the exchange.
    const ConnectionExchange line = m_rows.exchange(index.row());
    if (mouse->button() != Qt::LeftButton || !MonitorLog::offersRoute(line)
        || !routeButtonRect(option.rect).contains(mouse->position()))
        return false;
    m_onCreateRoute(line);
    return true;
}
