#pragma once

#include "model/SourceKind.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

// The rows of a module's route list in the inputs sheet, keyed by route id. New rows replace the
// old ones in place when the same routes stay in the same order, so a document write repaints
// the list without rebuilding it.
class ModuleRouteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QUuid id;
        SourceKind kind = SourceKind::audio;
        bool isEnabled = true;
        QString inputTitle;
        QString actionText;
        bool sendsTripleFloat = false;
        bool operator==(const Row &) const = default;
    };
    enum Role { RowRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row> &rows);
    void setSelectedID(const std::optional<QUuid> &id);
    const QList<Row> &rows() const { return m_rows; }
    int rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Row> m_rows;
    std::optional<QUuid> m_selectedID;
};

Q_DECLARE_METATYPE(ModuleRouteListModel::Row)
