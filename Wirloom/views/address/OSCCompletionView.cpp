/*
 * Paints the rows of the completion popup and turns clicks and wheel turns into callbacks and
 * scrolling. setRows() stores a copy of the rows and settles the scroll position; painting, hit
 * testing and the wheel then all read that same pair and take their geometry from
 * CompletionViewport, so that a click lands on the row that was drawn. A row is laid out from its
 * right end: badge, then detail, then the path in the width still free, each helper handing the
 * next a cursor.
 */
#include "OSCCompletionView.h"

#include "model/Format.h"
#include "model/Localization.h"
#include "shell/address/CompletionPopupGeometry.h"
#include "shell/address/CompletionViewport.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/kit/WheelPolicy.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

namespace {
constexpr qreal bodyRadius = 7.0;
constexpr qreal rowRadius = 4.5;
constexpr qreal badgeRadius = 4.0;
constexpr qreal dotSize = 6.0;
constexpr qreal labelMaxWidth = 120.0;
constexpr qreal spacing = 6.0;

QFont pathFont()
{
    return KitFont::make(11);
}

QFont leafFont()
{
    return KitFont::make(11, QFont::Bold);
}

QFont badgeFont()
{
    return KitFont::make(9.5, QFont::Medium);
}

// A custom address is tested first, because its colour must not depend on the type of its
// parameter. Types other than float and int share the default colour.
QColor dotColour(const OSCCompletionItem &item)
{
    if (item.isCustomAddress)
        return Theme::accent();
    switch (item.parameter.inferredOutputType()) {
    case OutputValueType::float_:
        return Theme::tcp();
    case OutputValueType::int_:
        return Theme::accent();
    default:
        return Theme::alive();
    }
}

// The first text that applies wins: custom address, range, description, then the range badge. A
// parameter with both bounds and a description therefore shows only its range, such as 0…1.
QString detailLabel(const OSCCompletionItem &item)
{
    const OSCQueryParameter &parameter = item.parameter;
    if (item.isCustomAddress)
        return L(QStringLiteral("Nouvelle adresse libre"), QStringLiteral("Custom address"));
    // Both bounds are dereferenced, so both must be set; a parameter with only one of them falls
    // through to its description.
    if (parameter.min && parameter.max)
        return Format::number(*parameter.min) + u'…' + Format::number(*parameter.max);
    if (!parameter.description.isEmpty())
        return parameter.description;
    return parameter.rangeBadge();
}

// Text drawn with its top at `topLeft`, cut with an ellipsis at `width`.
void drawText(QPainter &painter, const QPointF &topLeft, qreal width, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    // QPainter places text by its baseline, hence the ascent added to the top.
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), shown);
}

// The key hints that fit in `width`: whole groups are dropped from the end, so that what shows
// still reads as hints; a single group too long is cut.
QString fittingHints(const QString &hints, const QFontMetricsF &metrics, qreal width)
{
    const QString separator = QStringLiteral("   ");
    // Groups are parted by three blanks, so the single blanks inside a hint never split it.
    QStringList groups = hints.split(separator);
    // Stops at one group even if that is still too wide; drawText() then cuts it with an ellipsis.
    while (groups.size() > 1 && metrics.horizontalAdvance(groups.join(separator)) > width)
        groups.removeLast();
    return groups.join(separator);
}

// The server badge at the right-hand cursor; returns the cursor left of it.
qreal drawBadge(QPainter &painter, const QRectF &row, qreal cursor, const OSCCompletionItem &item)
{
    // Without a server the cursor comes back unchanged, so no spacing is lost either.
    if (item.server.isEmpty())
        return cursor;
    painter.setFont(badgeFont());
    // Five pixels of padding on each side: a text 41.2 wide is rounded up to 42 and gives a badge
    // 52 wide, and the next cursor stands 6 left of it.
    const qreal textWidth = qCeil(QFontMetricsF(painter.font()).horizontalAdvance(item.server));
    const QRectF badge(
        cursor - (textWidth + 10), row.top() + 3.5, textWidth + 10, row.height() - 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.07));
    painter.drawPath(KitPaint::roundedRect(badge, badgeRadius));
    painter.setPen(item.isCustomAddress ? Theme::accent() : Theme::osc());
    drawText(painter, QPointF(badge.left() + 5, row.top() + 5), textWidth + 1, item.server);
    return badge.left() - spacing;
}

