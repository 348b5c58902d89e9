#include "InterleavingApplication.h"

#include "protocols/osc/UrgentReads.h"

#include <QScopeGuard>

namespace {
// How deep in event handling this thread is: 0 between the events the loop delivers.
thread_local int eventDepth = 0;
} // namespace

InterleavingApplication::InterleavingApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool InterleavingApplication::notify(QObject *receiver, QEvent *event)
{
    if (eventDepth == 0)
        UrgentReads::serveIfDue();
    else if (event->type() == QEvent::Paint || UrgentReads::isInWidgetWork())
        UrgentReads::serveIfDue(
            UrgentReads::defaultInterval, UrgentReads::Moment::withinWidgetWork);
    ++eventDepth;
    const auto leave = qScopeGuard([] { --eventDepth; });
    return QApplication::notify(receiver, event);
}
