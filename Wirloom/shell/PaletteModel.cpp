/*
 * Turns the known servers' parameters into a ranked list and binds the chosen ones to routes. The
 * servers in scope are copied and flattened into numbered candidates, the search index ranks those
 * numbers for the query, and the rows are built from the ranking. A change of servers or filter
 * must therefore run rebuildCandidates before recomputeRows, while a new query needs only the
 * second. Binding clicks and keys end in choose or bindCheckedRows, which bind through the
 * controller, select the resulting route and then close unless told to stay open.
 */
#include "PaletteModel.h"

#include "AppModel.h"
#include "model/Localization.h"
#include "model/UnicodeText.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

namespace {
const QString idSeparator = QStringLiteral("|");

bool hasBlank(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The search item of candidate `number`: its number and its server's name make its label, so
// that a query of digits also finds candidates by their position.
QString candidateLabel(qsizetype number, const QString &serverName)
{
    return QString::number(number) + u'\n' + serverName;
}
} // namespace

QString PaletteModel::Row::id() const
{
    return server.name + idSeparator + parameter.path;
}

PaletteModel::PaletteModel(AppModel &model, const QString &initialQuery,
    const QSet<QString> &initialCheckedIDs, std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_close(std::move(close))
    , m_query(initialQuery)
    , m_checkedIDs(initialCheckedIDs)
{
    ConnectionController &controller = model.controller();
    // Read before the first recomputeRows, because the custom row takes its server from this name.
    m_firstTargetName = firstTargetName();
    connect(&controller, &ConnectionController::oscQueryServersChanged, this, [this] {
        rebuildCandidates();
        recomputeRows();
        emit serversChanged();
    });
    // Only the first target's name reaches the list (the custom row's server); live values and
    // other edits leave it alone.
    connect(&controller, &ConnectionController::setlistChanged, this, [this] {
        const std::optional<QString> name = firstTargetName();
        if (name == m_firstTargetName)
            return;
        m_firstTargetName = name;
        recomputeRows();
    });
    // The custom row holds text already translated, so a new language needs new rows.
    connect(&model, &AppModel::languageChanged, this, &PaletteModel::recomputeRows);
    rebuildCandidates();
    recomputeRows();
}

void PaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // The rows are replaced before the highlight moves, so that a slot on selectedChanged already
    // reads the new list.
    recomputeRows();
    setSelected(0);
    emit queryChanged();
}

void PaletteModel::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedChanged();
}

// False on an empty list, although m_selected rests at 0 there, and after the list has shrunk
// below the highlight. Code that indexes m_rows with m_selected must ask this first.
bool PaletteModel::hasValidHighlight() const
{
    return m_selected >= 0 && m_selected < m_rows.size();
}

void PaletteModel::setServerFilter(const QString &key)
{
    setSelected(0);
    if (key == m_serverFilter)
        return;
    m_serverFilter = key;
    rebuildCandidates();
    recomputeRows();
    emit serverFilterChanged();
}

void PaletteModel::setFanOut(bool fanOut)
{
    if (fanOut == m_asFanOut)
        return;
    m_asFanOut = fanOut;
    emit fanOutChanged();
}

void PaletteModel::clearChecks()
{
    if (m_checkedIDs.isEmpty())
        return;
    m_checkedIDs.clear();
    emit checkedIDsChanged();
}

void PaletteModel::rebuildCandidates()
{
    m_scope.clear();
    m_candidates.clear();
    if (!m_model) {
        // The index is emptied together with the candidates; otherwise a ranked position would
        // point into a cleared list.
        m_searchIndex = {};
        return;
    }
    const bool everyServer = m_serverFilter == allServers;
    for (const OSCQueryServer &server : m_model->controller().oscQueryServers()) {
        // Names are compared without regard to case, so two servers that differ only in case are
        // both in scope of one filter.
        if (everyServer || UnicodeText::equalIgnoringCase(server.name, m_serverFilter))
            m_scope.append(server);
    }
    QList<OSCQueryParser::SearchPair> items;
    for (qsizetype s = 0; s < m_scope.size(); ++s) {
        const OSCQueryServer &server = m_scope.at(s);
        for (qsizetype p = 0; p < server.parameters.size(); ++p) {
            // The number is the size of m_candidates before the append below, which keeps both
            // lists in step. With servers of 3 and 2 parameters, the second server's first
            // parameter is number 3 and is stored as { 1, 0 }.
            items.append(
                { candidateLabel(m_candidates.size(), server.name), server.parameters.at(p) });
            m_candidates.append({ s, p });
        }
    }
    m_searchIndex = OSCQueryParser::SearchIndex(items);
}

