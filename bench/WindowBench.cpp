// Measures the main window on a show of 500 routes, offscreen: what one document change costs the
// menus and the title (target under 5 ms), the whole window's reaction to an edit and to a flush
// of live values, and what a MIDI message's device update costs with the editor and with the
// energy-saver stage shown (without services every matched message also flushes its value to
// the document at once, as the first message of a new device changes the list). Prints the median,
// 99th percentile and worst time of each, in ms. Usage: bench_WindowBench [repetitions, 200 by
// default]
#include "BenchSupport.h"
#include "shell/AppModel.h"
#include "shell/WindowTitle.h"
#include "views/kit/ApplicationLook.h"
#include "views/window/AppMenuBar.h"
#include "views/window/MainWindow.h"

#include <QApplication>
#include <cstdlib>

using namespace BenchSupport;

namespace {
MIDIIncomingEvent controlChange(int number, int value)
{
    MIDIIncomingEvent event;
    event.deviceID = QStringLiteral("box-0");
    event.deviceName = QStringLiteral("box-0");
    event.kind = SourceKind::midiCC;
    event.channel = 1;
    event.number = number;
    event.value = value;
    return event;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ApplicationLook::apply(application);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    AppModel model(false, false);
    ConnectionController &controller = model.controller();
    controller.setDocument(showOf500Routes());
    controller.clearUndoHistory();
    MainWindow window(model, { [] {}, [] { return QuitChoice::discard; } });
    window.show();
    QCoreApplication::processEvents();
    const auto none = [](int) {};
    const auto relabel = [&](int round) {
        ConnectionDocument document = controller.document();
        document.routes[round % routeCount].label = QStringLiteral("edited %1").arg(round);
        controller.setDocument(document);
    };

    std::vector<Timing> timings;
    timings.push_back(measure(
        "menus after a change", repetitions, relabel, [&](int) { window.menus().refresh(); }));
    const auto rename = [&](int round) {
        ConnectionDocument document = controller.document();
        document.name = QStringLiteral("Show %1").arg(round);
        controller.setDocument(document);
    };
    timings.push_back(measure("title after a rename", repetitions, rename,
        [&](int) { window.setWindowTitle(WindowTitle::title(controller.document(), false)); }));
    timings.push_back(measure("edit, whole window", repetitions, none, relabel));
    timings.push_back(measure("live-value flush, whole window", repetitions, none, [&](int round) {
        ConnectionDocument working = controller.document();
        working.routes[round % 100].lastInputValue = round / 1000.0;
        controller.commitTelemetryUpdate(working, true);
    }));
    timings.push_back(measure("MIDI message, editor", repetitions, none,
        [&](int round) { controller.handleMIDIEvent(controlChange(round % 128, round % 127)); }));
    model.toggleEnergySaverMode();
    QCoreApplication::processEvents();
    timings.push_back(measure("MIDI message, energy saver", repetitions, none,
        [&](int round) { controller.handleMIDIEvent(controlChange(round % 128, round % 127)); }));
    std::printf("Main window on %d routes, %d repetitions each:\n", routeCount, repetitions);
    for (Timing &timing : timings)
        report(timing);
    return 0;
}
