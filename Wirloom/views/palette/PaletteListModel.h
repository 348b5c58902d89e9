#pragma once

#include <QAbstractListModel>

class PaletteModel;

// The palette's visible list for a QListView: one item per row, reset when the list is
// recomputed and repainted when ticks, bound marks, the highlight or the mode change. The
// delegate reads the rows from the palette itself.
class PaletteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PaletteListModel(PaletteModel &palette, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void repaintAll();

    PaletteModel &m_palette;
    qsizetype m_shownRows = 0;
};