// The index ranks the candidates in the order they were numbered, so a ranked position is the
// candidate's number.
void PaletteModel::recomputeRows()
{
    const QList<qsizetype> ranked = m_searchIndex.positions(m_query);
    QList<Row> rows;
    // The extra place is for the custom row: 400 matches reserve 301.
    rows.reserve(std::min(ranked.size(), maxRankedRows) + 1);
    for (qsizetype index = 0; index < ranked.size() && rows.size() < maxRankedRows; ++index) {
        const Candidate &candidate = m_candidates.at(ranked.at(index));
        const OSCQueryServer &server = m_scope.at(candidate.server);
        rows.append({ server, server.parameters.at(candidate.parameter) });
    }
    if (const std::optional<Row> custom = customRow(rows))
        rows.append(*custom);
    m_rows = rows;
    emit rowsChanged();
}

// A one-word query that no kept row has as its path is offered as an address of its own.
std::optional<PaletteModel::Row> PaletteModel::customRow(const QList<Row> &ranked) const
{
    const QString typed = m_query.trimmed();
    if (typed.isEmpty() || hasBlank(typed))
        return std::nullopt;
    // Typing "fader" offers "/fader", while "/fader" is kept as it is.
    const QString address = typed.startsWith(u'/') ? typed : u'/' + typed;
    for (const Row &row : ranked) {
        if (UnicodeText::equalIgnoringCase(row.parameter.path, address))
            return std::nullopt;
    }
    const OSCQueryParameter parameter { address, QStringLiteral("f"), 0.0, 1.0,
        L(QStringLiteral("Nouvelle adresse OSC personnalisée"),
            QStringLiteral("Custom arbitrary OSC address")),
        std::nullopt };
    // The row needs a whole server, not just a name. When no server in scope bears the wanted
    // name, the first in scope takes the address, and the simulated one serves only when the scope
    // is empty.
    if (const OSCQueryServer *named = serverNamed(customServerName()))
        return Row { *named, parameter };
    if (!m_scope.isEmpty())
        return Row { m_scope.first(), parameter };
    return Row { SimulatedOSCQueryCatalog::kinevoServer(), parameter };
}

// The pointer leads into m_scope and is valid only until the next rebuildCandidates. The first
// match wins, and nullptr means that no server in scope has the name.
const OSCQueryServer *PaletteModel::serverNamed(const QString &name) const
{
    for (const OSCQueryServer &server : m_scope) {
        if (UnicodeText::equalIgnoringCase(server.name, name))
            return &server;
    }
    return nullptr;
}

// The filtered server, else the document's first target, else the simulated Kinevo.
QString PaletteModel::customServerName() const
{
    if (m_serverFilter != allServers)
        return m_serverFilter;
    return m_firstTargetName.value_or(QStringLiteral("Kinevo"));
}

// Without a model or a target the result is nullopt, which makes customServerName use its default;
// a target with an empty name still counts as a name.
std::optional<QString> PaletteModel::firstTargetName() const
{
    if (!m_model)
        return std::nullopt;
    const QList<OSCTarget> targets = m_model->controller().document().targets;
    return targets.isEmpty() ? std::nullopt : std::optional(targets.first().name);
}

