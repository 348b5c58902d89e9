#pragma once

#include "model/ConnectionExchange.h"

#include <QAbstractListModel>
#include <QList>

// The rows the monitor shows, newest first (at most 80). Replaced as a whole; a replacement
// equal to what is shown changes nothing.
class MonitorListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<ConnectionExchange> &rows);
    const ConnectionExchange &exchange(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The display role reads the row's address; the delegate paints from `exchange()`.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ConnectionExchange> m_rows;
};
