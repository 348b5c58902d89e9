/*
 * Lays out the learn banner, server pills, search field, count line and card list, and fills them
 * from the application model. User input goes one way: pills, the search field and the clear
 * button write to the model, whose signals then call the show methods. Server, filter and search
 * changes renew the entries, while selection, route and setlist changes renew only the bound mark
 * and the fan-out offer. A click on a card's button comes back from the delegate through bind.
 */
#include "OSCQueryBrowserPane.h"

#include "InspectorParts.h"
#include "OSCQueryLearnBanner.h"
#include "OSCQueryParameterCardDelegate.h"
#include "OSCQueryParameterListModel.h"
#include "controller/ConnectionController.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/inspector/OSCQueryBrowserList.h"
#include "views/kit/ActionChip.h"
#include "views/kit/BareLineEdit.h"
#include "views/kit/IconButton.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Key of the pill that stands for all servers; showPills compares it with the model's selected
// server like any other key.
const QString everyServer = QStringLiteral("ALL");
} // namespace

OSCQueryBrowserPane::OSCQueryBrowserPane(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    m_banner = new OSCQueryLearnBanner(model.controller());
    layout->addWidget(m_banner);
    layout->addWidget(buildPills());
    layout->addWidget(buildSearch());
    layout->addWidget(buildCountLine());
    // Has to run before the show methods below, which write into the list model it creates.
    buildList();
    layout->addWidget(m_list, 1);

    ConnectionController &controller = model.controller();
    // A change of servers alters both the pills and the parameters on offer, so both are renewed.
    connect(&controller, &ConnectionController::oscQueryServersChanged, this, [this] {
        rebuildPills();
        showEntries();
    });
    // The set of pills stays the same here; only the active one changes, so nothing is rebuilt.
    connect(&model, &AppModel::selectedOSCQueryServerChanged, this, [this] {
        showPills();
        showEntries();
    });
    connect(&model, &AppModel::oscQuerySearchTextChanged, this, &OSCQueryBrowserPane::showEntries);
    connect(&model, &AppModel::selectedRouteIDsChanged, this, &OSCQueryBrowserPane::showRouteMarks);
    connect(&model, &AppModel::visibleRoutesChanged, this, &OSCQueryBrowserPane::showRouteMarks);
    connect(&controller, &ConnectionController::setlistChanged, this,
        &OSCQueryBrowserPane::showRouteMarks);
    // The signals report later changes only, so the present state is loaded once by hand.
    rebuildPills();
    showEntries();
    showRouteMarks();
}

QWidget *OSCQueryBrowserPane::buildPills()
{
    auto *scroll = new QScrollArea;
    m_pillScroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_pillRow = new QHBoxLayout(strip);
    m_pillRow->setContentsMargins(0, 0, 0, 0);
    m_pillRow->setSpacing(5);
    // This stretch stays the last item of the row and keeps the pills packed to the left;
    // rebuildPills relies on it.
    m_pillRow->addStretch();
    scroll->setWidget(strip);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return scroll;
}

void OSCQueryBrowserPane::rebuildPills()
{
    // Deleting a widget also takes it out of its layout, so only the stretch is left in the row
    // afterwards.
    qDeleteAll(m_pills);
    m_pills.clear();
    const QList<OSCQueryServer> &servers = m_model.controller().oscQueryServers();
    const auto addPill = [this](const QString &text, const QString &key) {
        auto *pill = new ActionChip(text, [this, key] { m_model.setSelectedOSCQueryServer(key); });
        pill->setTint(Theme::osc());
        // Kept on the pill because its label also carries a count or a port and cannot be compared
        // with the filter.
        pill->setProperty("filterKey", key);
        // Inserts before the trailing stretch: with the stretch alone, count is 1 and the pill
        // goes to index 0, the next one to index 1, and so on.
        m_pillRow->insertWidget(m_pillRow->count() - 1, pill);
        m_pills.append(pill);
    };
    addPill(L(QStringLiteral("Tous ("), QStringLiteral("All (")) + QString::number(servers.size())
            + QLatin1Char(')'),
        everyServer);
    for (const OSCQueryServer &server : servers) {
        addPill(server.name + QStringLiteral(" (:") + QString::number(server.oscPort)
                + QLatin1Char(')'),
            server.name);
    }
    // The pill for all servers is added even when there are none, so first() has an element. The
    // scroll area has a fixed vertical policy and no scroll bars, so its height is taken from a
    // pill.
    m_pillScroll->setFixedHeight(m_pills.first()->sizeHint().height());
    showPills();
}

// Marks the pill whose key equals the model's filter. When no key matches, no pill is active.
void OSCQueryBrowserPane::showPills()
{
    const QString &filter = m_model.selectedOSCQueryServer();
    for (ActionChip *pill : std::as_const(m_pills))
        pill->setActive(pill->property("filterKey").toString() == filter);
}