// A pill's key is the value to hand to setServerFilter, and the count appears in the title alone.
// Servers with 3 and 2 parameters give a first pill titled "All Targets (5)" in English.
QList<PaletteModel::ServerPill> PaletteModel::serverPills() const
{
    if (!m_model)
        return {};
    const QList<OSCQueryServer> &servers = m_model->controller().oscQueryServers();
    qsizetype total = 0;
    for (const OSCQueryServer &server : servers)
        total += server.parameters.size();
    QList<ServerPill> pills { { allServers,
        L(QStringLiteral("Toutes les cibles ("), QStringLiteral("All Targets ("))
            + QString::number(total) + u')' } };
    for (const OSCQueryServer &server : servers) {
        pills.append({ server.name,
            server.name + QStringLiteral(" (") + QString::number(server.parameters.size())
                + u')' });
    }
    return pills;
}

QString PaletteModel::serverSummary() const
{
    QStringList parts;
    if (m_model) {
        for (const OSCQueryServer &server : m_model->controller().oscQueryServers()) {
            parts.append(server.name + QStringLiteral(" (")
                + QString::number(server.parameters.size()) + u')');
        }
    }
    return parts.join(QStringLiteral(" · "));
}

bool PaletteModel::offersCustomAddress() const
{
    return m_query.trimmed().startsWith(u'/');
}

void PaletteModel::markBound(const QString &id)
{
    // Binding the same row again emits nothing. Marks are only ever added, so they last as long as
    // this object.
    if (m_boundIDs.contains(id))
        return;
    m_boundIDs.insert(id);
    emit boundIDsChanged();
}

void PaletteModel::closeUnless(bool keepOpen)
{
    // Calling an empty std::function throws, hence the test of m_close.
    if (!keepOpen && m_close)
        m_close();
}

void PaletteModel::choose(Row row, bool fanOut, bool keepOpen)
{
    if (!m_model)
        return;
    // The first selected route, if there is one, goes to the controller with the fan-out flag. The
    // id that comes back becomes the whole selection.
    const QUuid bound = m_model->controller().bindOSCQueryParameter(
        row.server.name, row.parameter, m_model->firstSelectedRouteID(), fanOut);
    m_model->setSelectedRouteIDs({ bound });
    markBound(row.id());
    closeUnless(keepOpen);
}

void PaletteModel::toggleCheck(const Row &row)
{
    const QString id = row.id();
    // remove tells whether the id was there, so one call both unticks a ticked row and detects an
    // unticked one.
    if (!m_checkedIDs.remove(id))
        m_checkedIDs.insert(id);
    emit checkedIDsChanged();
}

// Every ticked row of every known server, whatever the search shows, in server order; the first
// decides the route the others join.
void PaletteModel::bindCheckedRows(bool fanOut, bool keepOpen)
{
    if (!m_model)
        return;
    ConnectionController &controller = m_model->controller();
    // The rows are copied before the first bind, so the walk over the controller's servers has
    // ended by the time a bind can change them.
    QList<Row> ticked;
    for (const OSCQueryServer &server : controller.oscQueryServers()) {
        for (const OSCQueryParameter &parameter : server.parameters) {
            Row row { server, parameter };
            if (m_checkedIDs.contains(row.id()))
                ticked.append(std::move(row));
        }
    }
    // Ticks that match no known parameter bind nothing; they stay ticked and the palette stays
    // open.
    if (ticked.isEmpty())
        return;
    std::optional<QUuid> route = m_model->firstSelectedRouteID();
    for (qsizetype index = 0; index < ticked.size(); ++index) {
        const Row &row = ticked.at(index);
        // With a, b and c ticked, no route selected and fanOut false, a is bound without a route;
        // b and c then join the route that a returned, both as fan-out. A route selected
        // beforehand is kept for all three.
        const QUuid bound = controller.bindOSCQueryParameter(
            row.server.name, row.parameter, route, index == 0 ? fanOut : true);
        if (!route)
            route = bound;
        markBound(row.id());
    }
    // route is set by now: either one was selected, or the first pass of the loop filled it, as
    // ticked is not empty.
    m_model->setSelectedRouteIDs({ *route });
    // This also drops ticks whose parameter is no longer known, for which nothing was bound.
    clearChecks();
    closeUnless(keepOpen);
}

