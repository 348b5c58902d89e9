#pragma once

#include "RepaintClock.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

// A thin horizontal fader with its value written on it. With `onScrub` it can be dragged: every
// movement reports the fraction under the pointer, and the fader follows the pointer until the
// release, then shows the owner's fraction again. Without `onScrub` it only displays.
class InteractiveMiniFader : public QWidget {
    Q_OBJECT
public:
    InteractiveMiniFader(
        qreal fraction, const QString &valueLabel, const QColor &tint, QWidget *parent = nullptr);

    // Owners may feed live values here as often as they like: repaints are paced.
    void setFraction(qreal fraction);
    void setValueLabel(const QString &valueLabel);
    void setTint(const QColor &tint);
    void setOnScrub(std::function<void(qreal)> onScrub);

    // The fraction drawn now: the pointer's during a drag, else the owner's, within 0…1.
    qreal shownFraction() const;

    QSize sizeHint() const override;

protected:
    // For owners that read their values when painting: sets them without asking for a repaint.
    void setShown(qreal fraction, const QString &valueLabel);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void scrubTo(qreal x);

    qreal m_fraction;
    QString m_valueLabel;
    QColor m_tint;
    std::function<void(qreal)> m_onScrub;
    std::optional<qreal> m_localDragFraction;
    RepaintRequest m_repaint;
};
