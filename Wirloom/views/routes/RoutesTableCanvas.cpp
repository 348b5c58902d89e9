/*
 * Lays out the table as a tall canvas of headers and rows, but creates widgets just for entries
 * near the visible part. setEntries stores the list, computes the top of each entry, drops widgets
 * no longer listed and places the rest. Scrolling, resizing and new entries lead to
 * buildNearViewport, which builds what is visible at once and leaves the surroundings to
 * buildAhead, in short timed steps. Widgets are found by route id or section key, so they survive
 * a change of order. All positions come from m_offsets, which must match m_entries whenever place
 * or entriesBetween runs.
 */
#include "RoutesTableCanvas.h"

#include "DestinationSectionHeader.h"
#include "RouteTableRow.h"
#include "shell/AppModel.h"
#include "shell/routes/RouteTableSelection.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SteadyActivation.h"
#include "views/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// A row is followed by its 1-pixel separator.
constexpr int rowPitch = RouteTableRow::rowHeight + 1;
// What one idle step may spend building rows ahead of the scroll before it lets the loop turn:
// the thread also routes, and a message that arrives during a step waits for its end. A step
// builds at least one row: rebinding a spare row takes 0.1-0.3 ms, making a new one about 2 ms.
constexpr qint64 buildAheadBudgetNs = 500'000;
} // namespace

RoutesTableCanvas::RoutesTableCanvas(
    AppModel &model, QScrollArea &area, std::function<void(const QString &key)> toggleCollapsed)
    : m_model(model)
    , m_area(area)
    , m_toggleCollapsed(std::move(toggleCollapsed))
{
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this,
        &RoutesTableCanvas::buildNearViewport);
    // The rows look the same whether the window is active or blocked by a sheet: walking their
    // thousand-odd widgets to tell them took about 1.5 ms each time a sheet opened or closed.
    SteadyActivation::markSteady(*this);
    // A zero timer: each step runs once the events waiting before it have been handled.
    m_buildAhead.setSingleShot(true);
    m_buildAhead.setInterval(0);
    connect(&m_buildAhead, &QTimer::timeout, this, &RoutesTableCanvas::buildAhead);
}

int RoutesTableCanvas::heightOf(const RoutesTableEntries::Entry &entry) const
{
    return entry.isHeader() ? DestinationSectionHeader::headerHeight : rowPitch;
}

void RoutesTableCanvas::setEntries(const QList<ConnectionRoute> &visibleRoutes,
    RoutesTableEntries entries, const QSet<QString> &collapsedSectionKeys)
{
    m_routes.clear();
    for (const ConnectionRoute &route : visibleRoutes)
        m_routes.insert(route.id, route);
    m_entries = std::move(entries);
    m_indexOf.clear();
    for (int index = 0; index < m_entries.entries.size(); ++index) {
        if (!m_entries.entries.at(index).isHeader())
            m_indexOf.insert(m_entries.entries.at(index).routeID, index);
    }
    m_collapsed = collapsedSectionKeys;
    // Holds the top of each entry and, last, the bottom of the list: three rows without a header
    // give 0, 47, 94 and 141. An empty list leaves the single value 0.
    m_offsets.clear();
    int top = 0;
    for (const RoutesTableEntries::Entry &entry : std::as_const(m_entries.entries)) {
        m_offsets.append(top);
        top += heightOf(entry);
    }
    m_offsets.append(top);
    dropWidgetsNotListed();
    // The new height can bring a resizeEvent, which places entries itself, so entries, offsets and
    // widget maps must already agree here.
    setFixedHeight(top);
    for (int index = 0; index < m_entries.entries.size(); ++index)
        place(index);
    buildNearViewport();
    update();
}

void RoutesTableCanvas::dropWidgetsNotListed()
{
    QSet<QUuid> listedRows;
    QSet<QString> listedHeaders;
    for (const RoutesTableEntries::Entry &entry : std::as_const(m_entries.entries)) {
        if (entry.isHeader())
            listedHeaders.insert(m_entries.sections.at(entry.section).key);
        else
            listedRows.insert(entry.routeID);
    }
    // Deleted later: the change may come from inside one of these widgets' own callbacks.
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        if (listedRows.contains(row.key())) {
            ++row;
            continue;
        }
        // Hidden at once, since the deletion waits for the event loop and the widget would stay on
        // screen until then.
        row.value()->hide();
        row.value()->deleteLater();
        row = m_rows.erase(row);
    }
    for (auto header = m_headers.begin(); header != m_headers.end();) {
        if (listedHeaders.contains(header.key())) {
            ++header;
            continue;
        }
        header.value()->hide();
        header.value()->deleteLater();
        header = m_headers.erase(header);
    }
}

