#pragma once

#include <QStyledItemDelegate>
#include <QUuid>
#include <functional>

// Draws a row of a module's route list (checkbox, module symbol, input, "3×f" badge, target and
// address) and turns a click on its checkbox into `onToggle`.
class ModuleRouteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    // The orange of the chosen row.
    static QColor selectedFill();

    using QStyledItemDelegate::QStyledItemDelegate;
    void setOnToggle(std::function<void(const QUuid &, bool)> onToggle);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    static QRectF checkboxRect(const QRect &row);

private:
    std::function<void(const QUuid &, bool)> m_onToggle;
};
