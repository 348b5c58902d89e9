/*
 * Holds the shown parameters as a flat list, with the bound address and the fan-out offer that
 * apply to all cards. Each setter returns early on an equal value and otherwise sends the
 * narrowest notice that fits: a reset for new entries, a repaint for a new address, a new layout
 * for the fan-out offer.
 */
#include "OSCQueryParameterListModel.h"

OSCQueryParameterListModel::OSCQueryParameterListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void OSCQueryParameterListModel::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void OSCQueryParameterListModel::setBoundAddress(const std::optional<QString> &address)
{
    if (address == m_boundAddress)
        return;
    m_boundAddress = address;
    // Any row may gain or lose its mark, but no card changes size, so a repaint is enough.
    repaintAll();
}

void OSCQueryParameterListModel::setOffersFanOut(bool offersFanOut)
{
    if (offersFanOut == m_offersFanOut)
        return;
    // The fan-out button changes a card's height.
    emit layoutAboutToBeChanged();
    m_offersFanOut = offersFanOut;
    emit layoutChanged();
}

bool OSCQueryParameterListModel::isBound(int row) const
{
    // The row must exist whenever an address is set; without one it is not looked at.
    return m_boundAddress && m_entries.at(row).parameter.path == *m_boundAddress;
}

int OSCQueryParameterListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children below its rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant OSCQueryParameterListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    // The path also serves as the accessible text, because the cards are only painted.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_entries.at(index.row()).parameter.path;
    return {};
}

void OSCQueryParameterListModel::repaintAll()
{
    // An empty list has no first or last index to report.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1));
}
