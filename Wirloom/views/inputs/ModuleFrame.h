#pragma once

#include <QColor>
#include <QWidget>

// A panel that groups controls of a section row: a rounded fill with a one-point border drawn
// inside its edge. Its content goes in a layout the owner sets.
class ModuleFrame : public QWidget {
    Q_OBJECT
public:
    ModuleFrame(const QColor &fill, const QColor &border, qreal radius, QWidget *parent = nullptr);

    // The row panels of the sections: white at 0.04 in a white 0.08 border, radius 5.
    static ModuleFrame *rowPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_radius;
};
