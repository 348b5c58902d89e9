#pragma once

#include <QColor>
#include <QWidget>

// One line of text that is cut with an ellipsis when its row is short of room, instead of
// widening the row; the whole text shows as its tooltip then.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QFont &font, const QColor &colour, Qt::Alignment alignment,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setColour(const QColor &colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();

    QString m_text;
    QColor m_colour;
    Qt::Alignment m_alignment;
};
