#pragma once

#include <QScrollArea>

// Holds a widget wider than its column: it scrolls sideways when it must and is always as tall as
// the widget, so that the column around it scrolls vertically as one.
class SidewaysScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SidewaysScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int neededHeight() const;
};
