#pragma once

#include <QColor>
#include <QWidget>

// One line of plain text that gives way when space runs short, shortened with an ellipsis at the
// end chosen (the head, so that the end of a path stays readable, or the tail). Its preferred
// width is the whole text, its minimum none; when shortened, the whole text is its tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QFont &font, const QColor &colour, Qt::TextElideMode elide = Qt::ElideRight,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setColour(const QColor &colour);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();

    QString m_text;
    QColor m_colour;
    Qt::TextElideMode m_elide;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
