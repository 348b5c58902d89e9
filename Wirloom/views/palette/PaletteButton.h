#pragma once

#include "views/kit/KitButton.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>

// The palette's drawn buttons: the mode and server pills, the header's untick and bind buttons,
// the empty state's custom-address button and the face of "Pick Input…". Each is a look (font,
// colours, padding, corner) around an optional symbol and a title that shortens at its end when
// space runs short. They never take the keyboard focus, which stays in the search field.
class PaletteButton : public KitButton {
    Q_OBJECT
public:
    struct Look {
        qreal fontSize = 10.5;
        QFont::Weight weight = QFont::DemiBold;
        QColor text;
        // Transparent for none.
        QColor fill;
        QMarginsF padding { 8, 3, 8, 3 };
        qreal cornerRadius = 4;
        QString symbol;
        qreal symbolSize = 10.5;
        qreal symbolSpacing = 5;

        // The mode switch's pills: filled with their tint while active.
        static Look modePill(bool active, const QColor &tint);
        // The server filter's pills.
        static Look serverPill(bool active);
        static Look plainText();
        static Look bindTicked();
        static Look customAddress();
        static Look pickInput();
        // A symbol in the faint text colour, without a face.
        static Look symbolOnly(const QString &symbol, qreal size);
    };

    PaletteButton(const QString &title, const Look &look, std::function<void()> action,
        QWidget *parent = nullptr);

    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    void setLook(const Look &look);
    const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The face of a look, shared with buttons that are not PaletteButtons.
    static QSize sizeFor(const Look &look, const QString &title);
    static void paintFace(
        QPainter &painter, const QRectF &rect, const Look &look, const QString &title, qreal hover);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    Look m_look;
};
