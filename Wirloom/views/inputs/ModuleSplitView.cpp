/*
 * Shows the routes of one input module as a list on the left and the chosen route's settings on
 * the right. Clicks, keys and buttons change only the shared sheet state; refresh then reads that
 * state back into the list, the section and the blocks below it, so it has to run after a change
 * for the change to appear. setKind switches the module, and it must be called once before the
 * view has any content, since the constructor builds only the empty frame.
 */
#include "ModuleSplitView.h"

#include "ActionDestinationSection.h"
#include "ModuleRouteDelegate.h"
#include "ModuleRouteListModel.h"
#include "ModuleSections.h"
#include "NoRouteNotice.h"
#include "SheetWidgets.h"
#include "controller/ConnectionController.h"
#include "shell/AppModel.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "views/kit/IconButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int leftPaneWidth = 390;

QLabel *headerText(const QString &text, QWidget *parent)
{
    QLabel *label
        = SheetWidgets::plainLabel(KitFont::make(10.5, QFont::DemiBold), Theme::textDim(), parent);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The values fill Row by position, so their order must match its fields. Titles are worked out
// here, which leaves the model and the delegate with finished text.
ModuleRouteListModel::Row rowFor(const ConnectionRoute &route, const ConnectionDocument &document,
    const QList<AudioInputDeviceDescriptor> &devices)
{
    return { route.id, route.source.kind, route.isEnabled,
        InputsSheetTexts::inputRowTitle(route, devices),
        InputsSheetTexts::actionText(route, document), InputsSheetTexts::sendsTripleFloat(route) };
}
} // namespace

ModuleSplitView::ModuleSplitView(InputsConfigSheetState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("ModuleSplitView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeLeftPane());
    row->addWidget(SheetWidgets::verticalLine(this, Theme::separator()));
    // The stretch of 1 gives this pane all extra width, while the left one stays fixed.
    row->addWidget(makeRightPane(), 1);
}

QWidget *ModuleSplitView::makeLeftPane()
{
    auto *pane = new QWidget(this);
    pane->setFixedWidth(leftPaneWidth);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeListHeader());
    column->addWidget(SheetWidgets::horizontalLine(pane, Theme::separator()));

    m_rows = new ModuleRouteListModel(this);
    m_delegate = new ModuleRouteDelegate(this);
    // The new state goes to the sheet state, not to the list model, so the checkbox changes when
    // refreshRows next runs.
    m_delegate->setOnToggle(
        [this](const QUuid &id, bool enabled) { m_state.setRouteEnabled(id, enabled); });
    m_list = new QListView(pane);
    m_list->setObjectName(QStringLiteral("ModuleRouteList"));
    // setModel also creates the selection model that is connected to below, so it has to come
    // first.
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    // Holds because the delegate gives the same size for each row; the view can then measure one
    // row instead of all.
    m_list->setUniformItemSizes(true);
    // The delegate highlights the row named by SelectedRole. A selection kept by the view as well
    // could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(false);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, KitPaint::mix(Theme::panel(), QColor(Qt::black), 0.18));
    m_list->setPalette(palette);
    // The row's id is passed on rather than its index, because indexes shift when routes are added
    // or removed.
    const auto choose = [this](const QModelIndex &index) {
        const auto row
            = index.data(ModuleRouteListModel::RowRole).value<ModuleRouteListModel::Row>();
        m_state.selectRoute(row.id);
    };
    connect(m_list, &QListView::clicked, this, choose);
    connect(m_list, &QListView::activated, this, choose);
    // The arrow keys walk the routes as clicks would.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this, choose](const QModelIndex &index) {
            // The focus test leaves out changes of the current row that happen while the user is
            // working elsewhere, which would otherwise choose a route unasked. The index is
            // invalid when there is no current row.
            if (index.isValid() && m_list->hasFocus())
                choose(index);
        });
    column->addWidget(m_list, 1);
    column->addWidget(SheetWidgets::horizontalLine(pane, Theme::separator()));
    column->addWidget(makeBottomBar());
    return pane;
}

QWidget *ModuleSplitView::makeListHeader()
{
    QWidget *header = SheetWidgets::filled(Theme::header(), this);
    header->setFixedHeight(24);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel *input = headerText(QStringLiteral("Input"), header);
    // The heading ends shortly before the action texts, which the delegate starts 182.5 pixels
    // into a row without a badge.
    input->setFixedWidth(175);
    row->addWidget(input);
    QWidget *bar = SheetWidgets::verticalLine(header, Theme::separator());
    bar->setFixedHeight(22);
    row->addWidget(bar, 0, Qt::AlignVCenter);
    row->addWidget(headerText(QStringLiteral("Action"), header), 1);
    return header;
}

