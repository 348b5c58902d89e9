#pragma once

#include "LayerCache.h"
#include "engines/LeapHandState.h"
#include "model/LeapAxisSelection.h"
#include "model/LeapInputJoint.h"
#include "views/kit/RepaintClock.h"

#include <QWidget>
#include <functional>

// The 3D hand stage of a hand-tracking route: one hand as a skeleton on a perspective floor in
// front of a back wall, the route's joint marked, its coordinates and the route's output shape
// in the corners. Dragging in the stage reports a position to the owner, which moves the
// simulated hand; the stage draws only the hand it is given. New hands only mark it: it paints
// on the shared 60 Hz clock.
class HandStageView : public QWidget {
    Q_OBJECT
public:
    explicit HandStageView(QWidget *parent = nullptr);

    void setHandState(const LeapHandState &hand);
    // The joint marked and the axis the route sends.
    void setSelection(LeapInputJoint joint, LeapAxisSelection axis);
    void setOnInteractiveMove(std::function<void(const LeapVector3 &)> onInteractiveMove);

    // The joint's vector: its position, the orientation, or the pinch or grab strength on all
    // three axes.
    LeapVector3 selectedVector() const;
    // Where the marked joint is drawn, and the texts of the corners.
    QPointF selectedPoint() const;
    QStringList coordinateTexts() const;
    QString outputBadgeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF projected(const LeapVector3 &vector, bool onFloor = false) const;
    // The stage without the hand: floor, back wall and sensor.
    static void paintScene(QPainter &painter, QSize size);
    void paintHand(QPainter &painter) const;
    void paintOverlays(QPainter &painter) const;
    void report(QPointF location);

    LeapHandState m_hand;
    LeapInputJoint m_selectedJoint = LeapInputJoint::index;
    LeapAxisSelection m_selectedAxis = LeapAxisSelection::x;
    std::function<void(const LeapVector3 &)> m_onInteractiveMove;
    bool m_dragging = false;
    LayerCache m_scene;
    RepaintRequest m_repaint;
};