void PaletteModel::bindCustomAddress()
{
    if (!m_model)
        return;
    // No slash is added here, unlike in customRow; offersCustomAddress tells whether the text
    // begins with one.
    const OSCQueryParameter parameter { m_query.trimmed(), QStringLiteral("f"), 0.0, 1.0,
        L(QStringLiteral("Adresse OSC personnalisée"), QStringLiteral("Custom OSC address")),
        std::nullopt };
    const QUuid bound = m_model->controller().bindOSCQueryParameter(
        customServerName(), parameter, m_model->firstSelectedRouteID(), m_asFanOut);
    m_model->setSelectedRouteIDs({ bound });
    closeUnless(false);
}

// The pointer leads into m_rows, so it must not be used after anything that may recompute the
// list.
const PaletteModel::Row *PaletteModel::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

void PaletteModel::clickRow(int index, Qt::KeyboardModifiers modifiers)
{
    const Row *row = rowAt(index);
    if (!row)
        return;
    // A copy, because the signal from setSelected or the bind itself may lead to a new m_rows and
    // leave the pointer dangling.
    const Row clicked = *row;
    setSelected(index);
    // Ctrl is tested first, so Ctrl+Shift or Ctrl+Alt ticks the row and binds nothing.
    if (modifiers & Qt::ControlModifier)
        toggleCheck(clicked);
    else
        choose(clicked, (modifiers & Qt::AltModifier) || m_asFanOut, modifiers & Qt::ShiftModifier);
}

// Leaves the highlight where it is, unlike the other gestures on a row.
void PaletteModel::clickCheckbox(int index)
{
    if (const Row *row = rowAt(index))
        toggleCheck(*row);
}

// Binds without fan-out even while the fan-out mode is on, so Alt has no effect here.
void PaletteModel::clickKindBadge(int index, Qt::KeyboardModifiers modifiers)
{
    const Row *row = rowAt(index);
    if (!row)
        return;
    const Row clicked = *row;
    setSelected(index);
    choose(clicked, false, modifiers & Qt::ShiftModifier);
}

void PaletteModel::clickFanOutBadge(int index)
{
    const Row *row = rowAt(index);
    if (!row)
        return;
    const Row clicked = *row;
    setSelected(index);
    // The palette stays open, so several destinations can be added one after another.
    choose(clicked, true, true);
}

void PaletteModel::bindTickedFromHeader()
{
    bindCheckedRows(true, false);
}

bool PaletteModel::handleKey(const KeyPress &press)
{
    const int count = static_cast<int>(m_rows.size());
    switch (press.key) {
    case Qt::Key_Down:
        // The inner max keeps the highlight at 0 on an empty list instead of -1. A highlight left
        // outside the list comes back to its last row: from 9 with 5 rows, Down gives 4.
        setSelected(std::min(m_selected + 1, std::max(count - 1, 0)));
        return true;
    case Qt::Key_Up:
        setSelected(std::max(m_selected - 1, 0));
        return true;
    case Qt::Key_Space:
        // With no row to tick, the space is left to the search field as text.
        if (!hasValidHighlight())
            return false;
        toggleCheck(m_rows.at(m_selected));
        return true;
    // Shift+Tab too: the search field keeps the focus either way.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        setFanOut(!m_asFanOut);
        return true;
    case Qt::Key_Escape:
        if (m_close)
            m_close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return pressReturn(press);
    default:
        return false;
    }
}

// A held Return would bind the next highlighted row again and again: only the first press acts.
bool PaletteModel::pressReturn(const KeyPress &press)
{
    // Reported as handled, so that the repeats do not reach the search field either.
    if (press.isAutoRepeat)
        return true;
    const bool fanOut = m_asFanOut || (press.modifiers & Qt::AltModifier);
    const bool keepOpen = press.modifiers & Qt::ShiftModifier;
    // Ticked rows come before the highlight: with two ticked and a third highlighted, Return binds
    // the two and leaves the third alone.
    if (!m_checkedIDs.isEmpty())
        bindCheckedRows(fanOut, keepOpen);
    else if (hasValidHighlight())
        choose(m_rows.at(m_selected), fanOut, keepOpen);
    return true;
}
