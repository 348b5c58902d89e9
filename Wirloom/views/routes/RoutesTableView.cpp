/*
 * Builds the frame of the routes table once, in the constructor, and then keeps it in step with
 * the model. A change of the routes, the visible routes or the sort mode runs refresh(), which
 * makes new entries for the canvas and then updates the count, the shown page, the sort buttons
 * and the selection. A change of selection alone takes the shorter path through showSelection().
 * The buttons call the model rather than touch the widgets, so the display follows from the
 * model's signals. Which sections are collapsed is kept here, so toggleCollapsed() has to call
 * refresh() itself.
 */
#include "RoutesTableView.h"

#include "ColumnGrid.h"
#include "LabelButton.h"
#include "MultiSelectionActionBar.h"
#include "RoutesTableCanvas.h"
#include "TableBar.h"
#include "TableLabel.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/routes/RouteTableSelection.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Keeps the order of the routes. The select-all box uses it both to work out the new selection and
// to tell whether it shows as ticked.
QList<QUuid> idsOf(const QList<ConnectionRoute> &routes)
{
    QList<QUuid> ids;
    ids.reserve(routes.size());
    for (const ConnectionRoute &route : routes)
        ids.append(route.id);
    return ids;
}

// The current mode is drawn inverted, with background-coloured demi-bold text on a solid fill; the
// other has dim text on 5 % white. The fields are set by position, so their order must match
// LabelButton::Look.
LabelButton::Look sortLook(RouteSortMode mode, bool current)
{
    const bool byDestination = mode == RouteSortMode::byDestination;
    return { byDestination ? QStringLiteral("arrow.right.doc.on.clipboard")
                           : QStringLiteral("slider.vertical.3"),
        10,
        byDestination ? L("Par destination", "By Destination")
                      : L("Par entrée (CC / Canal)", "By Input (CC / Channel)"),
        KitFont::make(10.5, current ? QFont::DemiBold : QFont::Medium),
        current ? Theme::background() : Theme::textDim(),
        current ? Theme::osc() : KitPaint::white(0.05), std::nullopt, QMarginsF(8, 3, 8, 3), 4.5,
        4 };
}

// Title and font stay empty: the symbol and its colour alone carry the state.
LabelButton::Look selectAllLook(bool allSelected)
{
    return { allSelected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 11,
        {}, {}, allSelected ? Theme::accent() : Theme::textFaint(), std::nullopt, std::nullopt, {},
        3, 0 };
}
} // namespace

RoutesTableView::RoutesTableView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("RoutesTableView"));
    // A plain QWidget does not paint its palette's window colour by itself; without this the
    // background set below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout stacks its items in the order they are added, so the action bar opens between the
    // control bar and the column header.
    layout->addWidget(makeControlBar());
    m_actionBar = new MultiSelectionActionBar(model, this);
    layout->addWidget(m_actionBar);
    layout->addWidget(makeColumnHeader());

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the canvas with the viewport. The rows then follow the width of
    // the pane, which is why the horizontal scroll bar can be off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_canvas = new RoutesTableCanvas(
        model, *m_scrollArea, [this](const QString &key) { toggleCollapsed(key); });
    // The scroll area takes ownership of the canvas here.
    m_scrollArea->setWidget(m_canvas);
    m_stack = new QStackedLayout;
    // The order fixes the page numbers: 0 is the table, 1 the placeholder. refresh() and
    // showsEmptyPlaceholder() rely on them.
    m_stack->addWidget(m_scrollArea);
    m_stack->addWidget(makeEmptyPlaceholder());
    // The stretch gives the pages all the height that the bars leave.
    layout->addLayout(m_stack, 1);

    connect(&model, &AppModel::visibleRoutesChanged, this, &RoutesTableView::refresh);
    connect(&model, &AppModel::routesChanged, this, &RoutesTableView::refresh);
    connect(&model, &AppModel::routeSortModeChanged, this, &RoutesTableView::refresh);
    connect(&model, &AppModel::selectedRouteIDsChanged, this, &RoutesTableView::showSelection);
    // Must come last: it writes to the count, the sort buttons, the canvas, the stack, the action
    // bar and the select-all box, which all have to exist by now.
    refresh();
}

