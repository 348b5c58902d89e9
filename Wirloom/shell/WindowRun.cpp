#include "WindowRun.h"

#include "WirloomApp.h"

#include <QCoreApplication>

namespace WirloomApp {
int runWindow(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setApplicationIdentity();
    return 0;
}
} // namespace WirloomApp
