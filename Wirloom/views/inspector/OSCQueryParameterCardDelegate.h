#pragma once

#include <QStyledItemDelegate>
#include <functional>

class OSCQueryParameterListModel;

// Draws the browser's parameter cards: the server tag, the leaf and its range badge, the path
// and the description, and at the right the Bind button and, while a route is selected, the
// fan-out button. Only those two buttons act: a click in either calls `onBind` with the row and
// whether it adds a fan-out destination. Network texts are drawn as plain text and shown escaped
// in tooltips.
class OSCQueryParameterCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 4;

    OSCQueryParameterCardDelegate(const OSCQueryParameterListModel &model,
        std::function<void(int row, bool fanOut)> onBind, QObject *parent = nullptr);

    // Where the buttons of the card drawn in `itemRect` are.
    static QRect bindRect(const QRect &itemRect);
    static QRect fanOutRect(const QRect &itemRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    void paintTexts(QPainter &painter, const QRect &left, int row) const;

    const OSCQueryParameterListModel &m_model;
    std::function<void(int row, bool fanOut)> m_onBind;
};