// Works like drawBadge(): it draws leftwards from the cursor and returns the new one, or the same
// one when there is nothing to show. A label wider than labelMaxWidth is cut by drawText(), so a
// long description can't take the path's room.
qreal drawDetail(QPainter &painter, const QRectF &row, qreal cursor, const OSCCompletionItem &item)
{
    const QString label = detailLabel(item);
    if (label.isEmpty())
        return cursor;
    painter.setFont(badgeFont());
    const qreal width
        = qMin<qreal>(labelMaxWidth, qCeil(QFontMetricsF(painter.font()).horizontalAdvance(label)));
    painter.setPen(Theme::textDim());
    drawText(painter, QPointF(cursor - width, row.top() + 5), width, label);
    return cursor - width - spacing;
}

// The path's head in the regular font, its leaf in bold, cut at the end when too long.
void drawPath(QPainter &painter, const QRectF &row, qreal cursor, const OSCCompletionItem &item,
    bool selected)
{
    const QString &path = item.parameter.path;
    const QString leaf = item.parameter.leaf();
    // The leaf is taken off the end of the path by length. The lower bound matters because left()
    // with a negative count returns the whole string, which would show the path twice.
    const QString head = path.left(qMax<qsizetype>(0, path.size() - leaf.size()));
    const qreal x = row.left() + 20;
    // The dot ends 14 pixels into the row, so text at 20 leaves a gap of 6. The width never goes
    // below 80, whatever badge and detail have taken.
    const qreal width = qMax<qreal>(80, cursor - x - spacing);
    const QPointF top(x, row.top() + 4);

    painter.setFont(pathFont());
    painter.setPen(selected ? KitPaint::withOpacity(Theme::text(), 0.8) : Theme::textDim());
    const QFontMetricsF headMetrics(painter.font());
    const qreal headWidth = headMetrics.horizontalAdvance(head);
    const qreal leafWidth = QFontMetricsF(leafFont()).horizontalAdvance(leaf);
    // When the head leaves no room for even an ellipsis of the leaf, the path is cut as one text
    // in one font. With a width of 100 and an ellipsis of 8, a head of 95 goes this way, while a
    // head of 80 is drawn whole and its leaf is cut in the remaining 20.
    if (headWidth + leafWidth > width && headWidth >= width - headMetrics.horizontalAdvance(u'…')) {
        drawText(painter, top, width, head + leaf);
        return;
    }
    drawText(painter, top, width, head);
    painter.setFont(leafFont());
    painter.setPen(item.isCustomAddress ? Theme::accent() : Theme::text());
    drawText(painter, QPointF(x + headWidth, top.y()), width - headWidth, leaf);
}
} // namespace

OSCCompletionView::OSCCompletionView(QWidget *parent)
    : QWidget(parent)
{
    // A click on the popup must not take the keyboard from the field being typed in.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The wheel moves its window of rows, never the selection.
    WheelPolicy::letScroll(*this);
}

void OSCCompletionView::setRows(const CompletionRows &rows)
{
    m_rows = rows;
    // The empty list is handled apart because qBound() needs its upper limit to be no lower than
    // 0. Otherwise an index out of range moves to the nearest row: 12 among 5 rows becomes 4.
    m_rows.selectedIndex = rows.isEmpty() ? 0 : qBound(0, rows.selectedIndex, rows.size() - 1);
    // Uses the index as corrected above, so it has to come after it.
    m_scrollTop
        = CompletionViewport::scrollTopFor(m_rows.selectedIndex, m_scrollTop, m_rows.size());
    update();
}

void OSCCompletionView::setOnPick(std::function<void(int)> onPick)
{
    m_onPick = std::move(onPick);
}

void OSCCompletionView::setOnOpenFullPalette(std::function<void()> onOpenFullPalette)
{
    m_onOpenFullPalette = std::move(onOpenFullPalette);
}

// The width is constant and the height follows the row count, so the answer changes with
// setRows().
QSize OSCCompletionView::sizeHint() const
{
    return { CompletionViewport::defaultWidth, CompletionPopupGeometry::height(m_rows.size()) };
}

void OSCCompletionView::mousePressEvent(QMouseEvent *event)
{
    // Accepted wherever it lands, so that the press doesn't go on to the parent widget.
    event->accept();
    const auto hit
        = CompletionViewport::hit(event->position(), height(), m_scrollTop, m_rows.size());
    // Copies: the callback may replace them.
    if (hit.kind == CompletionViewport::Hit::Kind::footer && m_onOpenFullPalette) {
        const auto open = m_onOpenFullPalette;
        open();
    } else if (hit.kind == CompletionViewport::Hit::Kind::row && m_onPick) {
        const auto pick = m_onPick;
        pick(hit.index);
    }
}

