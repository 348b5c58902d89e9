/*
 * Holds the route rows and the id of the selected route, and tells the view as little as each
 * change needs: nothing, a repaint, or a full reset. The selection is kept as an id rather than a
 * row number, so it survives rows being added, removed or reordered.
 */
#include "ModuleRouteListModel.h"

namespace {
bool sameRoutes(
    const QList<ModuleRouteListModel::Row> &a, const QList<ModuleRouteListModel::Row> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index) {
        if (a[index].id != b[index].id)
            return false;
    }
    return true;
}
} // namespace

void ModuleRouteListModel::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    if (!sameRoutes(rows, m_rows)) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    m_rows = rows;
    // The row list cannot be empty here, because two empty lists are equal and have already
    // returned; the last index is therefore valid.
    emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

void ModuleRouteListModel::setSelectedID(const std::optional<QUuid> &id)
{
    if (id == m_selectedID)
        return;
    // The old row is looked up before the id is overwritten. An id that is not in the list gives
    // -1 and is skipped below.
    const int before = m_selectedID ? rowOf(*m_selectedID) : -1;
    m_selectedID = id;
    const int after = id ? rowOf(*id) : -1;
    for (const int row : { before, after }) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), { SelectedRole });
    }
}

int ModuleRouteListModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id)
            return static_cast<int>(row);
    }
    return -1;
}

int ModuleRouteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ModuleRouteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case RowRole:
        return QVariant::fromValue(row);
    case SelectedRole:
        // An empty optional equals no id, so without a selection this is false for each row.
        return m_selectedID == row.id;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.inputTitle + QStringLiteral(" — ") + row.actionText;
    default:
        return {};
    }
}
