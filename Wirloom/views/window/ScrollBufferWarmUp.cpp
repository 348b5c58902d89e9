#include "ScrollBufferWarmUp.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

ScrollBufferWarmUp::ScrollBufferWarmUp(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    m_settled.setSingleShot(true);
    m_settled.setInterval(settleMs);
    connect(&m_settled, &QTimer::timeout, this, &ScrollBufferWarmUp::warmUp);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        window.installEventFilter(this);
}

bool ScrollBufferWarmUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        m_settled.start();
    return false;
}

void ScrollBufferWarmUp::warmUp()
{
    QBackingStore *store = m_window.isVisible() ? m_window.backingStore() : nullptr;
    if (!store || store->size().isEmpty() || store->size() == m_warmedSize)
        return;
    // Called between paints (a timer): the copy takes what has been painted so far, and a scroll
    // by nothing leaves every pixel where it is.
    store->scroll(QRegion(QRect(QPoint(), store->size())), 0, 0);
    m_warmedSize = store->size();
}
