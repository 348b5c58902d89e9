#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

// A horizontal strip of the routes table: a fixed height, a fill and a 1-pixel line along its
// bottom, with its items in a row.
class TableBar : public QWidget {
    Q_OBJECT
public:
    TableBar(int height, const QColor &fill, const QColor &bottomLine, int spacing,
        int horizontalPadding, QWidget *parent = nullptr);

    QHBoxLayout &items() const { return *m_items; }
    void setColours(const QColor &fill, const QColor &bottomLine);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_bottomLine;
    QHBoxLayout *m_items;
};

// A 1-pixel vertical divider 14 high between bar items.
QWidget *makeBarDivider(QWidget *parent);
