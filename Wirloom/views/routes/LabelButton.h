#pragma once

#include "views/kit/KitButton.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>
#include <optional>

class QPainter;

// The table's plain buttons: an optional symbol and an optional text in one colour, on an
// optional rounded fill with an optional inner edge. Its size follows its content unless fixed.
class LabelButton : public KitButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        qreal symbolSize = 10;
        QString text;
        QFont font;
        QColor colour;
        std::optional<QColor> fill;
        std::optional<QColor> edge;
        QMarginsF padding;
        qreal cornerRadius = 4;
        qreal spacing = 4;
    };

    LabelButton(const Look &look, std::function<void()> action, QWidget *parent = nullptr);

    void setLook(const Look &look);
    const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The label's drawing, shared with the table's menus: its size with padding, and the fill,
    // edge, symbol and text centred in `bounds`, the text cut with an ellipsis when `bounds` is
    // too narrow (then true).
    static QSize sizeFor(const Look &look);
    static bool paint(
        QPainter &painter, const QRectF &bounds, const Look &look, const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
