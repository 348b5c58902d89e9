#pragma once

#include "RepaintClock.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

// The slider for tuning values: live values while dragging, then one commit when the drag ends.
// An optional value text follows the track. The arrow keys move it by a hundredth of its range,
// each step reported live and committed.
class SmoothParameterSlider : public QWidget {
    Q_OBJECT
public:
    // The thumb's inset at each end of the track.
    static constexpr qreal inset = 6.5;
    static constexpr int trackHeight = 18;

    SmoothParameterSlider(qreal value, qreal lower, qreal upper, QWidget *parent = nullptr);

    void setValue(qreal value);
    void setRange(qreal lower, qreal upper);
    void setTint(const QColor &tint);
    // Shows the formatter's text of the value in a column `valueWidth` wide right of the track.
    void setValueFormatter(std::function<QString(qreal)> formatter, int valueWidth);
    void setOnLiveChange(std::function<void(qreal)> onLiveChange);
    void setOnCommit(std::function<void(qreal)> onCommit);

    // The value drawn now, within the range, and its place on the track (0…1).
    qreal shownValue() const;
    qreal fraction() const;
    // The value text as drawn; empty without a formatter.
    QString valueText() const;
    bool isDragging() const { return m_localDragValue.has_value(); }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRectF trackArea() const;
    qreal usableLength() const;
    qreal thumbX() const;
    qreal thumbRadius() const;
    qreal valueAt(qreal x) const;
    void paintTrack(QPainter &painter) const;
    void paintValueText(QPainter &painter) const;
    void setHovering(bool hovering);
    void report(qreal value, bool commit);

    qreal m_value;
    qreal m_lower;
    qreal m_upper;
    QColor m_tint;
    std::function<QString(qreal)> m_formatter;
    int m_valueWidth = 0;
    std::function<void(qreal)> m_onLiveChange;
    std::function<void(qreal)> m_onCommit;
    std::optional<qreal> m_localDragValue;
    bool m_hovering = false;
    RepaintRequest m_repaint;
};
