#pragma once

#include <QColor>
#include <QWidget>

// One line of secondary text that is cut with an ellipsis when its place is narrower, instead
// of widening its row; the whole text shows as its tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QFont &font, const QColor &colour, Qt::Alignment alignment,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
    Qt::Alignment m_alignment;
};
