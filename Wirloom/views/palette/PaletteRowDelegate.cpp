/*
 * Paints the palette's rows and maps mouse and tooltip events back onto their parts. Painting,
 * clicks and tooltips compute the same PaletteRowLayout from the item's rectangle, the row and its
 * bound mark, so what is hit matches what is drawn. Row contents come from the palette and not
 * from the model's data, with the index serving as a row number that is checked against the live
 * list first. The delegate's own state is the row of the last press, which pairs a press with its
 * release.
 */
#include "PaletteRowDelegate.h"

#include "PaletteRowLayout.h"
#include "model/Localization.h"
#include "model/UnicodeText.h"
#include "shell/PaletteModel.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr qreal badgeRadius = 3;
constexpr qreal badgeBorder = 0.75;

// A badge filled with its tint while it stands for the palette's mode, else outlined.
void paintBadge(QPainter &painter, const QRectF &rect, const QFont &font, const QString &label,
    const QColor &tint, bool active, qreal outlinedFill)
{
    painter.setPen(Qt::NoPen);
    // Both states fill the whole shape; the inactive one uses a faint tint, so its outline and
    // label still stand out.
    painter.setBrush(active ? tint : KitPaint::withOpacity(tint, outlinedFill));
    painter.drawPath(KitPaint::roundedRect(rect, badgeRadius));
    if (!active) {
        painter.setBrush(KitPaint::withOpacity(tint, 0.45));
        // The pen is still off here: the outline is a shape filled with the brush, not a stroked
        // line.
        painter.drawPath(KitPaint::outline(rect, badgeRadius, badgeBorder));
    }
    // The interface font runs wider than the badges were drawn for: a label that would touch the
    // edges is set a little smaller instead.
    QFont fitted = font;
    // Two units stay free on either side. A badge 44 wide leaves room for 40, so a label measuring
    // 50 is set at 40 / 50 = 0.8 of its point size.
    const qreal room = rect.width() - 4;
    const qreal width = QFontMetricsF(font).horizontalAdvance(label);
    if (width > room)
        fitted.setPointSizeF(font.pointSizeF() * room / width);
    painter.setFont(fitted);
    // On a filled badge the label takes the background colour, since the tint would vanish into
    // the fill.
    painter.setPen(active ? Theme::background() : tint);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, label);
}

// The parent in the dim colour, the leaf emphasised; a path too long gives way at its head so
// that the leaf stays readable.
void paintAddress(QPainter &painter, const QRectF &rect, const OSCQueryParameter &parameter)
{
    const PaletteRowLayout::Fonts &fonts = PaletteRowLayout::Fonts::shared();
    const QString leaf = parameter.leaf();
    // Cutting the leaf's length off the path leaves the parent with its trailing slash:
    // "/mix/gain" with the leaf "gain" gives "/mix/". The minimum keeps the cut within the path,
    // as chopped must not be asked for more characters than there are.
    const QString parent = parameter.path.chopped(std::min(leaf.size(), parameter.path.size()));
    const QFontMetricsF leafMetrics(fonts.addressLeaf);
    const qreal leafWidth = leafMetrics.horizontalAdvance(leaf);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setFont(fonts.addressLeaf);
    painter.setPen(Theme::text());
    // A leaf that needs the whole width leaves no room for the parent, which is dropped, and the
    // leaf itself is then cut at its head.
    if (leafWidth >= rect.width()) {
        painter.drawText(rect, flags, leafMetrics.elidedText(leaf, Qt::ElideLeft, rect.width()));
        return;
    }
    const QFontMetricsF parentMetrics(fonts.addressParent);
    // The parent gets what the leaf leaves over: in 200 units with a leaf of 60, it is shortened
    // to fit 140.
    const QString shownParent
        = parentMetrics.elidedText(parent, Qt::ElideLeft, rect.width() - leafWidth);
    // Measured after shortening, because the leaf starts where the visible parent ends; the full
    // parent's width would push it too far right.
    const qreal parentWidth = parentMetrics.horizontalAdvance(shownParent);
    painter.drawText(rect.adjusted(parentWidth, 0, 0, 0), flags, leaf);
    painter.setFont(fonts.addressParent);
    painter.setPen(Theme::textDim());
    painter.drawText(rect, flags, shownParent);
}

