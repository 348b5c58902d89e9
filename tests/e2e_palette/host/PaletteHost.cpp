// Runs the view model with its services behind a plain main window titled "Wirloom Host", whose
// Ctrl+K toggles the OSCQuery palette, and prints the ports as the application does. With
// --other-client it only shows a window titled "Other Client", to take the focus from it.
#include "app/TerminationSignals.h"
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"
#include "views/palette/PaletteController.h"

#include <QApplication>
#include <QMainWindow>
#include <QShortcut>
#include <cstdio>

namespace {
int runOtherClient(QApplication &application)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Other Client"));
    window.setGeometry(1200, 600, 360, 240);
    window.show();
    return application.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const TerminationSignals termination(
        [&application] {
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        [] {});
    ApplicationLook::apply(application);
    if (application.arguments().contains(QStringLiteral("--other-client")))
        return runOtherClient(application);

    AppModel model(ConnectionController::Options { true, true, 8020 }, true);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Wirloom Host"));
    window.setGeometry(100, 100, 1380, 820);
    model.setShellServices(
        std::make_shared<PaletteController>(model, [&window] { return &window; }));
    QShortcut toggle(QKeySequence(QStringLiteral("Ctrl+K")), &window);
    QObject::connect(&toggle, &QShortcut::activated, &model, &AppModel::toggleOSCQueryPalette);
    window.show();

    const ConnectionController &controller = model.controller();
    std::printf("Wirloom listening: routing UDP %u, control UDP %u, HTTP 127.0.0.1:%u\n",
        unsigned { controller.routingPort() }, unsigned { controller.controlOSCPort() },
        unsigned { controller.httpPort() });
    std::fflush(stdout);
    const int status = application.exec();
    model.controller().stopAllServices();
    return status;
}
