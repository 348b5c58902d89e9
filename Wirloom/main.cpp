#include "controller/ConnectionController.h"
#include "files/ConnectionDocumentFile.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = { -1, -1 };

void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so that every service is stopped before exit.
void quitOnTerminationSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The first file replaces the start-up document; the others join the setlist after it.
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
    if (configurations.isEmpty())
        return;
    controller.setSetlist(configurations);
    controller.switchConfiguration(configurations.first().id);
    controller.syncInputEnginesWithDocument();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quitOnTerminationSignals(app);
    ConnectionController controller(true, true);
    openDocuments(controller, app.arguments().mid(1));
    std::printf("Wirloom listening: routing UDP %u, control UDP %u, HTTP 127.0.0.1:%u\n",
        unsigned { controller.routingPort() }, unsigned { controller.controlOSCPort() },
        unsigned { controller.httpPort() });
    std::fflush(stdout);
    const int status = app.exec();
    controller.stopAllServices();
    return status;
}