void paintServer(QPainter &painter, const QRectF &rect, const QString &name)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.08));
    // A radius of half the height rounds the ends into semicircles.
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    const bool isKinevo = UnicodeText::equalIgnoringCase(name, QStringLiteral("Kinevo"));
    painter.setFont(PaletteRowLayout::Fonts::shared().server);
    painter.setPen(isKinevo ? Theme::osc() : Theme::tcp());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, name);
}

// The tooltip for the part under the pointer. The checkbox and badges explain their gesture;
// elsewhere the full path is given, which the row may have shortened, with the description on a
// second line if there is one.
QString partHelp(PaletteRowLayout::Part part, const OSCQueryParameter &parameter)
{
    switch (part) {
    case PaletteRowLayout::Part::checkbox:
        return L(
            QStringLiteral("Cocher pour associer plusieurs sorties d'un coup (Choix multiple)"),
            QStringLiteral("Check to bind multiple outputs at once (Multi-select)"));
    case PaletteRowLayout::Part::kindBadge:
        return L(QStringLiteral("Associer comme sortie principale"),
            QStringLiteral("Bind as primary output"));
    case PaletteRowLayout::Part::fanOutBadge:
        return L(QStringLiteral("Ajouter cette sortie en parallèle (Fan-out) et garder la fenêtre "
                                "ouverte — Alt+↩"),
            QStringLiteral("Add this output in parallel (Fan-out) and keep window open — Alt+↩"));
    case PaletteRowLayout::Part::row:
        break;
    }
    return parameter.description.isEmpty() ? parameter.path
                                           : parameter.path + u'\n' + parameter.description;
}
} // namespace

PaletteRowDelegate::PaletteRowDelegate(PaletteModel &palette, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_palette(palette)
{
}

QString PaletteRowDelegate::kindLabel(OutputValueType type)
{
    // There is no default case, so a compiler can warn when a new type is left out. Triggers leave
    // the switch and get the label below.
    switch (type) {
    case OutputValueType::float_:
        return QStringLiteral("FLOAT");
    case OutputValueType::vec3f:
        return QStringLiteral("3×f XYZ");
    case OutputValueType::vec2f:
        return QStringLiteral("2×f XY");
    case OutputValueType::int_:
        return QStringLiteral("INT");
    case OutputValueType::bool_:
        return QStringLiteral("BOOL");
    case OutputValueType::trigger:
        break;
    }
    return QStringLiteral("BANG");
}

QColor PaletteRowDelegate::kindColor(const OSCQueryParameter &parameter)
{
    switch (parameter.inferredOutputType()) {
    case OutputValueType::float_:
        return Theme::tcp();
    case OutputValueType::int_:
        return Theme::accent();
    // Both vector types, booleans and triggers share this colour.
    default:
        return Theme::alive();
    }
}

void PaletteRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view can still ask for a row that the palette has already dropped; nothing is drawn for
    // it.
    if (index.row() >= m_palette.rows().size())
        return;
    const PaletteModel::Row &row = m_palette.rows().at(index.row());
    const QString id = row.id();
    const bool ticked = m_palette.checkedIDs().contains(id);
    const bool bound = m_palette.boundIDs().contains(id);
    const bool fanOut = m_palette.asFanOut();
    const PaletteRowLayout layout = PaletteRowLayout::of(option.rect, row, bound);
    const PaletteRowLayout::Fonts &fonts = PaletteRowLayout::Fonts::shared();

    // The view uses one painter for its items, so the pen, brush, font and render hint set here
    // are undone by the restore at the end. A return added in between would have to restore too.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const bool highlighted = index.row() == m_palette.selected();
    if (ticked || highlighted) {
        // Ticked wins over highlighted for the fill. A row that is both gets the accent fill, and
        // the ring below is then what marks it as the keyboard's row.
        painter->setBrush(ticked ? KitPaint::withOpacity(Theme::accent(), 0.16)
                                 : KitPaint::withOpacity(Theme::osc(), 0.20));
        painter->drawPath(KitPaint::roundedRect(layout.fill, 6));
    }
    // The keyboard's row stays visible among ticked ones: ringed in the highlight's colour.
    if (highlighted) {
        painter->setBrush(Theme::osc());
        painter->drawPath(KitPaint::outline(layout.fill, 6, 1.5));
    }
    painter->drawPixmap(layout.checkbox.topLeft(),
        ticked ? SymbolIcon::get(
            QStringLiteral("checkmark.square.fill"), layout.checkbox.width(), Theme::accent())
               : SymbolIcon::get(
                   QStringLiteral("square"), layout.checkbox.width(), Theme::textFaint()));
    // The two badges get opposite active flags, so exactly one is filled: the kind badge normally,
    // "+FAN" in fan-out mode.
    paintBadge(*painter, layout.kindBadge, fonts.kindBadge,
        kindLabel(row.parameter.inferredOutputType()), kindColor(row.parameter), !fanOut, 0.16);
    paintBadge(*painter, layout.fanOutBadge, fonts.fanOutBadge, QStringLiteral("+FAN"),
        Theme::osc(), fanOut, 0.14);
    paintAddress(*painter, layout.address, row.parameter);
    // The rectangle is empty without a description and also when a narrow row leaves the text no
    // width.
    if (!layout.description.isEmpty()) {
        painter->setFont(fonts.description);
        painter->setPen(Theme::textFaint());
        painter->drawText(layout.description, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(fonts.description)
                .elidedText(row.parameter.description, Qt::ElideRight, layout.description.width()));
    }
    if (bound) {
        painter->drawPixmap(layout.checkmark.topLeft(),
            SymbolIcon::get(QStringLiteral("checkmark"), layout.checkmark.width(), Theme::alive()));
    }
    if (!layout.range.isEmpty()) {
        painter->setFont(fonts.range);
        painter->setPen(Theme::textDim());
        painter->drawText(layout.range, Qt::AlignCenter | Qt::TextSingleLine,
            PaletteRowLayout::rangeText(row.parameter));
    }
    paintServer(*painter, layout.server, row.server.name);
    painter->restore();
}

