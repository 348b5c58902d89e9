#pragma once

#include "views/kit/KitButton.h"

// One triple-float parameter of a discovered server, offered for binding a hand-tracking route
// in one click: a "3×f" badge and "server · path". It is drawn active when the route already
// sends its X, Y and Z there.
class TripleFloatChip : public KitButton {
    Q_OBJECT
public:
    TripleFloatChip(const QString &text, std::function<void()> action, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Every chip is this high.
    static int chipHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_active = false;
};
