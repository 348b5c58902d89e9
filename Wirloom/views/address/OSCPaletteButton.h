#pragma once

#include <QToolButton>

// The address field's small button that opens the OSCQuery palette: the palette symbol on an
// OSC-tinted square.
class OSCPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit OSCPaletteButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
