#pragma once

#include "KitButton.h"

#include <QColor>
#include <optional>

// A text button with an optional symbol before its title, drawn in the interface's own look:
// plain, prominent (filled with the accent) or destructive (filled with the danger colour), or
// in a tint of the owner's choosing. It runs its action on a click and ignores clicks when
// disabled (`setDisabled`).
class TextButton : public KitButton {
    Q_OBJECT
public:
    TextButton(const QString &title, std::function<void()> action, QWidget *parent = nullptr);

    // Shown verbatim: unlike QAbstractButton's text, an "&" is no mnemonic marker.
    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    void setSymbol(const QString &symbol);
    void setProminent(bool prominent);
    bool isProminent() const { return m_prominent; }
    void setDestructive(bool destructive);
    // Replaces the accent or danger colour.
    void setTint(std::optional<QColor> tint);
    // Smaller fonts and paddings.
    void setCompact(bool compact);
    // Lets the button give way down to a few letters of its title, cut with an ellipsis, the whole
    // title then in its tooltip. Without it the title is never cut.
    void setElides(bool elides);
    // The title as drawn at the current width.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isFilled() const;
    QColor baseColour() const;
    QColor labelColour() const;
    QColor backgroundColour() const;
    QFont titleFont() const;
    qreal symbolSize() const;
    QSizeF labelSize() const;
    QMarginsF padding() const;
    qreal titleRoom() const;
    void updateToolTip();

    QString m_title;
    QString m_symbol;
    bool m_prominent = false;
    bool m_destructive = false;
    std::optional<QColor> m_tint;
    bool m_compact = false;
    bool m_elides = false;
};
