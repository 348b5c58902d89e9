#pragma once

#include "views/kit/RepaintClock.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>

// A small painted readout: an optional symbol or dot, then a text, on an optional rounded fill.
// It follows live values: a change only marks it, and the shared repaint clock paints it at most
// 60 times a second. Its width is that of its widest text so far or of a reserved text, so that
// a changing number never moves its neighbours.
class LiveBadge : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QFont font;
        // Diameter of the dot before the text; 0 for none.
        qreal dot = 0.0;
        // A symbol name (SymbolIcon) before the text, instead of a dot, sized for text of
        // `symbolSize`.
        QString symbol;
        qreal symbolSize = 0.0;
        qreal spacing = 4.0;
        QMarginsF padding;
        qreal radius = 4.0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit LiveBadge(const Style &style, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The text and the dot or symbol take `colour`.
    void setColour(const QColor &colour);
    const QColor &colour() const { return m_colour; }
    void setFill(const QColor &fill);
    const QColor &fill() const { return m_fill; }
    void setSymbol(const QString &symbol);
    // A text at least as wide as any this badge shows, for its width.
    void setReservedText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal leadWidth() const;
    void changed();

    Style m_style;
    QString m_text;
    QString m_reserved;
    QColor m_colour;
    QColor m_fill = Qt::transparent;
    RepaintRequest m_repaint;
};
