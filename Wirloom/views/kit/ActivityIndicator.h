#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate progress indicator: a short arc turning in a faint ring. It turns only
// while it is shown, so a hidden one costs no repaint.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(int size = 16, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_turn;
    int m_angle = 90;
};
