#pragma once

#include <QWidget>

// The about sheet's application tile: a dark rounded square with a faint rim and a soft shadow
// below, the connection illustration in its middle.
class AboutIconTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 72;
    // Room below the tile for its shadow.
    static constexpr int shadowDepth = 6;

    explicit AboutIconTile(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
