#pragma once

#include <QColor>
#include <QWidget>

// A small tag: monospaced text on a tinted rounded rectangle, or on the full tint when filled.
class Chip : public QWidget {
    Q_OBJECT
public:
    explicit Chip(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setTint(const QColor &tint);
    void setFilled(bool filled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The chip's drawing, shared with the clickable chip: `fill` runs from the light tint (0) to
    // the full one (1), the text turning dark with it.
    static QSize sizeFor(const QString &text);
    static void paint(
        QPainter &painter, const QRectF &rect, const QString &text, const QColor &tint, qreal fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_tint;
    bool m_filled = false;
};
