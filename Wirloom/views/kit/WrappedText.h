#pragma once

#include <QColor>
#include <QWidget>

// Plain text that wraps onto as many lines as it needs at the width it gets: at spaces where it
// can, and inside a word (a long address, a path) where it must, so that nothing is cut off.
// Never read as markup.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    WrappedText(
        const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};
