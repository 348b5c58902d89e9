// Measures off-screen snapshots. Only the drawing holds the main thread; the API encodes the PNG
// on a thread of its own. Reports the drawing and the encoding of one picture of the main window
// ("routes") with the simulated rig and with a show of 500 routes, and of the about, inputs and
// energy-saver views; then the latency of routed OSC messages (200 a second through one 240 Hz
// route, all on 127.0.0.1) without snapshots, and while pictures of "routes" are asked of the
// controller twice a second as the HTTP server hands them over (queued, kept content painted in
// steps, encoded off the main thread), with the time each of those requests held the main thread
// before its steps. The API's pictures are also timed alone: all their steps and each step.
// Usage: bench_WindowSnapshotBench [pictures per view, 50 by default] [seconds per phase, 10]
#include "BenchSupport.h"
#include "app/SnapshotRenderer.h"
#include "protocols/osc/OSCCodec.h"
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace BenchSupport;
using Clock = std::chrono::steady_clock;

namespace {
void measureRenders(
    AppModel &model, const char *label, int repetitions, std::initializer_list<const char *> views)
{
    for (const char *view : views) {
        const QByteArray drawName = QByteArray(label) + " \"" + view + "\" draw";
        const QByteArray encodeName = QByteArray(label) + " \"" + view + "\" encode";
        std::optional<DrawnPicture> picture;
        Timing drawing = measure(
            drawName.constData(), repetitions, [](int) {},
            [&](int) { picture = SnapshotRenderer::render(model, SnapshotRequest { view }); });
        Timing encoding = measure(
            encodeName.constData(), repetitions, [](int) {}, [&](int) { picture->encode(); });
        report(drawing);
        report(encoding);
    }
}

// The API's picture of the window: its content kept from one picture to the next (built before
// the first) and painted in steps, each of which holds the main thread on its own.
void measureKeptWindow(AppModel &model, const char *label, int repetitions)
{
    SnapshotRequest request;
    request.keepsWindow = true;
    SnapshotRenderer::keepWindow(model);
    const QByteArray allName = QByteArray(label) + " kept \"routes\" steps in all";
    const QByteArray stepName = QByteArray(label) + " kept \"routes\" one step";
    Timing steps { stepName.constData(), {} };
    // The event loop runs between two pictures, as it does in the application.
    Timing all = measure(
        allName.constData(), repetitions, [](int) { QCoreApplication::processEvents(); },
        [&](int) {
            std::optional<DrawnPicture> picture = SnapshotRenderer::render(model, request);
            bool more = true;
            while (more) {
                const auto start = Clock::now();
                more = picture->drawStep();
                steps.milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    report(all);
    report(steps);
}

int udpSocket(quint16 port, sockaddr_in &address)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return socket;
}

// A sink on 127.0.0.1 that reads each routed value back as the number the sender gave it.
class LatencyProbe {
public:
    LatencyProbe()
    {
        sockaddr_in address;
        m_sink = udpSocket(0, address);
        ::bind(m_sink, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_sink, reinterpret_cast<sockaddr *>(&address), &length);
        m_sinkPort = ntohs(address.sin_port);
        timeval timeout { 0, 200000 };
        ::setsockopt(m_sink, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~LatencyProbe() { ::close(m_sink); }
    quint16 sinkPort() const { return m_sinkPort; }

    // Sends `count` messages 5 ms apart to the routing port and times each one's return.
    Timing run(const char *name, quint16 routingPort, int count)
    {
        m_sent.assign(std::size_t(count), Clock::time_point {});
        std::vector<double> latencies;
        std::atomic<bool> sending { true };
        std::thread receiver([&] {
            char buffer[1024];
            while (true) {
                const ssize_t size = ::recv(m_sink, buffer, sizeof buffer, 0);
                if (size <= 0) {
                    if (!sending)
                        return;
                    continue;
                }
                const auto now = Clock::now();
                for (const OSCCodec::Message &message :
                    OSCCodec::decode(QByteArrayView(buffer, size))) {
                    const std::optional<double> value = message.arguments.value(0).doubleValue();
                    const long sequence = value ? std::lround(*value) : -1;
                    std::lock_guard lock(m_mutex);
                    if (sequence >= 0 && sequence < count)
                        latencies.push_back(std::chrono::duration<double, std::milli>(
                            now - m_sent[std::size_t(sequence)])
                                                .count());
                }
            }
        });
        std::thread sender([&] {
            sockaddr_in routing;
            const int socket = udpSocket(routingPort, routing);
            auto next = Clock::now();
            for (int sequence = 0; sequence < count; ++sequence) {
                std::this_thread::sleep_until(next);
                const QByteArray packet = OSCCodec::encode(
                    { QStringLiteral("/in"), { OSCCodec::Value(qint32(sequence)) } });
                {
                    std::lock_guard lock(m_mutex);
                    m_sent[std::size_t(sequence)] = Clock::now();
                }
                ::sendto(socket, packet.constData(), std::size_t(packet.size()), 0,
                    reinterpret_cast<sockaddr *>(&routing), sizeof routing);
                next += std::chrono::milliseconds(5);
            }
            ::close(socket);
            sending = false;
        });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!sending)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
        sender.join();
        receiver.join();
        std::printf("%s: %zu of %d messages routed\n", name, latencies.size(), count);
        return { name, latencies };
    }

private:
    int m_sink = -1;
    quint16 m_sinkPort = 0;
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_sent;
};

// One 240 Hz route from "/in" to the probe's "/out" that passes the number through unchanged.
ConnectionDocument passThrough(quint16 routingPort, quint16 sinkPort)
{
    ConnectionDocument document;
    document.name = QStringLiteral("Latency");
    document.oscInputPort = routingPort;
    OSCTarget target;
    target.index = 1;
    target.name = QStringLiteral("Probe");
    target.host = QStringLiteral("127.0.0.1");
    target.port = sinkPort;
    document.targets = { target };
    ConnectionRoute route;
    route.source
        = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, QStringLiteral("/in"));
    route.sendRateHz = SendFrequencyHz::hz240;
    ConnectionDestination destination;
    destination.targetID = target.id;
    destination.address = QStringLiteral("/out");
    destination.inMax = destination.outMax = 1e6;
    route.destinations = { destination };
    document.routes = { route };
    return document;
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
    AppModel::setSnapshotRenderer(SnapshotRenderer::render);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    std::printf("One picture, %d each:\n", repetitions);
    {
        AppModel rig(false, false);
        rig.loadSimulatedRig();
        measureRenders(rig, "rig", repetitions, { "routes", "about", "inputs", "eco" });
        measureKeptWindow(rig, "rig", repetitions);
        AppModel show(false, false);
        show.controller().setDocument(showOf500Routes());
        measureRenders(show, "500 routes", repetitions, { "routes" });
        measureKeptWindow(show, "500 routes", repetitions);
    }

    LatencyProbe probe;
    AppModel model(ConnectionController::Options { true, false, 0 }, false);
    ConnectionController &controller = model.controller();
    const quint16 routingPort = controller.routingPort();
    controller.setDocument(passThrough(routingPort, probe.sinkPort()));
    // As the window's run does while it starts.
    SnapshotRenderer::keepWindow(model);
    const int count = seconds * 200;
    std::vector<Timing> timings;
    timings.push_back(probe.run("routing latency, no pictures", routingPort, count));
    HTTPRequest pictureRequest;
    pictureRequest.method = QStringLiteral("GET");
    pictureRequest.path = QStringLiteral("/v1/snapshot.png");
    Timing held { "main thread held per API picture, apart from its steps", {} };
    // Static: an answer may still come from the encoder while the model goes.
    static std::atomic<int> answered { 0 };
    // The drawing, timed where the queue runs it on the main thread.
    controller.setSnapshotRenderer([&](const QString &view) {
        const auto start = Clock::now();
        std::optional<DrawnPicture> picture = model.renderSnapshotForAPI(view);
        held.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return picture;
    });
    QTimer pictures;
    QObject::connect(&pictures, &QTimer::timeout, &model, [&] {
        controller.answerHTTPRequest(pictureRequest, [](const HTTPResponse &response) {
            if (response.status == 200)
                ++answered;
        });
    });
    pictures.start(500);
    timings.push_back(probe.run("routing latency, 2 API pictures/s", routingPort, count));
    pictures.stop();
    for (Timing &timing : timings)
        report(timing);
    std::printf("%d of %zu API pictures answered\n", answered.load(), held.milliseconds.size());
    report(held);
    controller.stopAllServices();
    return 0;
}
