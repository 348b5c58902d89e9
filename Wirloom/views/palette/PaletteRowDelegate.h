#pragma once

#include "model/OutputValueType.h"

#include <QAbstractItemDelegate>
#include <QColor>

class PaletteModel;
struct OSCQueryParameter;

// Draws the palette's result rows and turns clicks on them into the palette's gestures: the
// checkbox ticks, the kind badge binds as the primary output, "+FAN" adds a fan-out and keeps the
// palette open, and anywhere else binds (Ctrl ticks, Alt fans out, Shift keeps open). Every look
// follows the palette's state: ticks, bound marks, the highlight and the fan-out mode.
class PaletteRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit PaletteRowDelegate(PaletteModel &palette, QObject *parent = nullptr);

    // "FLOAT", "3×f XYZ", "2×f XY", "INT", "BOOL" or "BANG".
    static QString kindLabel(OutputValueType type);
    static QColor kindColor(const OSCQueryParameter &parameter);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    PaletteModel &m_palette;
    // The row a press went down on, so that a release elsewhere is no click.
    int m_pressedRow = -1;
};
