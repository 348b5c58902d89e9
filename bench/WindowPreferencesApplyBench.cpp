// Measures how long the preferences' Apply holds the main thread, which also routes: the longest
// gap between two turns of the event loop while Apply restarts servers and their outcome comes
// back, for an HTTP port change, a routing port change and both with the control port. The
// servers run on ports the system picks. Prints the median and worst stall of each, in ms.
// Usage: bench_WindowPreferencesApplyBench [repetitions, 50 by default]
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"
#include "views/sheets/PreferencesView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTcpServer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
quint16 freePort()
{
    QTcpServer tcp;
    tcp.listen(QHostAddress::LocalHost, 0);
    return tcp.serverPort();
}

// The longest time between two turns of the event loop from `apply` until `settled` holds.
double longestStallMs(const std::function<void()> &apply, const std::function<bool()> &settled)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    apply();
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    turn();
    while (!settled() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        turn();
    }
    // A few more turns catch the outcome's own handling.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        turn();
    }
    return longest / 1e6;
}

void report(const char *name, std::vector<double> stalls)
{
    std::sort(stalls.begin(), stalls.end());
    std::printf(
        "%-34s median %7.3f ms   worst %7.3f ms\n", name, stalls[stalls.size() / 2], stalls.back());
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WIRLOOM_OSC_IN_PORT", "0");
    qputenv("WIRLOOM_API_PORT", "0");
    QApplication application(argc, argv);
    ApplicationLook::apply(application);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    AppModel model(ConnectionController::Options { true, false, 0 }, false);
    ConnectionController &controller = model.controller();
    PreferencesView view(model);
    view.show();
    QCoreApplication::processEvents();
    auto *routing = view.findChild<QLineEdit *>(QStringLiteral("routingPort"));
    auto *control = view.findChild<QLineEdit *>(QStringLiteral("controlPort"));
    auto *http = view.findChild<QLineEdit *>(QStringLiteral("httpPort"));

    std::vector<double> httpStalls;
    std::vector<double> routingStalls;
    std::vector<double> allStalls;
    for (int round = 0; round < repetitions; ++round) {
        view.showLivePorts();
        const quint16 newHTTP = freePort();
        http->setText(QString::number(newHTTP));
        httpStalls.push_back(longestStallMs(
            [&] { view.applyPorts(); }, [&] { return controller.httpPort() == newHTTP; }));

        view.showLivePorts();
        const quint16 newRouting = freePort();
        routing->setText(QString::number(newRouting));
        routingStalls.push_back(longestStallMs(
            [&] { view.applyPorts(); }, [&] { return controller.routingPort() == newRouting; }));

        view.showLivePorts();
        const quint16 ports[] = { freePort(), freePort(), freePort() };
        routing->setText(QString::number(ports[0]));
        control->setText(QString::number(ports[1]));
        http->setText(QString::number(ports[2]));
        allStalls.push_back(longestStallMs(
            [&] { view.applyPorts(); }, [&] { return controller.httpPort() == ports[2]; }));
    }
    std::printf("Apply's longest main-thread stall over %d rounds\n", repetitions);
    report("HTTP port only", httpStalls);
    report("routing port only", routingStalls);
    report("routing, control and HTTP ports", allStalls);
    return 0;
}
