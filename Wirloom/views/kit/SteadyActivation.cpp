#include "SteadyActivation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

namespace {
const char *const filterName = "SteadyActivation";

class ActivationFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        const auto *view = qobject_cast<const QAbstractItemView *>(watched);
        return view && view->palette().isEqual(QPalette::Active, QPalette::Inactive);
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
    filter->setObjectName(QLatin1String(filterName));
    application.installEventFilter(filter);
}
} // namespace SteadyActivation