// Updates and positions the widget of an entry if it has one. An entry without a widget is passed
// over, and build calls this again once it has made one, so looping over the whole list creates
// nothing.
void RoutesTableCanvas::place(int index)
{
    const RoutesTableEntries::Entry &entry = m_entries.entries.at(index);
    QWidget *widget = nullptr;
    if (entry.isHeader()) {
        DestinationSectionHeader *header
            = m_headers.value(m_entries.sections.at(entry.section).key);
        if (header)
            updateHeader(*header, entry.section);
        widget = header;
    } else if (RouteTableRow *row = m_rows.value(entry.routeID)) {
        row->setRoute(m_routes.value(entry.routeID));
        row->setAlternate(entry.isAlternate);
        row->setSelected(m_model.selectedRouteIDs().contains(entry.routeID));
        widget = row;
    }
    if (!widget)
        return;
    // Without the separator's pixel, so that the row leaves uncovered the line that paintEvent
    // draws below it.
    const int height
        = entry.isHeader() ? DestinationSectionHeader::headerHeight : RouteTableRow::rowHeight;
    widget->setGeometry(0, m_offsets.at(index), width(), height);
}

void RoutesTableCanvas::build(int index)
{
    const RoutesTableEntries::Entry &entry = m_entries.entries.at(index);
    if (entry.isHeader()) {
        const QString key = m_entries.sections.at(entry.section).key;
        if (m_headers.contains(key))
            return;
        auto *header = new DestinationSectionHeader([this, key] { m_toggleCollapsed(key); },
            [this, key] {
                // The section is looked up by key when the callback runs. An index or reference
                // kept from the time of building would no longer fit after setEntries replaces the
                // list.
                for (const RouteDestinationSection &section : std::as_const(m_entries.sections)) {
                    if (section.key != key)
                        continue;
                    QList<QUuid> ids;
                    for (const ConnectionRoute &route : section.routes)
                        ids.append(route.id);
                    m_model.setSelectedRouteIDs(
                        RouteTableSelection::afterGroupToggle(ids, m_model.selectedRouteIDs()));
                }
            },
            this);
        m_headers.insert(key, header);
    } else {
        if (m_rows.contains(entry.routeID))
            return;
        // A row scrolled far away shows this route instead: rebinding costs a fraction of
        // building one, and the number of rows stays bounded however far the table scrolls.
        RouteTableRow *row = takeSpareRow();
        if (row)
            row->setRoute(m_routes.value(entry.routeID));
        else
            row = new RouteTableRow(m_model, m_routes.value(entry.routeID), this);
        // takeSpareRow has already removed a reused row under its old id, so no row is listed
        // twice.
        m_rows.insert(entry.routeID, row);
    }
    // Placed before it is shown, so that a new widget first appears at its own position and with
    // its selection set.
    place(index);
    (entry.isHeader()
            ? static_cast<QWidget *>(m_headers.value(m_entries.sections.at(entry.section).key))
            : m_rows.value(entry.routeID))
        ->show();
}

std::pair<int, int> RoutesTableCanvas::entriesNearViewport() const
{
    const int viewport = qMax(m_area.viewport()->height(), 1);
    const int top = m_area.verticalScrollBar()->value();
    // One screen above the visible part and two below it: with a viewport of 600 scrolled to 1000,
    // this covers 400 to 2800.
    return entriesBetween(top - viewport, top + 3 * viewport);
}

// Takes rows from outside the range that buildAhead fills; otherwise one step could take away what
// an earlier one built. Returns null when each row is in that range or in use, and the caller then
// makes a new one.
RouteTableRow *RoutesTableCanvas::takeSpareRow()
{
    const auto [keptFirst, keptEnd] = entriesNearViewport();
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *grabber = QWidget::mouseGrabber();
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
        // A row whose route is not listed gets -1, which lies before any range, so it counts as
        // spare.
        const int index = m_indexOf.value(row.key(), -1);
        if (index >= keptFirst && index < keptEnd)
            continue;
        // A row being edited or pressed keeps its route.
        RouteTableRow *spare = row.value();
        const auto holds = [spare](const QWidget *widget) {
            return widget && (widget == spare || spare->isAncestorOf(widget));
        };
        if (holds(focus) || holds(grabber))
            continue;
        m_rows.erase(row);
        return spare;
    }
    return nullptr;
}

