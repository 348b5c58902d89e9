#pragma once

#include "views/kit/KitButton.h"
#include "views/kit/RepaintClock.h"

#include <QColor>

// A badge that shows one live reading of the audio analysis and switches the route to read it
// with a click. The descriptor look fills a bar behind the label as far as the value; the
// classifier look is a plain pill. The active badge is filled with its tint.
class ModeBadge : public KitButton {
    Q_OBJECT
public:
    enum class Look { descriptor, classifier };

    ModeBadge(
        Look look, const QColor &tint, std::function<void()> action, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    const QString &label() const { return m_label; }
    // The value as read (0…1 shown; anything else limited).
    void setValue(double value);
    double value() const { return m_value; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // "42%".
    QString valueText() const;
    // The label and value colour: dark on the fill when active, the tint when the value is
    // high enough to notice, dim otherwise.
    QColor textColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QFont valueFont() const;
    QMarginsF padding() const;

    Look m_look;
    QColor m_tint;
    QString m_label;
    double m_value = 0.0;
    bool m_active = false;
    RepaintRequest m_repaint;
};
