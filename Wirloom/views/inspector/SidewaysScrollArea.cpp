/*
 * Ties the area's fixed height to its content. neededHeight computes it, resizeEvent applies it
 * after a change of width and eventFilter after a change of the content's layout.
 */
#include "SidewaysScrollArea.h"

#include <QEvent>
#include <QScrollBar>

SidewaysScrollArea::SidewaysScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
}

int SidewaysScrollArea::neededHeight() const
{
    const QWidget *content = widget();
    if (!content)
        return 0;
    // The bar takes height only when it is needed: content 120 high with a minimum width of 400
    // needs 120 in a 400 wide column, but 120 plus the bar's height in a 300 wide one.
    const bool sideways = content->minimumSizeHint().width() > width();
    return content->sizeHint().height()
        + (sideways ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize SidewaysScrollArea::sizeHint() const
{
    return QSize(widget() ? widget()->sizeHint().width() : 0, neededHeight());
}

QSize SidewaysScrollArea::minimumSizeHint() const
{
    // Width 0 lets the column shrink below the content's width.
    return QSize(0, neededHeight());
}

void SidewaysScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // setFixedHeight can cause another resize; the test ends that chain once the height fits.
    if (height() != neededHeight())
        setFixedHeight(neededHeight());
}

bool SidewaysScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        setFixedHeight(neededHeight());
    return QScrollArea::eventFilter(watched, event);
}
