/*
 * Runs the application without building a window: it creates the controller, opens the documents
 * named on the command line, prints the ports and enters the event loop. When the loop ends, the
 * services are stopped before the exit status is returned.
 */
#include "WindowRun.h"

#include "LaunchRequest.h"
#include "TerminationSignals.h"
#include "WirloomApp.h"
#include "controller/ConnectionController.h"
#include "files/ConnectionDocumentFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

namespace {
// The first file replaces the start-up document; the others join the setlist after it. A file
// that cannot be loaded is reported and skipped.
void openDocuments(ConnectionController &controller, const QStringList &paths)
{
    QList<ConfigurationSlot> configurations;
    for (const QString &path : paths) {
        const Result<ConnectionDocument> loaded = ConnectionDocumentFile::load(path);
        if (!loaded) {
            std::fprintf(stderr, "Wirloom: %s: %s\n", qPrintable(path),
                qPrintable(loaded.error().message()));
            continue;
        }
        ConfigurationSlot slot;
        slot.title = loaded.value().name;
        slot.filePath = path;
        slot.document = loaded.value();
        configurations.append(slot);
    }
    // With no loadable file the start-up document stays in place.
    if (configurations.isEmpty())
        return;
    controller.setSetlist(configurations);
    // The first file that loaded is the one shown: if the first path fails and the second loads,
    // the second takes its place. The setlist must be set before this call, which refers to one of
    // its entries by id.
    controller.switchConfiguration(configurations.first().id);
}
} // namespace

namespace WirloomApp {
int runWindow(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setApplicationIdentity();
    // Declared before the controller and so destroyed after it, which keeps it alive while the
    // controller is built and torn down.
    const TerminationSignals termination(
        [&application] {
            // A queued call waits for the event loop, so a quit requested before exec() still ends
            // the run once the loop starts.
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        [] { QSettings().sync(); });
    ConnectionController controller(true, true);
    openDocuments(controller, documentPathArguments(QCoreApplication::arguments()));
    std::printf("Wirloom listening: routing UDP %u, control UDP %u, HTTP 127.0.0.1:%u\n",
        unsigned { controller.routingPort() }, unsigned { controller.controlOSCPort() },
        unsigned { controller.httpPort() });
    // Output to a pipe or file is usually held in a buffer, and exec() blocks next; without the
    // flush a reader might not see the ports until the end.
    std::fflush(stdout);
    const int status = application.exec();
    controller.stopAllServices();
    return status;
}
} // namespace WirloomApp
