/*
 * Presents the palette's rows as a flat Qt list while the palette keeps the data. The model stores
 * just the row count last announced to the view, and the palette's signals lead to a reset or a
 * repaint.
 */
#include "PaletteListModel.h"

#include "shell/PaletteModel.h"

PaletteListModel::PaletteListModel(PaletteModel &palette, QObject *parent)
    : QAbstractListModel(parent)
    , m_palette(palette)
    , m_shownRows(palette.rows().size())
{
    connect(&palette, &PaletteModel::rowsChanged, this, [this] {
        beginResetModel();
        m_shownRows = m_palette.rows().size();
        endResetModel();
    });
    for (const auto signal : { &PaletteModel::checkedIDsChanged, &PaletteModel::boundIDsChanged,
             &PaletteModel::selectedChanged, &PaletteModel::fanOutChanged })
        connect(&palette, signal, this, &PaletteListModel::repaintAll);
}

int PaletteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shownRows);
}

QVariant PaletteListModel::data(const QModelIndex &index, int role) const
{
    // Checked against the palette's live list, which can be shorter than the announced count until
    // the reset.
    if (!index.isValid() || index.row() >= m_palette.rows().size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_palette.rows().at(index.row()).parameter.path;
    return {};
}

void PaletteListModel::repaintAll()
{
    // An empty list has no last index.
    if (m_shownRows > 0)
        emit dataChanged(index(0), index(static_cast<int>(m_shownRows) - 1));
}
