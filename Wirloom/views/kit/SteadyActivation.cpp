/*
 * Stops window activation and blocking events before they reach widgets that would show no change.
 * One filter on the application sees these events ahead of their receivers, and returning true
 * ends the delivery there. The filter decides from a view's palettes or from a shared set of
 * addresses, which markSteady fills and which drops an entry when its widget is destroyed.
 */
#include "SteadyActivation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QWidget>

namespace {
const char *const filterName = "SteadyActivation";

// The containers marked steady, looked up for each widget the walks reach (main thread only).
QSet<const QObject *> &steadyContainers()
{
    static QSet<const QObject *> containers;
    return containers;
}

bool isSteadyContainer(const QObject &watched)
{
    // The cast relies on the widget test before it. A marked container that is itself a window
    // still gets its events.
    return watched.isWidgetType() && !static_cast<const QWidget &>(watched).isWindow()
        && steadyContainers().contains(&watched);
}

class ActivationFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Views are settled by palette alone, so marking a view does not silence its
            // activation events.
            if (const auto *view = qobject_cast<const QAbstractItemView *>(watched))
                return view->palette().isEqual(QPalette::Active, QPalette::Inactive);
            return isSteadyContainer(*watched);
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            return isSteadyContainer(*watched);
        default:
            return false;
        }
    }
};
} // namespace

namespace SteadyActivation {
void install(QApplication &application)
{
    if (application.findChild<ActivationFilter *>(
            QLatin1String(filterName), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ActivationFilter(&application);
    // The check above finds an earlier filter by this name.
    filter->setObjectName(QLatin1String(filterName));
    application.installEventFilter(filter);
}

void markSteady(QWidget &container)
{
    if (steadyContainers().contains(&container))
        return;
    steadyContainers().insert(&container);
    // The captured address is only a key. Removing it keeps a later object at the same address
    // from counting as steady.
    QObject::connect(&container, &QObject::destroyed,
        [key = static_cast<const QObject *>(&container)] { steadyContainers().remove(key); });
}
} // namespace SteadyActivation
