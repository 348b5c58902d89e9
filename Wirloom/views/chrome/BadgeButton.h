#pragma once

#include "views/kit/KitButton.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>

// The chrome's clickable rows, pills, chips and badges: a rounded body with an optional border
// around a row of parts (symbols, one-line texts, two-line stacks, a flexible gap), drawn in one
// pass. Texts are drawn as they are, never read as markup; a part that may give way is cut with
// an ellipsis when the row is narrower than it asks, the whole texts then in the tooltip.
class BadgeButton : public KitButton {
    Q_OBJECT
public:
    struct Part {
        QString symbol;
        QString text;
        QFont font;
        QColor colour;
        // A second line under `text` (a stack of two lines).
        QString subtitle;
        QFont subtitleFont;
        QColor subtitleColour;
        // Symbols: the text size they sit beside. A width reserves at least that much.
        qreal symbolSize = 10;
        qreal minimumWidth = 0;
        // Texts longer than this are cut with an ellipsis; 0 for no limit.
        qreal maximumWidth = 0;
        // A filled dot of this diameter instead of a symbol or text.
        qreal dot = 0;
        // Takes the room left over.
        bool stretch = false;
        // Cut with an ellipsis when room runs short.
        bool elides = false;
        // A small filled capsule behind the text (count badges).
        QColor capsule;
        QMarginsF capsulePadding;
        qreal capsuleRadius = 0;
    };
    struct Look {
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        qreal borderWidth = 1;
        qreal radius = 5;
        QMarginsF padding { 8, 4, 8, 4 };
        qreal spacing = 4;
    };

    explicit BadgeButton(std::function<void()> action = {}, QWidget *parent = nullptr);

    // Repaints only when something changed.
    void setParts(const QList<Part> &parts);
    void setLook(const Look &look);
    const QList<Part> &parts() const { return m_parts; }
    // The texts of the parts, joined by a blank: what the button reads as.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static Part symbol(const QString &name, qreal size, const QColor &colour, qreal width = 0);
    static Part label(const QString &text, const QFont &font, const QColor &colour);
    static Part gap(qreal minimumWidth = 0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF partSize(const Part &part) const;
    // True when a text of the part was cut.
    bool paintPart(QPainter &painter, const Part &part, const QRectF &box) const;

    QList<Part> m_parts;
    Look m_look;
};

bool operator==(const BadgeButton::Part &a, const BadgeButton::Part &b);
bool operator==(const BadgeButton::Look &a, const BadgeButton::Look &b);