QWidget *OSCQueryBrowserPane::buildSearch()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("oscQuerySearch"));
    box->setStyleSheet(QStringLiteral("QFrame#oscQuerySearch { background: rgba(255, 255, 255, "
                                      "13); border: 1px solid rgba(255, 255, 255, 23); "
                                      "border-radius: 5px; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    auto *glass = new QLabel;
    glass->setPixmap(SymbolIcon::get(QStringLiteral("magnifyingglass"), 11, Theme::textFaint()));
    row->addWidget(glass);
    m_search = new QLineEdit(m_model.oscQuerySearchText());
    BareLineEdit::apply(*m_search);
    m_search->setFont(KitFont::make(11.5, QFont::Normal, true));
    m_search->setPlaceholderText(L(QStringLiteral("Chercher paramètre (toolSize, light, layer…)"),
        QStringLiteral("Search parameter (toolSize, light, layer…)")));
    // textEdited fires for typing but not for setText, so the text showEntries writes back does
    // not return to the model as a new edit.
    connect(m_search, &QLineEdit::textEdited, &m_model, &AppModel::setOSCQuerySearchText);
    row->addWidget(m_search, 1);
    // Clears the model's text, not the field; the field follows in showEntries once the model
    // reports the change.
    m_clear = new IconButton(
        QStringLiteral("xmark.circle.fill"), [this] { m_model.setOSCQuerySearchText(QString()); });
    m_clear->setTint(Theme::textFaint());
    m_clear->setHelpText(L(QStringLiteral("Effacer la recherche"), QStringLiteral("Clear search")));
    row->addWidget(m_clear);
    return box;
}

QWidget *OSCQueryBrowserPane::buildCountLine()
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    m_count = InspectorParts::label(
        QString(), KitFont::make(10, QFont::DemiBold, true), Theme::textFaint());
    row->addWidget(m_count);
    row->addStretch();
    row->addWidget(InspectorParts::label(L(QStringLiteral("Clic = Associer · + = Fan-out"),
                                             QStringLiteral("Click = Bind · + = Fan-out")),
        KitFont::make(9.5), Theme::textFaint()));
    return line;
}

void OSCQueryBrowserPane::buildList()
{
    m_entries = new OSCQueryParameterListModel(this);
    m_list = new QListView;
    m_list->setModel(m_entries);
    // A view does not own its delegate, so the list is passed as its parent to have it deleted
    // along with the list.
    m_list->setItemDelegate(new OSCQueryParameterCardDelegate(
        *m_entries, [this](int row, bool fanOut) { bind(row, fanOut); }, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Cards are not selectable: their state comes from the bound address and their clicks are
    // handled by the delegate.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
}

void OSCQueryBrowserPane::showEntries()
{
    const QString &search = m_model.oscQuerySearchText();
    // While the user types, the field already matches the model. Calling setText then would move
    // the cursor to the end and drop the undo history, so it is called only for a text that came
    // from elsewhere.
    if (m_search->text() != search)
        m_search->setText(search);
    m_clear->setVisible(!search.isEmpty());
    const QList<AppModel::ParameterRow> filtered = m_model.filteredOSCQueryParameters();
    // Counts the filtered parameters before OSCQueryBrowserList::shown picks the cards, so the
    // number can be higher than the cards in the list.
    m_count->setText(QString::number(filtered.size())
        + L(QStringLiteral(" paramètres OSCQuery"), QStringLiteral(" OSCQuery parameters")));
    m_entries->setEntries(OSCQueryBrowserList::shown(filtered, search));
}

// Updates what the cards say about routes without touching the entries. Both setters ignore an
// unchanged value, so the signals that lead here may overlap.
void OSCQueryBrowserPane::showRouteMarks()
{
    m_entries->setBoundAddress(OSCQueryBrowserList::boundAddress(m_model.inspectedRoute()));
    m_entries->setOffersFanOut(!m_model.selectedRouteIDs().isEmpty());
}

void OSCQueryBrowserPane::bind(int row, bool fanOut)
{
    // Ignores a row the list does not hold, since entry() is then asked for a row that exists.
    if (row < 0 || row >= m_entries->rowCount())
        return;
    // Copied: the bind rewrites the document, which may refresh the list under us.
    const OSCQueryParameterListModel::Entry entry = m_entries->entry(row);
    // The call returns the id of the route that received the parameter, which need not be the one
    // selected before; the selection is then replaced by that single id.
    const QUuid id = m_model.controller().bindOSCQueryParameter(
        entry.server, entry.parameter, m_model.firstSelectedRouteID(), fanOut);
    m_model.setSelectedRouteIDs({ id });
}
