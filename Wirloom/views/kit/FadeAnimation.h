#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

// Eases a widget's hover or focus flag in and out (ease-out), so that its look blends between the
// two states instead of jumping; the widget repaints on every step.
class FadeAnimation : public QObject {
public:
    static constexpr int hoverMilliseconds = 120;
    static constexpr int focusMilliseconds = 150;

    FadeAnimation(QWidget *widget, int durationMilliseconds);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // 0 when off, 1 when on, in between while moving.
    qreal value() const { return m_value; }

private:
    QWidget *m_widget;
    QVariantAnimation m_animation;
    bool m_on = false;
    qreal m_value = 0.0;
};
