#include "WheelPolicy.h"

#include "RepaintClock.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <optional>

namespace {
const char *const scrollsItselfProperty = "wirloomScrollsItself";
const char *const filterName = "WheelPolicy";

QAbstractScrollArea *areaOfViewport(const QWidget &widget)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget ? area : nullptr;
}

// A turn of the wheel, as far as the scroll areas care.
struct Turn {
    QPointF global;
    QPoint pixelDelta;
    QPoint angleDelta;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    Qt::ScrollPhase phase;
    bool inverted;
    Qt::MouseEventSource source;
    const QPointingDevice *device;
    quint64 timestamp;

    static Turn of(const QWheelEvent &event)
    {
        return { event.globalPosition(), event.pixelDelta(), event.angleDelta(), event.buttons(),
            event.modifiers(), event.phase(), event.inverted(), event.source(),
            event.pointingDevice(), event.timestamp() };
    }

    // The same gesture going the same way, so that the two can land as one.
    bool joins(const Turn &next) const
    {
        const auto along = [](QPoint a, QPoint b) { return a.x() * b.x() + a.y() * b.y() > 0; };
        const auto flowing = [](Qt::ScrollPhase phase) {
            return phase == Qt::NoScrollPhase || phase == Qt::ScrollUpdate
                || phase == Qt::ScrollMomentum;
        };
        return next.modifiers == modifiers && next.buttons == buttons && next.inverted == inverted
            && next.device == device && flowing(phase) && flowing(next.phase)
            && (along(angleDelta, next.angleDelta) || along(pixelDelta, next.pixelDelta));
    }
};

// Offers the turn to `area` and then to each scroll area around it, until one moves.
void offerFrom(QAbstractScrollArea &area, const Turn &turn)
{
    for (QWidget *widget = &area; widget; widget = widget->parentWidget()) {
        if (QAbstractScrollArea *candidate = widget == &area ? &area : areaOfViewport(*widget)) {
            QWidget *viewport = candidate->viewport();
            QWheelEvent passed(viewport->mapFromGlobal(turn.global), turn.global, turn.pixelDelta,
                turn.angleDelta, turn.buttons, turn.modifiers, turn.phase, turn.inverted,
                turn.source, turn.device);
            passed.setTimestamp(turn.timestamp);
            passed.ignore();
            QCoreApplication::sendEvent(viewport, &passed);
            if (passed.isAccepted())
                return;
        }
        if (widget->isWindow())
            return;
    }
}

// Lets a scroll area move at most once a frame under the wheel. A wheel spun fast, or a burst of
// notches, would otherwise scroll and repaint the pane once per notch, each repaint holding the
// thread that routes; the first turn moves the pane at once, those that follow within the same
// frame, going the same way, land together at the frame's end, by their sum. A turn the other
// way, with other keys held, or starting or ending a touchpad gesture lands at once, after those
// waiting.
class WheelPacer : public QObject {
public:
    static constexpr qint64 frameNs = 1'000'000'000 / RepaintClock::framesPerSecond;

    WheelPacer()
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &WheelPacer::deliverWaiting);
    }

    void turn(QAbstractScrollArea &area, const Turn &turn)
    {
        if (m_waiting && m_area == &area && m_waiting->joins(turn)) {
            m_waiting->angleDelta += turn.angleDelta;
            m_waiting->pixelDelta += turn.pixelDelta;
            m_waiting->global = turn.global;
            m_waiting->phase = turn.phase;
            m_waiting->timestamp = turn.timestamp;
            return;
        }
        deliverWaiting();
        const qint64 sinceLast = m_clock.nsecsElapsed() - m_lastNs;
        if (m_area == &area && m_last && m_last->joins(turn) && sinceLast < frameNs) {
            m_waiting = turn;
            m_timer.start(static_cast<int>((frameNs - sinceLast + 999'999) / 1'000'000));
            return;
        }
        m_area = &area;
        deliver(turn);
    }

private:
    void deliverWaiting()
    {
        m_timer.stop();
        if (!m_waiting)
            return;
        const Turn waiting = *m_waiting;
        m_waiting.reset();
        if (m_area)
            deliver(waiting);
    }

    void deliver(const Turn &turn)
    {
        m_last = turn;
        m_lastNs = m_clock.nsecsElapsed();
        offerFrom(*m_area, turn);
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    // The innermost scroll area the last turn was offered to, and that turn.
    QPointer<QAbstractScrollArea> m_area;
    std::optional<Turn> m_last;
    qint64 m_lastNs = 0;
    std::optional<Turn> m_waiting;
};

// Offers the turn to each scroll area around `control`, innermost first, until one moves.
void scrollAround(WheelPacer &pacer, QWidget &control, const QWheelEvent &turn)
{
    if (control.isWindow())
        return;
    for (QWidget *ancestor = control.parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        if (QAbstractScrollArea *area = areaOfViewport(*ancestor)) {
            pacer.turn(*area, Turn::of(turn));
            return;
        }
        if (ancestor->isWindow())
            return;
    }
}

class WheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Polish) {
            // Qt gives combo boxes focus on a wheel turn; here they only take it from a click or
            // Tab.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (WheelPolicy::takesWheel(*widget))
            return false;
        scrollAround(m_pacer, *widget, *static_cast<QWheelEvent *>(event));
        event->accept();
        return true;
    }

private:
    WheelPacer m_pacer;
};
} // namespace

namespace WheelPolicy {
void install(QApplication &application)
{
    if (application.findChild<WheelFilter *>(QLatin1String(filterName), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new WheelFilter(&application);
    filter->setObjectName(QLatin1String(filterName));
    application.installEventFilter(filter);
}

void letScroll(QWidget &widget)
{
    widget.setProperty(scrollsItselfProperty, true);
}

bool takesWheel(const QWidget &widget)
{
    return widget.property(scrollsItselfProperty).toBool()
        || qobject_cast<const QScrollBar *>(&widget)
        || qobject_cast<const QAbstractScrollArea *>(&widget) || areaOfViewport(widget)
        || qobject_cast<const QMenu *>(&widget);
}
} // namespace WheelPolicy
