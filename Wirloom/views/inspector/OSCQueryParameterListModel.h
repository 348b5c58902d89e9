#pragma once

#include "protocols/oscquery/OSCQueryParser.h"

#include <QAbstractListModel>
#include <optional>

// The entries the OSCQuery browser shows, with what their cards depend on: the address the
// inspected route sends to (its card is marked bound) and whether a route is selected (cards
// offer fan-out then). The list is handed over whole when the search, filter or servers change;
// painting only reads it.
class OSCQueryParameterListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Entry = OSCQueryParser::SearchPair;

    explicit OSCQueryParameterListModel(QObject *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    void setBoundAddress(const std::optional<QString> &address);
    void setOffersFanOut(bool offersFanOut);

    const Entry &entry(int row) const { return m_entries.at(row); }
    bool isBound(int row) const;
    bool offersFanOut() const { return m_offersFanOut; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void repaintAll();

    QList<Entry> m_entries;
    std::optional<QString> m_boundAddress;
    bool m_offersFanOut = false;
};
