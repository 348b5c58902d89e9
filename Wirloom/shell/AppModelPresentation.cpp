// The view model's route list: what is visible in which order, what changed since the last
// computation, the inspected route, the OSCQuery browser's rows and the two view resets.
#include "AppModel.h"
#include "edits/RouteEdits.h"
#include "model/Localization.h"

namespace {
// Compares ids alone, so a route whose values changed but which kept its place still counts as the
// same order. Both end iterators are passed, so lists of different length compare as different:
// [A, B] against [A, B, C] gives false.
bool sameOrder(const QList<ConnectionRoute> &left, const QList<ConnectionRoute> &right)
{
    return std::equal(left.cbegin(), left.cend(), right.cbegin(), right.cend(),
        [](const ConnectionRoute &a, const ConnectionRoute &b) { return a.id == b.id; });
}

QList<QUuid> routeIDs(const QList<ConnectionRoute> &routes)
{
    QList<QUuid> ids;
    ids.reserve(routes.size());
    for (const ConnectionRoute &route : routes)
        ids.append(route.id);
    return ids;
}

// The routes of `current` that differ, live values aside, from the route of the same id in
// `previous`, or that it did not hold.
QList<QUuid> changedRoutes(
    const QList<ConnectionRoute> &previous, const QList<ConnectionRoute> &current)
{
    // Equal lists need no lookup table, so the unchanged case ends here.
    if (previous == current)
        return {};
    // Maps each id to its position in the old list, so that every current route finds its
    // predecessor without a scan of the whole list.
    QHash<QUuid, qsizetype> previousIndex;
    previousIndex.reserve(previous.size());
    for (qsizetype index = 0; index < previous.size(); ++index)
        previousIndex.insert(previous.at(index).id, index);
    QList<QUuid> changed;
    // Walks the current routes only: a route that was removed is not reported. With A and B
    // before, and A edited, B gone and C added now, the result is A and C.
    for (const ConnectionRoute &route : current) {
        const auto found = previousIndex.constFind(route.id);
        // The end test has to stay first, because the iterator may be dereferenced only when the
        // id was found.
        if (found == previousIndex.cend() || !previous.at(*found).isStructurallyEqual(route))
            changed.append(route.id);
    }
    return changed;
}
} // namespace

// Compares the new state with the one kept from the previous call, then replaces what was kept.
// The difference is therefore reported once: a caller that drops the result loses it, which is why
// refreshRoutes hands it straight to announce.
AppModel::RouteListChange AppModel::recomputeRoutes(bool presentationChanged)
{
    const ConnectionDocument document = m_controller->document();
    QList<ConnectionRoute> visible = RouteListPresentation::visibleRoutes(
        document, m_sidebarFilter, m_searchText, m_routeSortMode, m_controller->midiDevices());
    RouteListChange change;
    // Has to run before the new list is moved into m_visibleRoutes, which still holds the previous
    // order here. When the order changed, the id list stays empty, since announce then looks at
    // the order flag alone.
    change.orderChanged = !sameOrder(visible, m_visibleRoutes);
    if (!change.orderChanged) {
        // Targets and aliases are drawn in the rows and section headers of every route.
        const bool contextChanged = presentationChanged
            || document.targets != m_shownDocument.targets
            || document.deviceAliases != m_shownDocument.deviceAliases;
        // Ids are taken from the whole document, not from the visible list, so a route hidden by
        // the filter or the search can be among them.
        change.changedRouteIDs = contextChanged
            ? routeIDs(document.routes)
            : changedRoutes(m_shownDocument.routes, document.routes);
    }
    // Both members are stored before the caller announces anything, so a slot connected to either
    // signal already reads the new list.
    m_visibleRoutes = std::move(visible);
    m_shownDocument = document;
    return change;
}

// Emits one signal at most. A changed order takes precedence over changed ids, and a change with
// neither emits nothing.
void AppModel::announce(const RouteListChange &change)
{
    if (change.orderChanged)
        emit visibleRoutesChanged();
    else if (!change.changedRouteIDs.isEmpty())
        emit routesChanged(change.changedRouteIDs);
}

void AppModel::refreshRoutes(bool presentationChanged)
{
    announce(recomputeRoutes(presentationChanged));
}

QString AppModel::destinationSectionKey(const ConnectionRoute &route) const
{
    return RouteListPresentation::destinationSectionKey(route, m_controller->document());
}

AppModel::SectionTitle AppModel::destinationSectionTitle(const ConnectionRoute &route) const
{
    return RouteListPresentation::destinationSectionTitle(route, m_controller->document());
}

// Takes the first selected route in document order, whatever order the ids were selected in: with
// routes A, B, C and a selection of C and A, the answer is A. Nothing is returned when no selected
// id is in the document.
std::optional<QUuid> AppModel::firstSelectedRouteID() const
{
    if (m_selectedRouteIDs.isEmpty())
        return std::nullopt;
    for (const ConnectionRoute &route : m_controller->document().routes) {
        if (m_selectedRouteIDs.contains(route.id))
            return route.id;
    }
    return std::nullopt;
}

