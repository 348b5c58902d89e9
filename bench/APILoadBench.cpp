// Load on the HTTP API: GET requests at a steady rate, each on its own connection, as the command
// line and the MCP proxy make them. Prints one JSON object with the latency percentiles (ms) and
// the requests that failed or did not answer 200. api-load-benchmark.py runs it beside the route
// benchmark's load.
//   bench_APILoadBench --port P [--path /v1/state] [--rate 200] [--duration-ms 5000]
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
qint64 nowNs()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64 { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

void sleepUntil(qint64 deadlineNs)
{
    timespec time { static_cast<time_t>(deadlineNs / 1'000'000'000),
        static_cast<long>(deadlineNs % 1'000'000'000) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) == EINTR) { }
}

// The status of one GET, or 0 when the connection failed or timed out.
int get(int port, const std::string &path)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout { 2, 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const std::string request
            = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        std::string answer;
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[4096];
            ssize_t size = 0;
            while ((size = recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, size);
            if (size == 0 && answer.rfind("HTTP/1.1 ", 0) == 0)
                status = std::atoi(answer.c_str() + 9);
        }
    }
    close(fd);
    return status;
}

double percentile(const std::vector<qint64> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<size_t>(
        std::min<double>(sorted.size() - 1, share * (sorted.size() - 1) + 0.5));
    return sorted[index] / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    std::map<std::string, std::string> options;
    for (int index = 1; index + 1 < argc; index += 2)
        options[argv[index]] = argv[index + 1];
    auto number = [&](const char *key, long long fallback) {
        const auto it = options.find(key);
        return it == options.end() ? fallback : std::atoll(it->second.c_str());
    };
    const int port = static_cast<int>(number("--port", 0));
    if (port == 0) {
        std::fprintf(
            stderr, "usage: %s --port P [--path P] [--rate N] [--duration-ms N]\n", argv[0]);
        return 2;
    }
    const std::string path = options.count("--path") ? options["--path"] : "/v1/state";
    const long long rate = number("--rate", 200);
    const long long total = rate * number("--duration-ms", 5000) / 1000;

    std::vector<qint64> latencies;
    long long failures = 0;
    const qint64 start = nowNs();
    // Open loop: each request has its due time; a slow answer delays the next, never skips it.
    for (long long request = 0; request < total; ++request) {
        sleepUntil(start + request * 1'000'000'000 / rate);
        const qint64 sent = nowNs();
        if (get(port, path) != 200)
            ++failures;
        latencies.push_back(nowNs() - sent);
    }
    std::sort(latencies.begin(), latencies.end());
    const QJsonObject result { { "requests", static_cast<qint64>(latencies.size()) },
        { "failures", failures }, { "seconds", (nowNs() - start) / 1e9 },
        { "p50Ms", percentile(latencies, 0.5) }, { "p99Ms", percentile(latencies, 0.99) },
        { "maxMs", latencies.empty() ? 0.0 : latencies.back() / 1e6 } };
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
