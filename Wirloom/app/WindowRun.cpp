#include "WindowRun.h"

#include "DisplayPlatform.h"
#include "InterleavingApplication.h"
#include "LaunchRequest.h"
#include "SingleInstance.h"
#include "SnapshotRenderer.h"
#include "TerminationSignals.h"
#include "WirloomApp.h"
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"
#include "views/palette/PaletteController.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowShellServices.h"

#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

namespace {
QStringList pathsOf(const QList<CommandLineDocument> &documents)
{
    QStringList paths;
    for (const CommandLineDocument &document : documents)
        paths.append(document.path);
    return paths;
}

// Files a later launch handed over open as files handed over by the system: the first plainly,
// the others as new setlist slots.
void openHandedOver(AppModel &model, const QStringList &paths)
{
    for (qsizetype index = 0; index < paths.size(); ++index)
        model.open(QUrl::fromLocalFile(paths.at(index)), index > 0);
}

// True when this launch is to go on as the instance; otherwise `status` is the exit status.
bool becomeTheInstance(SingleInstance &instance, const QStringList &paths, int &status)
{
    const QString socketPath = SingleInstance::socketPath();
    switch (SingleInstance::handOver(socketPath, paths)) {
    case SingleInstance::Handover::taken:
        status = 0;
        return false;
    case SingleInstance::Handover::tooLarge:
        std::fprintf(stderr, "Wirloom: too many files to hand to the running Wirloom\n");
        status = 1;
        return false;
    case SingleInstance::Handover::noInstance:
        break;
    }
    if (!instance.listen()) {
        std::fprintf(stderr,
            "Wirloom: cannot listen on %s; other launches will not find this one\n",
            qPrintable(socketPath));
    }
    return true;
}

void printListening(const ConnectionController &controller)
{
    std::printf("Wirloom listening: routing UDP %u, control UDP %u, HTTP 127.0.0.1:%u\n",
        unsigned { controller.routingPort() }, unsigned { controller.controlOSCPort() },
        unsigned { controller.httpPort() });
    std::fflush(stdout);
}
} // namespace

namespace WirloomApp {
int runWindow(int argc, char *argv[])
{
    const DisplayPlatform display = DisplayPlatform::choose(
        DisplayPlatform::processEnvironment(), processArguments(argc, argv));
    if (display.error) {
        std::fprintf(stderr, "%s\n", qPrintable(*display.error));
        return 1;
    }
    if (display.platform)
        qputenv("QT_QPA_PLATFORM", display.platform->toLocal8Bit());

    InterleavingApplication application(argc, argv);
    setApplicationIdentity();
    // The raster painter cuts every fill taller than about a hundred lines into jobs for the
    // global thread pool and waits for them, on the thread that routes: a wake-up per job, about
    // a millisecond a scroll on a virtual machine. One pool thread that stays does those fills
    // with one hand-over; nothing of ours runs on that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Termination never asks about unsaved edits: exit() leaves every event loop, a prompt's too,
    // where quit() would first close the window, which asks.
    const TerminationSignals termination(
        [&application] {
            QMetaObject::invokeMethod(
                &application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        [] { QSettings().sync(); });
    const QList<CommandLineDocument> documents = commandLineDocuments(application.arguments());
    SingleInstance instance(SingleInstance::socketPath());
    if (int status = 0; !becomeTheInstance(instance, pathsOf(documents), status))
        return status;

    ApplicationLook::apply(application);
    AppModel model(true, true);
    MainWindow window(model);
    auto services = std::make_shared<WindowShellServices>(window);
    services->setPalettePresenter(
        std::make_shared<PaletteController>(model, [&window]() -> QWidget * { return &window; }));
    model.setShellServices(services);
    QObject::connect(&instance, &SingleInstance::filesReceived, &window,
        [&model, &window](const QStringList &paths) {
            window.bringForward();
            openHandedOver(model, paths);
        });
    window.show();
    for (const CommandLineDocument &document : documents)
        model.open(QUrl::fromLocalFile(document.path), document.addAsNewSlot);
    printListening(model.controller());
    // The HTTP API's pictures draw a content view kept for them: built while the window starts,
    // so that no picture holds routing for as long as building it takes.
    if (model.controller().hasHTTPServer())
        QTimer::singleShot(0, &model, [&model] { SnapshotRenderer::keepWindow(model); });

    const int status = application.exec();
    model.controller().stopAllServices();
    return status;
}
} // namespace WirloomApp