TableBar *RoutesTableView::makeControlBar()
{
    auto *bar = new TableBar(30, Theme::panel(), Theme::separator(), 8, 10, this);
    bar->items().addWidget(TableLabel::make(L("ORGANISATION :", "GROUPING:"),
        KitFont::make(9.5, QFont::Bold, true), Theme::textFaint(), bar));
    // The order matters: showSortMode() and sortButton() address the buttons by index, 0 for
    // destination and 1 for input.
    for (const RouteSortMode mode : { RouteSortMode::byDestination, RouteSortMode::byInput }) {
        // Neither button is marked as current yet; the refresh() at the end of the constructor
        // sets the right look.
        auto *button = new LabelButton(
            sortLook(mode, false), [this, mode] { m_model.setRouteSortMode(mode); }, bar);
        m_sortButtons.append(button);
        bar->items().addWidget(button);
    }
    bar->items().addWidget(makeBarDivider(bar));
    m_paletteButton = new LabelButton(
        { QStringLiteral("sparkle.magnifyingglass"), 10.5,
            L("Palette OSCQuery & Learn (Ctrl+K)", "OSCQuery & Learn Palette (Ctrl+K)"),
            KitFont::make(10.5, QFont::DemiBold), Theme::accent(),
            KitPaint::withOpacity(Theme::accent(), 0.14),
            KitPaint::withOpacity(Theme::accent(), 0.38), QMarginsF(8, 3, 8, 3), 4.5, 5 },
        [this] { m_model.toggleOSCQueryPalette(); }, bar);
    m_paletteButton->setToolTip(PlainText::toolTip(
        L("Ouvrir la popup OSCQuery (style Partivo) avec filtre par mots-clés, mode MIDI/Capteur "
          "Learn en direct et choix multiple (Ctrl+K ou Ctrl+L)",
            "Open OSCQuery popup (Partivo style) with word filter, live MIDI/Sensor Learn and "
            "multi-selection (Ctrl+K or Ctrl+L)")));
    bar->items().addWidget(m_paletteButton);
    bar->items().addSpacing(6);
    // The count gives way first when the pane is narrow.
    m_count = new ElidedLabel(
        KitFont::make(10, QFont::Normal, true), Theme::textFaint(), Qt::ElideRight, bar);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch lets the count fill the rest of the bar, so its right-aligned text ends at the
    // bar's right edge.
    bar->items().addWidget(m_count, 1);
    return bar;
}

TableBar *RoutesTableView::makeColumnHeader()
{
    auto *bar = new TableBar(24, Theme::header(), Theme::separator(), ColumnGrid::spacing,
        ColumnGrid::horizontalPadding, this);
    m_selectAll = new LabelButton(
        selectAllLook(false),
        [this] {
            m_model.setSelectedRouteIDs(RouteTableSelection::afterSelectAll(
                idsOf(m_model.visibleRoutes()), m_model.selectedRouteIDs()));
        },
        bar);
    // As wide as the checkbox column of the grid, so that the box lines up with that column.
    m_selectAll->setFixedSize(ColumnGrid::checkbox, 22);
    m_selectAll->setToolTip(PlainText::toolTip(
        L("Tout sélectionner / désélectionner (Ctrl+A)", "Select / deselect all (Ctrl+A)")));
    bar->items().addWidget(m_selectAll);
    const QFont font = KitFont::make(9.5, QFont::Bold, true);
    // A width of 0 marks the column that takes what the fixed ones leave; only the destination has
    // it.
    const struct {
        QString title;
        int width;
        Qt::Alignment alignment;
    } columns[] = {
        { QStringLiteral("ON"), ColumnGrid::enable, Qt::AlignCenter },
        { L("ENTRÉE (MIDI / CAPTEUR / OSC)", "INPUT (MIDI / SENSOR / OSC)"), ColumnGrid::input,
            Qt::AlignLeft },
        { L("PLAGE IN & SIGNAL", "IN RANGE & SIGNAL"), ColumnGrid::inputRange, Qt::AlignLeft },
        { L("TYPE / COURBE / HZ", "TYPE / CURVE / HZ"), ColumnGrid::mapping, Qt::AlignCenter },
        { L("PLAGE OUT & VALEUR", "OUT RANGE & VALUE"), ColumnGrid::outputRange, Qt::AlignLeft },
        { L("DESTINATION OSC / OSCQUERY", "OSC / OSCQUERY DESTINATION"), 0, Qt::AlignLeft },
    };
    for (const auto &column : columns) {
        QLabel *title = TableLabel::make(column.title, font, Theme::textFaint(), bar);
        title->setAlignment(column.alignment | Qt::AlignVCenter);
        if (column.width > 0)
            title->setFixedWidth(column.width);
        else
            title->setMinimumWidth(0);
        // Fixed columns get stretch 0 and the destination gets 1, so a wider pane widens that
        // title alone.
        bar->items().addWidget(title, column.width > 0 ? 0 : 1);
    }
    return bar;
}

