#pragma once

#include <QColor>
#include <QWidget>

// Stands in for a view of the window that is not built yet: its colour, its size and its divider
// lines, with its name faintly in the middle, so the window keeps its final proportions.
class PanePlaceholder : public QWidget {
    Q_OBJECT
public:
    enum Edge { noEdge = 0, topEdge = 1, bottomEdge = 2 };

    // `size` is the view's own size: a zero width or height stretches with the window.
    PanePlaceholder(const QString &name, const QColor &fill, QSize size,
        int separatorEdges = noEdge, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    const QString &name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_fill;
    QSize m_size;
    int m_separatorEdges;
};
