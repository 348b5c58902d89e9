// The three processes of the route benchmark, one per mode:
//   generate: sends OSC load to the routes ("/r/<route>"), each message stamped with its send time;
//   sink:     receives what comes out and reports latency, counts and each route's last value;
//   relay:    a bare UDP relay, the baseline that Wirloom is compared with.
// route-benchmark.py runs them around a Wirloom process; each prints one JSON object.
#include "protocols/osc/OSCCodec.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
// The monotonic clock is common to all processes on the machine and does not jump when the wall
// time is set. This lets the sink subtract a stamp made by the generator.
qint64 nowNs()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64 { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

// The deadline is absolute, so a wait interrupted by a signal resumes without drifting. A deadline
// already past returns at once, which lets a late sender catch up.
void sleepUntil(qint64 deadlineNs)
{
    timespec time { static_cast<time_t>(deadlineNs / 1'000'000'000),
        static_cast<long>(deadlineNs % 1'000'000'000) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) == EINTR) { }
}

// Pairs start at index 2, after the program and the mode. Names keep their dashes, the last of a
// repeated name wins, and a name without a value is dropped.
std::map<std::string, std::string> options(int argc, char **argv)
{
    std::map<std::string, std::string> result;
    for (int index = 2; index + 1 < argc; index += 2)
        result[argv[index]] = argv[index + 1];
    return result;
}

// The fallback applies only when the option is missing; text that is not a number reads as 0.
long long number(
    const std::map<std::string, std::string> &options, const char *key, long long fallback)
{
    const auto it = options.find(key);
    return it == options.end() ? fallback : std::atoll(it->second.c_str());
}

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Asks for a large receive buffer before binding, so that bursts can queue in the kernel while the
// process is busy; the system may grant less. If the port is taken, the whole process ends with
// status 1.
int boundSocket(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 8 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address = loopback(port);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return fd;
}

// One object per line, flushed at once: on a pipe the output is block-buffered, and the reading
// process waits for whole lines.
void print(const QJsonObject &object)
{
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Each message: the sequence number within its route, the route, and the send time.
QByteArray stampedMessage(int route, int sequence)
{
    // A float holds whole numbers exactly up to 16,777,216, enough for the sequence. The time in
    // nanoseconds fits neither a float nor a 32-bit integer, so it travels as text. It is stamped
    // before encoding, so encoding and sending count towards the latency.
    const OSCCodec::Message message { QStringLiteral("/r/%1").arg(route),
        { OSCCodec::Value(static_cast<float>(sequence)),
            OSCCodec::Value(static_cast<qint32>(route)),
            OSCCodec::Value(QString::number(nowNs())) } };
    return OSCCodec::encode(message);
}

// Sends `rate` messages a second to each of `routes` routes for `duration` ms, or, with a burst,
// `burst` messages to route 0 as fast as the socket takes them.
int generate(const std::map<std::string, std::string> &options)
{
    const int port = static_cast<int>(number(options, "--port", 0));
    const int routes = static_cast<int>(number(options, "--routes", 1));
    const long long rate = number(options, "--rate", 100);
    const long long durationMs = number(options, "--duration-ms", 2000);
    const long long burst = number(options, "--burst", 0);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in target = loopback(port);
    // Full buffers are retried at once until the socket takes the message; any other error gives
    // that message up.
    auto send = [&](const QByteArray &bytes) {
        while (sendto(fd, bytes.constData(), bytes.size(), 0,
                   reinterpret_cast<const sockaddr *>(&target), sizeof target)
            < 0) {
            if (errno != ENOBUFS && errno != EAGAIN)
                break;
        }
    };
    long long sent = 0;
    const qint64 start = nowNs();
    if (burst > 0) {
        for (int sequence = 1; sequence <= burst; ++sequence, ++sent)
            send(stampedMessage(0, sequence));
    } else {
        // A tick of one millisecond; each tick sends every route's messages that are due.
        const long long total = rate * durationMs / 1000;
        std::vector<int> sequence(routes, 0);
        for (long long tick = 0; tick < durationMs; ++tick) {
            // Each deadline is counted from the start, not from the previous tick, so small delays
            // do not add up.
            sleepUntil(start + tick * 1'000'000);
            // How many messages each route should have sent by the end of this tick. At 240 a
            // second for 5000 ms the total is 1200: tick 0 gives 1200 / 5000 = 0, tick 4 gives
            // 6000 / 5000 = 1, and the last tick exactly 1200. Since this is a running total,
            // rounding never accumulates.
            const long long due = (tick + 1) * total / durationMs;
            for (int route = 0; route < routes; ++route) {
                // A loop, since above 1000 a second several messages fall due in one tick: 3 at a
                // rate of 3000.
                while (sequence[route] < due) {
                    send(stampedMessage(route, ++sequence[route]));
                    ++sent;
                }
            }
        }
    }
    print({ { "sent", sent }, { "seconds", (nowNs() - start) / 1e9 } });
    return 0;
}

// Expects ascending order and picks the nearest actual sample. With 5 values, a share of 0.5 gives
// 0.5 * 4 + 0.5 = 2.5, so index 2, the middle one. The result goes from nanoseconds to
// microseconds.
double percentile(std::vector<qint64> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<size_t>(
        std::min<double>(sorted.size() - 1, share * (sorted.size() - 1) + 0.5));
    return sorted[index] / 1000.0;
}

// Receives until nothing has arrived for `--idle-ms`; latencies in microseconds.
int sink(const std::map<std::string, std::string> &options)
{
    const int fd = boundSocket(static_cast<int>(number(options, "--port", 0)));
    const int idleMs = static_cast<int>(number(options, "--idle-ms", 1500));
    // Printed only after the socket is bound, so a parent that waits for this line can start the
    // load without losing its beginning.
    std::printf("{\"ready\":true}\n");
    std::fflush(stdout);
    std::vector<qint64> latencies;
    std::map<int, long long> counts;
    std::map<int, int> lastSequence;
    // First and last arrival per route, from which its rate is worked out.
    std::map<int, std::pair<qint64, qint64>> span;
    qint64 firstArrival = 0;
    qint64 lastArrival = 0;
    char buffer[9000];
    pollfd poller { fd, POLLIN, 0 };
    // Up to 60 s for the first datagram, as the load may start late; from then on a silence of
    // idleMs ends the loop.
    while (poll(&poller, 1, firstArrival == 0 ? 60000 : idleMs) > 0) {
        const ssize_t size = recv(fd, buffer, sizeof buffer, 0);
        // Taken before decoding, so that the sink's own work does not add to the latency.
        const qint64 arrival = nowNs();
        if (size <= 0)
            continue;
        // One datagram may decode to several messages; they share its arrival time.
        for (const OSCCodec::Message &message : OSCCodec::decode(QByteArrayView(buffer, size))) {
            // Only messages with all three stamps can be measured.
            if (message.arguments.size() < 3)
                continue;
            // Read as a double, whichever numeric type arrives; a value that is not a number is
            // counted under route -1.
            const int route = static_cast<int>(message.arguments.at(1).doubleValue().value_or(-1));
            const int sequence
                = static_cast<int>(message.arguments.at(0).doubleValue().value_or(0));
            latencies.push_back(arrival - message.arguments.at(2).stringValue().toLongLong());
            ++counts[route];
            // The latest to arrive, not the highest, so a reordered message would show here.
            lastSequence[route] = sequence;
            auto &window = span[route];
            window.first = window.first == 0 ? arrival : window.first;
            window.second = arrival;
        }
        firstArrival = firstArrival == 0 ? arrival : firstArrival;
        lastArrival = arrival;
    }
    // percentile() and the maximum below rely on this order.
    std::sort(latencies.begin(), latencies.end());
    QJsonObject routes;
    for (const auto &[route, count] : counts) {
        const double seconds = (span[route].second - span[route].first) / 1e9;
        // Messages are counted as intervals: 241 in one second are 240 a second. A single message
        // spans no time and gets a rate of 0.
        routes.insert(QString::number(route),
            QJsonObject { { "count", count }, { "last", lastSequence[route] },
                { "ratePerSecond", seconds > 0 ? (count - 1) / seconds : 0.0 } });
    }
    print({ { "received", static_cast<qint64>(latencies.size()) },
        { "p50", percentile(latencies, 0.5) }, { "p99", percentile(latencies, 0.99) },
        { "p999", percentile(latencies, 0.999) },
        { "max", latencies.empty() ? 0.0 : latencies.back() / 1000.0 },
        { "firstArrivalNs", firstArrival }, { "lastArrivalNs", lastArrival },
        { "routes", routes } });
    return 0;
}

// Forwards every datagram unchanged to each of the `--to` ports (comma-separated).
int relay(const std::map<std::string, std::string> &options)
{
    const int fd = boundSocket(static_cast<int>(number(options, "--port", 0)));
    std::vector<sockaddr_in> targets;
    const std::string list = options.count("--to") ? options.at("--to") : "";
    // For "9001,9002" the first comma is at 4 and the next search starts at 5. Finding no further
    // comma, it takes the rest up to the end, and begin then lies past the end. An empty list
    // leaves no targets.
    for (size_t begin = 0; begin < list.size();) {
        const size_t end = std::min(list.find(',', begin), list.size());
        targets.push_back(loopback(std::atoi(list.substr(begin, end - begin).c_str())));
        begin = end + 1;
    }
    std::printf("{\"ready\":true}\n");
    std::fflush(stdout);
    char buffer[9000];
    // Has no idle limit, unlike the sink, so whoever starts the relay must also stop it.
    for (;;) {
        const ssize_t size = recv(fd, buffer, sizeof buffer, 0);
        if (size < 0 && errno != EINTR)
            return 1;
        for (const sockaddr_in &target : targets)
            sendto(fd, buffer, size, 0, reinterpret_cast<const sockaddr *>(&target), sizeof target);
    }
}
} // namespace

// A missing or unknown mode prints the usage and returns 2, distinct from the 1 of a failed
// socket.
int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto parsed = options(argc, argv);
    if (mode == "generate")
        return generate(parsed);
    if (mode == "sink")
        return sink(parsed);
    if (mode == "relay")
        return relay(parsed);
    std::fprintf(stderr, "usage: %s generate|sink|relay [--option value]...\n", argv[0]);
    return 2;
}
