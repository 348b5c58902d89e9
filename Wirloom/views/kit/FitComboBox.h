#pragma once

#include <QComboBox>

// A choice box whose current text, when wider than the box, is cut with an ellipsis and shown
// whole in the tooltip (`ElisionToolTip`), instead of being clipped mid-letter.
class FitComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FitComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