// Looks in three places, in this order: the selection, the visible list, the document. The later
// ones are consulted only while nothing is selected.
std::optional<ConnectionRoute> AppModel::inspectedRoute() const
{
    const ConnectionDocument document = m_controller->document();
    if (!m_selectedRouteIDs.isEmpty()) {
        for (const ConnectionRoute &route : document.routes) {
            if (m_selectedRouteIDs.contains(route.id))
                return route;
        }
        // A selection whose ids are all gone from the document yields nothing. It does not fall
        // through to the first visible route, which the operator did not select.
        return std::nullopt;
    }
    // This list is the one stored by the last recomputeRoutes, so it follows the filter, search
    // and sort order used then.
    if (!m_visibleRoutes.isEmpty())
        return m_visibleRoutes.first();
    if (!document.routes.isEmpty())
        return document.routes.first();
    return std::nullopt;
}

// The id inside the given route decides which route is written, not the current selection. An
// empty value is ignored.
void AppModel::setInspectedRoute(const std::optional<ConnectionRoute> &route)
{
    if (!route)
        return;
    // Replaces the whole route, so any field the caller did not mean to change must already hold
    // its current value.
    updateRoute(route->id, [&route](ConnectionRoute &candidate) { candidate = *route; });
}

// Returns true when the id was found, which does not say that the mutation altered anything.
bool AppModel::updateRoute(
    const QUuid &routeID, const std::function<void(ConnectionRoute &)> &mutation)
{
    const ConnectionDocument current = m_controller->document();
    // Checked ahead of the edit, so that an unknown id returns false without the controller being
    // asked to edit at all.
    if (std::none_of(current.routes.cbegin(), current.routes.cend(),
            [&routeID](const ConnectionRoute &route) { return route.id == routeID; }))
        return false;
    m_controller->edit([&](ConnectionDocument &document) {
        RouteEdits::updateRoute(document, routeID, mutation);
    });
    return true;
}

// Built on the first call and reused for as long as m_oscQueryIndex holds a value. A change of
// servers shows up here only after that optional has been emptied. The returned reference points
// into it and must not be kept beyond that moment.
const OSCQueryParser::SearchIndex &AppModel::oscQueryIndex() const
{
    if (!m_oscQueryIndex) {
        QList<ParameterRow> rows;
        for (const OSCQueryServer &server : m_controller->oscQueryServers()) {
            for (const OSCQueryParameter &parameter : server.parameters)
                rows.append({ server.name, parameter });
        }
        m_oscQueryIndex.emplace(rows);
    }
    return *m_oscQueryIndex;
}

// A pair's rank does not depend on the other pairs, and equal ranks keep their order: ranking
// every server's pairs and then keeping one server's gives that server's ranking.
QList<AppModel::ParameterRow> AppModel::filteredOSCQueryParameters() const
{
    const bool everyServer = m_selectedOSCQueryServer == QLatin1String("ALL");
    const OSCQueryParser::SearchIndex &index = oscQueryIndex();
    const QString query = m_oscQuerySearchText.trimmed();
    // With neither a query nor a chosen server there is nothing to rank or drop, so the pairs are
    // returned in the order oscQueryIndex collected them: server by server, each with its
    // parameters in turn.
    if (query.isEmpty() && everyServer)
        return index.pairs();
    const QList<qsizetype> found = index.positions(query);
    QList<ParameterRow> rows;
    rows.reserve(found.size());
    // The positions refer to the pairs of this same index, and their order is the ranking. If 4,
    // 0, 2 are found and only pairs 4 and 2 belong to the chosen server, the rows are pair 4, then
    // pair 2.
    for (const qsizetype position : found) {
        const ParameterRow &pair = index.pairs().at(position);
        if (everyServer || pair.server == m_selectedOSCQueryServer)
            rows.append(pair);
    }
    return rows;
}

// Goes further than zoomToFitAll: it also clears the OSCQuery search and server choice, and
// switches off solo in the document itself. It leaves the sidebar and inspector as they are.
void AppModel::resetViewToDefault()
{
    setSidebarFilter(SidebarFilter::all());
    setSearchText(QString());
    setOSCQuerySearchText(QString());
    setSelectedOSCQueryServer(QStringLiteral("ALL"));
    // Written back every time: the controller records a step only when a solo flag changed.
    m_controller->edit([](ConnectionDocument &document) {
        for (ConnectionRoute &route : document.routes)
            route.isSolo = false;
    });
    flash(L(QStringLiteral("Vue réinitialisée — toutes les routes affichées (Z)"),
        QStringLiteral("View reset — showing all routes (Z)")));
}

// Touches view state alone; the document is read just for its route count, which includes disabled
// routes.
void AppModel::zoomToFitAll()
{
    setSidebarFilter(SidebarFilter::all());
    setSearchText(QString());
    setShowSidebar(true);
    setShowInspector(true);
    const QString count = QString::number(m_controller->document().routes.size());
    flash(L(QStringLiteral("Cadrage complet — ") + count + QStringLiteral(" routes (Shift+Z)"),
        QStringLiteral("Framed all — ") + count + QStringLiteral(" routes (Shift+Z)")));
}
