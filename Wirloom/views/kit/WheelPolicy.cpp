#include "WheelPolicy.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
const char *const scrollsItselfProperty = "wirloomScrollsItself";
const char *const filterName = "WheelPolicy";

QAbstractScrollArea *areaOfViewport(const QWidget &widget)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget ? area : nullptr;
}

// Offers the turn to each scroll area around `control`, innermost first, until one moves.
void scrollAround(QWidget &control, const QWheelEvent &turn)
{
    if (control.isWindow())
        return;
    for (QWidget *ancestor = control.parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        if (QAbstractScrollArea *area = areaOfViewport(*ancestor)) {
            QWidget *viewport = area->viewport();
            const QPointF global = turn.globalPosition();
            QWheelEvent passed(viewport->mapFromGlobal(global), global, turn.pixelDelta(),
                turn.angleDelta(), turn.buttons(), turn.modifiers(), turn.phase(), turn.inverted(),
                turn.source(), turn.pointingDevice());
            passed.setTimestamp(turn.timestamp());
            passed.ignore();
            QCoreApplication::sendEvent(viewport, &passed);
            if (passed.isAccepted())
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
        scrollAround(*widget, *static_cast<QWheelEvent *>(event));
        event->accept();
        return true;
    }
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