void OSCCompletionView::wheelEvent(QWheelEvent *event)
{
    // Accepted even when the list can't scroll further, so that nothing behind the popup scrolls
    // instead.
    event->accept();
    const int scrolled
        = CompletionViewport::scrolledByWheel(m_scrollTop, m_rows.size(), event->angleDelta().y());
    if (scrolled != m_scrollTop) {
        m_scrollTop = scrolled;
        update();
    }
}

void OSCCompletionView::paintEvent(QPaintEvent *)
{
    using namespace CompletionViewport;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::withOpacity(Theme::panel(), 0.98));
    painter.drawPath(KitPaint::roundedRect(body, bodyRadius));
    painter.setBrush(KitPaint::withOpacity(Theme::osc(), 0.38));
    painter.drawPath(KitPaint::outline(body, bodyRadius));

    const int drawn = drawnRowCount(m_scrollTop, m_rows.size());
    for (int i = 0; i < drawn; ++i) {
        // Positions on screen count from the first visible row, items from the start of the list:
        // with a scroll top of 3, the row drawn at i = 2 is item 5.
        const int index = m_scrollTop + i;
        const QRectF row(margin, margin + i * rowHeight, width() - 2 * margin, rowHeight);
        drawRow(painter, row, m_rows.item(index), index == m_rows.selectedIndex);
    }
    drawFooter(painter);
}

void OSCCompletionView::drawRow(
    QPainter &painter, const QRectF &row, const OSCCompletionItem &item, bool selected) const
{
    painter.setPen(Qt::NoPen);
    // The tint and its side bar go down first, so that the dot and the texts lie on top of them.
    if (selected) {
        painter.setBrush(KitPaint::withOpacity(Theme::osc(), 0.22));
        painter.drawPath(KitPaint::roundedRect(row, rowRadius));
        painter.setBrush(Theme::accent());
        painter.drawPath(KitPaint::roundedRect(
            QRectF(row.left() + 1.5, row.top() + 3, 2.5, row.height() - 6), 1));
    }
    painter.setBrush(dotColour(item));
    painter.drawEllipse(QRectF(row.left() + 8, row.center().y() - dotSize / 2, dotSize, dotSize));

    // With the row's right edge at 300 the cursor starts at 292. A badge 50 wide moves it to 236,
    // a detail 60 wide to 170, and the path must end 6 before that.
    qreal cursor = row.right() - 8;
    cursor = drawBadge(painter, row, cursor, item);
    cursor = drawDetail(painter, row, cursor, item);
    drawPath(painter, row, cursor, item, selected);
}

void OSCCompletionView::drawFooter(QPainter &painter) const
{
    const qreal top = height() - CompletionViewport::footerHeight;
    painter.fillRect(QRectF(1, top, width() - 2, 1), KitPaint::withOpacity(Theme::text(), 0.08));

    const QString link
        = L(QStringLiteral("Ctrl+K Palette complète ↗"), QStringLiteral("Ctrl+K Full Palette ↗"));
    painter.setFont(KitFont::make(9.5, QFont::DemiBold));
    const qreal linkWidth = QFontMetricsF(painter.font()).horizontalAdvance(link);
    const qreal linkX = width() - linkWidth - 9;
    painter.setPen(Theme::accent());
    // The extra pixel keeps a text measured at exactly this width from being cut; the badge does
    // the same.
    drawText(painter, QPointF(linkX, top + 3.5), linkWidth + 1, link);

    // The hints give way to the link rather than run under it.
    const QString hints = L(QStringLiteral("↑↓ naviguer   ⇥ / ↵ choisir (ou saisir librement)   "
                                           "esc fermer"),
        QStringLiteral("↑↓ navigate   ⇥ / ↵ choose (or type custom)   esc close"));
    painter.setFont(KitFont::make(9.5));
    painter.setPen(Theme::textDim());
    // The hints start at 9 and end 12 before the link: in a width of 400 with a link of 130, linkX
    // is 261 and 240 remain.
    const qreal hintsWidth = linkX - 9 - 12;
    drawText(painter, QPointF(9, top + 3.5), hintsWidth,
        fittingHints(hints, QFontMetricsF(painter.font()), hintsWidth));
}
