#pragma once

#include <QStyledItemDelegate>
#include <functional>

class MonitorListModel;
struct ConnectionExchange;

// Paints one monitor row in its six columns and, on an incoming frame no route took, a
// "+ Route" button whose click runs `onCreateRoute`.
class MonitorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MonitorRowDelegate(const MonitorListModel &rows,
        std::function<void(const ConnectionExchange &)> onCreateRoute, QObject *parent = nullptr);

    // Where the "+ Route" button of a row drawn in `row` sits.
    static QRectF routeButtonRect(const QRectF &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    const MonitorListModel &m_rows;
    std::function<void(const ConnectionExchange &)> m_onCreateRoute;
};