// Page 1 of the stack. Equal stretches above and below, and on both sides of the buttons, keep the
// message centred at every size.
QWidget *RoutesTableView::makeEmptyPlaceholder()
{
    auto *placeholder = new QWidget(this);
    auto *stack = new QVBoxLayout(placeholder);
    stack->setSpacing(12);
    stack->addStretch(1);
    auto *symbol = new QLabel(placeholder);
    const qreal box = SymbolIcon::boxFor(28);
    symbol->setPixmap(SymbolIcon::get(
        QStringLiteral("slider.horizontal.below.rectangle"), box, Theme::textFaint()));
    symbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(symbol);
    QLabel *text = TableLabel::make(
        L("Aucune route ne correspond au filtre actif.", "No routes match the current filter."),
        KitFont::make(13, QFont::Medium), Theme::textDim(), placeholder);
    text->setAlignment(Qt::AlignCenter);
    stack->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_resetFilters = new TextButton(
        L("Réinitialiser les filtres (Z)", "Reset Filters (Z)"),
        [this] { m_model.resetViewToDefault(); }, placeholder);
    m_resetFilters->setSymbol(QStringLiteral("arrow.counterclockwise"));
    auto *palette = new TextButton(
        L("Palette OSCQuery & Learn (Ctrl+K)", "OSCQuery & Learn Palette (Ctrl+K)"),
        [this] { m_model.toggleOSCQueryPalette(); }, placeholder);
    palette->setSymbol(QStringLiteral("sparkle.magnifyingglass"));
    palette->setProminent(true);
    buttons->addWidget(m_resetFilters);
    buttons->addWidget(palette);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    stack->addStretch(1);
    return placeholder;
}

void RoutesTableView::toggleCollapsed(const QString &key)
{
    // QSet::remove() returns true when the key was there, so this one call both tests and expands.
    // A first toggle finds nothing to remove and inserts the key; a second removes it and inserts
    // nothing. Keys are not dropped when their section goes, so a section that returns under the
    // same key is collapsed again.
    if (!m_collapsedSectionKeys.remove(key))
        m_collapsedSectionKeys.insert(key);
    refresh();
}

void RoutesTableView::refresh()
{
    const QList<ConnectionRoute> &visible = m_model.visibleRoutes();
    // The collapsed keys go to both calls: make() needs them to list the entries, and the canvas
    // receives them along with the result.
    m_canvas->setEntries(visible,
        RoutesTableEntries::make(visible, m_model.controller().document(), m_model.routeSortMode(),
            m_collapsedSectionKeys),
        m_collapsedSectionKeys);
    // Counts the routes that pass the filter, including those inside collapsed sections: 12
    // visible routes give "12 routes" even with their sections closed.
    m_count->setText(QString::number(visible.size())
        + L(QStringLiteral(" routes · Ctrl-clic ou cases pour choix multiple"),
            QStringLiteral(" routes · Ctrl-click or checkboxes for multi-selection")));
    // Goes by the routes, not the entries, so collapsing all the sections does not bring up the
    // placeholder.
    m_stack->setCurrentIndex(visible.isEmpty() ? 1 : 0);
    showSortMode();
    // Needed here as well as on a selection change: the select-all box compares the selection with
    // the visible routes, which may just have changed. It runs after setEntries(), so the canvas
    // marks the new rows.
    showSelection();
}

void RoutesTableView::showSortMode()
{
    const RouteSortMode current = m_model.routeSortMode();
    m_sortButtons.at(0)->setLook(
        sortLook(RouteSortMode::byDestination, current == RouteSortMode::byDestination));
    m_sortButtons.at(1)->setLook(
        sortLook(RouteSortMode::byInput, current == RouteSortMode::byInput));
}

void RoutesTableView::showSelection()
{
    const QSet<QUuid> &selection = m_model.selectedRouteIDs();
    // The whole selection counts, without a check against the filter. One selected route leaves
    // the bar hidden; the second brings it up.
    m_actionBar->setVisible(selection.size() >= 2);
    m_actionBar->refresh();
    m_selectAll->setLook(selectAllLook(
        RouteTableSelection::isAllSelected(idsOf(m_model.visibleRoutes()), selection)));
    m_canvas->showSelection();
}

QString RoutesTableView::countText() const
{
    return m_count->text();
}

bool RoutesTableView::showsEmptyPlaceholder() const
{
    return m_stack->currentIndex() == 1;
}
