/*
 * Turns an on/off flag into a value that moves between 0 and 1, repainting the widget as it
 * changes.
 */
#include "FadeAnimation.h"

#include <QWidget>

FadeAnimation::FadeAnimation(QWidget *widget, int durationMilliseconds)
    : QObject(widget)
    , m_widget(widget)
{
    m_animation.setDuration(durationMilliseconds);
    m_animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toReal();
        m_widget->update();
    });
}

void FadeAnimation::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_animation.stop();
    // Starting from the current value lets a reversal at 0.4 go back from 0.4 without a jump.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(on ? 1.0 : 0.0);
    m_animation.start();
}