QWidget *ModuleSplitView::makeBottomBar()
{
    QWidget *bar = SheetWidgets::filled(Theme::header(), this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    // The button lambdas read m_kind when clicked, so the same buttons serve whichever module
    // setKind has set.
    m_add = new IconButton(
        QStringLiteral("plus"), [this] { m_state.addModuleInteraction(m_kind); }, bar);
    m_add->setObjectName(QStringLiteral("AddModuleRoute"));
    m_remove = new IconButton(
        QStringLiteral("minus"), [this] { m_state.removeSelectedRoute(m_kind); }, bar);
    m_remove->setObjectName(QStringLiteral("RemoveModuleRoute"));
    for (IconButton *button : { m_add, m_remove })
        button->setFixedSize(24, 22);
    m_addText = SheetWidgets::plainLabel(KitFont::make(11), Theme::textDim(), bar);
    row->addWidget(m_add);
    row->addWidget(m_addText);
    row->addStretch(1);
    row->addWidget(m_remove);
    return bar;
}

QWidget *ModuleSplitView::makeRightPane()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *content = SheetWidgets::filled(Theme::panel(), m_scroll);
    m_paneLayout = new QVBoxLayout(content);
    m_paneLayout->setContentsMargins(14, 14, 14, 14);
    m_paneLayout->setSpacing(12);
    m_destination = new ActionDestinationSection(m_state, content);
    // The notice offers the same action as the plus button, for the case in which no route is
    // selected.
    m_notice = new NoRouteNotice([this] { m_state.addModuleInteraction(m_kind); }, content);
    m_paneLayout->addWidget(m_destination);
    m_paneLayout->addWidget(m_notice);
    // The closing stretch takes up spare height and keeps the blocks at the top. The module
    // section is not made here; replaceSection puts it in at index 0.
    m_paneLayout->addStretch(1);
    // The scroll area takes ownership of the content, and replaceSection later gets it back
    // through widget() as the parent of the section.
    m_scroll->setWidget(content);
    return m_scroll;
}

void ModuleSplitView::setKind(SourceKind kind)
{
    // The same kind is skipped only while a section exists. This lets the first call through
    // whatever m_kind held before, and a kind that has no section is refreshed on each call.
    if (m_section && kind == m_kind)
        return;
    // The kind is stored first because the three calls at the end all read it.
    m_kind = kind;
    m_notice->setKind(kind);
    replaceSection();
    refresh();
    retranslate();
}

void ModuleSplitView::replaceSection()
{
    // Deleting a widget also removes it from its layout, so the new section can take index 0 above
    // the destination and the notice. On the first call there is nothing to delete.
    delete m_section;
    m_section = ModuleSections::create(
        m_state.model(), m_state.shownRoute(m_kind),
        [this](const RouteMutation &mutation) {
            // The id is asked for when an edit arrives rather than captured, since refresh may
            // have handed the section another route of the same module by then.
            if (m_section)
                m_state.applySectionUpdate(m_kind, m_section->routeID(), mutation);
        },
        m_scroll->widget());
    // A kind without a section leaves the pane with just the destination or the notice.
    if (m_section)
        m_paneLayout->insertWidget(0, m_section);
}

void ModuleSplitView::refreshRows()
{
    const ConnectionController &controller = m_state.model().controller();
    // One copy of the document serves the whole loop, so all action texts describe the same state.
    const ConnectionDocument document = controller.document();
    QList<ModuleRouteListModel::Row> rows;
    for (const ConnectionRoute &route : m_state.moduleRoutes(m_kind))
        rows.append(rowFor(route, document, controller.audioDevices()));
    m_rows->setRows(rows);
}

// Rows go in before the selected id, so that the id is looked up among the new rows. The
// destination and the notice exclude each other: one shows with a selection, the other without.
void ModuleSplitView::refresh()
{
    refreshRows();
    const std::optional<ConnectionRoute> selected = m_state.selectedRoute(m_kind);
    m_rows->setSelectedID(selected ? std::optional<QUuid>(selected->id) : std::nullopt);
    m_remove->setEnabled(selected.has_value());
    // The section gets the state's shown route even when nothing is selected, so it stays filled
    // while the notice is visible.
    if (m_section)
        m_section->setRoute(m_state.shownRoute(m_kind));
    m_destination->setVisible(selected.has_value());
    m_notice->setVisible(!selected);
    if (selected)
        m_destination->setRoute(*selected);
}

// The add text names the current kind, which is why setKind calls this too. The section is not
// told from here: its retranslate is protected and belongs to its own update path.
void ModuleSplitView::retranslate()
{
    m_addText->setText(InputsSheetTexts::addRouteTitle(m_kind));
    m_destination->retranslate();
    m_notice->retranslate();
}
