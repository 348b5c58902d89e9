#pragma once

#include "FadeAnimation.h"

#include <QAbstractButton>
#include <functional>

// What the kit's self-drawn buttons share: an action run on a click (by pointer or keyboard),
// and a hover state that fades in and out. A button without an action is a plain label: it takes
// no click, no focus and no hover.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(std::function<void()> action, QWidget *parent = nullptr);

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(m_action); }

protected:
    // 0 without hover, 1 with it, in between while fading.
    qreal hoverAmount() const { return m_hover.value(); }
    // The button's rounded body, with a focus ring after keyboard navigation.
    void paintBody(QPainter &painter, const QColor &fill, qreal cornerRadius) const;

    bool hitButton(const QPoint &position) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isClickable() const;
    void updateInteraction();

    std::function<void()> m_action;
    FadeAnimation m_hover;
};
