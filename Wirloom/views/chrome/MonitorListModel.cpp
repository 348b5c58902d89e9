/*
 * Holds the monitor's exchanges as a flat list model and resets the view only when the new list
 * differs.
 */
#include "MonitorListModel.h"

void MonitorListModel::setRows(const QList<ConnectionExchange> &rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int MonitorListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MonitorListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row()).addressOrControl;
}
