/*
 * Slides a pane in and out by animating this widget's own fixed size along one axis, while the
 * pane inside keeps its full size. setShown builds the pane and starts the animation, whose values
 * go through setVisibleExtent to placePane. m_shown holds the wanted state, so it is already false
 * while the pane slides out and finish has yet to drop it.
 */
#include "SlidingPane.h"

#include <QEasingCurve>

SlidingPane::SlidingPane(Edge edge, int extent, Factory factory, int durationMs, QWidget *parent)
    : QWidget(parent)
    , m_edge(edge)
    , m_extent(extent)
    , m_factory(std::move(factory))
{
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setVisibleExtent(value.toInt()); });
    connect(&m_animation, &QVariantAnimation::finished, this, &SlidingPane::finish);
    setVisibleExtent(0);
}

void SlidingPane::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A pane still sliding out is reused. A new one needs show(), as Qt leaves a child added to a
    // visible parent hidden.
    if (shown && !m_pane) {
        m_pane = m_factory(this);
        m_pane->show();
    }
    // Starting from the present size lets a reversal carry on from there: hiding at 100 of 224 px
    // slides from 100 to 0.
    const int current = m_edge == Edge::bottom ? height() : width();
    const int target = shown ? paneExtent() : 0;
    m_animation.stop();
    // No animation runs here, so no finished signal would come: finish has to be called directly.
    if (m_animation.duration() == 0 || !isVisible()) {
        setVisibleExtent(target);
        finish();
        return;
    }
    m_animation.setStartValue(current);
    m_animation.setEndValue(target);
    m_animation.start();
}

int SlidingPane::paneExtent() const
{
    if (m_extent > 0 || !m_pane)
        return m_extent;
    return m_edge == Edge::bottom ? m_pane->sizeHint().height() : m_pane->sizeHint().width();
}

void SlidingPane::setVisibleExtent(int extent)
{
    if (m_edge == Edge::bottom)
        setFixedHeight(extent);
    else
        setFixedWidth(extent);
    placePane();
}

// The pane keeps its full size and is cut by the sliding edge: the side that enters first is
// the side nearest the middle of the window.
void SlidingPane::placePane()
{
    if (!m_pane)
        return;
    const int extent = paneExtent();
    switch (m_edge) {
    case Edge::leading:
        // With 100 of 224 px showing, x is 100 - 224 = -124, which leaves the pane's right-hand
        // 100 px in view.
        m_pane->setGeometry(width() - extent, 0, extent, height());
        break;
    case Edge::trailing:
        m_pane->setGeometry(0, 0, extent, height());
        break;
    case Edge::bottom:
        m_pane->setGeometry(0, 0, width(), extent);
        break;
    }
}

void SlidingPane::finish()
{
    if (m_shown || !m_pane)
        return;
    m_pane->hide();
    // Deferred, so that a handler of the pane that led here can return first. The pointer is
    // cleared at once, so showing again before the deletion builds a new pane.
    m_pane->deleteLater();
    m_pane = nullptr;
}

void SlidingPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePane();
}