void RoutesTableCanvas::updateHeader(DestinationSectionHeader &header, int section) const
{
    const RouteDestinationSection &shown = m_entries.sections.at(section);
    QList<QUuid> ids;
    for (const ConnectionRoute &route : shown.routes)
        ids.append(route.id);
    header.setSection(shown, m_collapsed.contains(shown.key),
        RouteTableSelection::isAllSelected(ids, m_model.selectedRouteIDs()));
}

void RoutesTableCanvas::showSelection()
{
    // The selection is read from the model in place and updateHeader, so placing each entry again
    // refreshes rows and headers alike.
    for (int index = 0; index < m_entries.entries.size(); ++index)
        place(index);
}

// Returns the first entry and the one past the last that touch the span. With offsets 0, 47, 94,
// 141, a span of 50 to 100 finds 94 as the first top beyond 50, steps back to 47, and returns 1
// and 3. A negative top starts at 0. The closing offset is no entry and is kept out of the search,
// so m_offsets must not be empty.
std::pair<int, int> RoutesTableCanvas::entriesBetween(int top, int bottom) const
{
    const auto first = std::upper_bound(m_offsets.cbegin(), m_offsets.cend() - 1, top);
    auto offset = first == m_offsets.cbegin() ? first : first - 1;
    const int begin = static_cast<int>(offset - m_offsets.cbegin());
    while (offset < m_offsets.cend() - 1 && *offset < bottom)
        ++offset;
    return { begin, static_cast<int>(offset - m_offsets.cbegin()) };
}

bool RoutesTableCanvas::isBuilt(int index) const
{
    const RoutesTableEntries::Entry &entry = m_entries.entries.at(index);
    return entry.isHeader() ? m_headers.contains(m_entries.sections.at(entry.section).key)
                            : m_rows.contains(entry.routeID);
}

void RoutesTableCanvas::buildNearViewport()
{
    if (m_entries.entries.isEmpty())
        return;
    const int top = m_area.verticalScrollBar()->value();
    const auto [first, end] = entriesBetween(top, top + qMax(m_area.viewport()->height(), 1));
    // Visible entries are built whatever the time they take, as a gap would show.
    for (int index = first; index < end; ++index)
        build(index);
    // Starting a timer that is already waiting restarts it, so many scroll changes in a row still
    // leave one step pending.
    m_buildAhead.start();
}

void RoutesTableCanvas::buildAhead()
{
    if (m_entries.entries.isEmpty())
        return;
    // A screen above the visible part and two below, the nearest first, so that a scroll of a
    // screen or two finds its rows ready.
    const int viewport = qMax(m_area.viewport()->height(), 1);
    const int top = m_area.verticalScrollBar()->value();
    const auto [shownFirst, shownEnd] = entriesBetween(top, top + viewport);
    const auto [first, end] = entriesNearViewport();
    QElapsedTimer spent;
    spent.start();
    const auto buildWithinBudget = [&](int index) {
        // An entry that is already built passes without a look at the clock; the budget is checked
        // after real work.
        if (isBuilt(index))
            return true;
        build(index);
        return spent.nsecsElapsed() < buildAheadBudgetNs;
    };
    // Goes outwards from both edges: with 10 to 19 visible the order is 20, 9, 21, 8 and so on,
    // until both sides have reached their ends.
    for (int below = shownEnd, above = shownFirst - 1; below < end || above >= first;
         ++below, --above) {
        if ((below < end && !buildWithinBudget(below))
            || (above >= first && !buildWithinBudget(above))) {
            // The next step starts again from the visible edges and skips what is built, so no
            // position has to be remembered and a scroll in between does no harm.
            m_buildAhead.start();
            return;
        }
    }
}

void RoutesTableCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    KitPaint::fillInBands(painter, event->rect(), Theme::background());
    const QColor separator = KitPaint::withOpacity(Theme::separator(), 0.45);
    for (int index = 0; index < m_entries.entries.size(); ++index) {
        if (m_entries.entries.at(index).isHeader())
            continue;
        // Taken from the offsets and not from the widgets, so rows still to be built have their
        // separators too. The row at offset 0 has its line at 46.
        const int line = m_offsets.at(index) + RouteTableRow::rowHeight;
        if (line >= event->rect().top() && line <= event->rect().bottom())
            painter.fillRect(QRect(0, line, width(), 1), separator);
    }
}

void RoutesTableCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Widgets take their width from the canvas, so each built one is placed again.
    for (int index = 0; index < m_entries.entries.size(); ++index)
        place(index);
    buildNearViewport();
}
