#pragma once

#include "views/kit/KitButton.h"

#include <QColor>
#include <QFont>

// A short text, with an optional symbol before it, on a capsule: the about sheet's version, its
// ports and its borderless buttons. With an action it is a button; without one, a label.
class CapsulePill : public KitButton {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QColor textColour;
        // Transparent for a borderless button.
        QColor fill;
        QMarginsF padding;
        qreal symbolSize = 0;
    };

    CapsulePill(const QString &text, const Look &look, std::function<void()> action = {},
        QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setSymbol(const QString &symbol);
    void setTextColour(const QColor &colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal symbolWidth() const;

    QString m_text;
    QString m_symbol;
    Look m_look;
};