QSize PaletteRowDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Described rows are taller, so heights differ within one list. An index past the palette's
    // rows gets the plain height.
    const qreal height = index.row() < m_palette.rows().size()
        ? PaletteRowLayout::heightOf(m_palette.rows().at(index.row()).parameter)
        : PaletteRowLayout::plainHeight;
    return { option.rect.width(), static_cast<int>(height) };
}

bool PaletteRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other events are left unhandled. That includes a double click's second press, which Qt sends
    // as its own event type: no row is recorded for it, so the release that follows triggers no
    // gesture.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || index.row() >= m_palette.rows().size())
        return false;
    if (press) {
        // A press just records its row; the gesture waits for the release.
        m_pressedRow = index.row();
        return true;
    }
    // The exchange forgets the press whatever the outcome, so it can serve one release at most.
    // Pressing on row 3 and releasing on row 5 consumes the event and does nothing.
    if (std::exchange(m_pressedRow, -1) != index.row())
        return true;
    const PaletteModel::Row &row = m_palette.rows().at(index.row());
    const PaletteRowLayout layout
        = PaletteRowLayout::of(option.rect, row, m_palette.boundIDs().contains(row.id()));
    const Qt::KeyboardModifiers modifiers = mouse->modifiers();
    // The part is settled before a gesture runs and the row reference is not read afterwards, so a
    // gesture may change the list. Modifiers are passed on for the kind badge and the plain row;
    // the checkbox and "+FAN" mean the same with or without them.
    switch (layout.partAt(mouse->position())) {
    case PaletteRowLayout::Part::checkbox:
        m_palette.clickCheckbox(index.row());
        break;
    case PaletteRowLayout::Part::kindBadge:
        m_palette.clickKindBadge(index.row(), modifiers);
        break;
    case PaletteRowLayout::Part::fanOutBadge:
        m_palette.clickFanOutBadge(index.row());
        break;
    case PaletteRowLayout::Part::row:
        m_palette.clickRow(index.row(), modifiers);
        break;
    }
    return true;
}

bool PaletteRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Help requests other than tooltips, and stale rows, go to the base class.
    if (event->type() != QEvent::ToolTip || index.row() >= m_palette.rows().size())
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const PaletteModel::Row &row = m_palette.rows().at(index.row());
    const PaletteRowLayout layout
        = PaletteRowLayout::of(option.rect, row, m_palette.boundIDs().contains(row.id()));
    QToolTip::showText(event->globalPos(),
        PlainText::toolTip(partHelp(layout.partAt(event->pos()), row.parameter)), view);
    return true;
}
