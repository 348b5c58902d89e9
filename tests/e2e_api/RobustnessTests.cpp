// Garbage from the network must neither crash, freeze nor change the running system: ten
// thousand random or truncated HTTP requests and ten thousand random or truncated OSC packets,
// after which Wirloom still answers with the very same state.
#include "APITestSupport.h"
#include "protocols/osc/OSCCodec.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>
#include <arpa/inet.h>
#include <atomic>
#include <bit>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr int requestCount = 10000;
constexpr int packetCount = 10000;
constexpr int clientThreads = 8;

// Sends the bytes, closes the sending side and reads until the server closes. False when the
// server neither answered nor closed within the time-out.
bool exchange(quint16 port, const QByteArray &bytes)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return false;
    timeval timeout { 5, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool finished = false;
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t written
                = ::send(socket, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += written;
        }
        ::shutdown(socket, SHUT_WR);
        char buffer[4096];
        ssize_t received = 0;
        while ((received = ::recv(socket, buffer, sizeof buffer, 0)) > 0) { }
        finished = received == 0 || errno == ECONNRESET || errno == EPIPE;
    }
    ::close(socket);
    return finished;
}

QByteArray randomBytes(std::mt19937 &random, int maximum)
{
    QByteArray bytes(std::uniform_int_distribution(0, maximum)(random), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

QByteArray request(const QByteArray &method, const QByteArray &path, const QByteArray &body)
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Requests that would change the show if they arrived whole; each body ends at its closing
// brace, so that any cut leaves text that is not JSON.
const QList<QByteArray> &changingRequests()
{
    static const QList<QByteArray> requests {
        request("POST", "/v1/preset", R"({"preset":"2"})"),
        request("POST", "/v1/config", R"({"config":"Encore"})"),
        request("POST", "/v1/routes", R"({"address":"/x"})"),
        request("POST", "/v1/trigger", R"({"route":"memo1","value":1})"),
        request("POST", "/v1/devices", R"({"from_device":"*","to_device":"x"})"),
    };
    return requests;
}

QByteArray randomRequest(std::mt19937 &random)
{
    static const QList<QByteArray> methods { "GET", "POST", "PUT", "OPTIONS", "get", "\x01" };
    // Not the snapshot: each one draws a whole window on the main thread, so thousands of them
    // queue for minutes; its own tests send it concurrent requests.
    static const QList<QByteArray> paths { "/", "/v1/state", "/v1/presets", "/v1/preset",
        "/v1/config", "/v1/routes", "/v1/trigger", "/v1/oscquery?q=%ZZ", "/v1/devices", "/v1/help",
        "/v1/%00", "//v1/state", "/?HOST_INFO" };
    auto pick = [&](const auto &list) { return list.at(random() % list.size()); };
    switch (random() % 4) {
    case 0:
        return randomBytes(random, 600);
    case 1: {
        const QByteArray whole = pick(changingRequests());
        return whole.left(std::uniform_int_distribution<qsizetype>(0, whole.size() - 1)(random));
    }
    case 2:
        return request(pick(methods), pick(paths), randomBytes(random, 300));
    default:
        return "GET " + pick(paths) + " HTTP/1.1\r\n" + randomBytes(random, 200) + "\r\n\r\n";
    }
}

QByteArray randomPacket(std::mt19937 &random)
{
    if (random() % 2 == 0) {
        QByteArray bytes = randomBytes(random, 200);
        if (random() % 2 == 0)
            bytes.prepend(random() % 2 ? QByteArray("#bundle\0", 8) : QByteArray("/"));
        return bytes;
    }
    // A message no command, trigger or route listens to, cut anywhere.
    OSCCodec::Message message { QStringLiteral("/robust/nothing/%1").arg(random() % 1000), {} };
    for (unsigned count = random() % 4; count > 0; --count) {
        switch (random() % 3) {
        case 0:
            message.arguments.append(OSCCodec::Value(static_cast<qint32>(random())));
            break;
        case 1:
            message.arguments.append(
                OSCCodec::Value(std::bit_cast<float>(static_cast<quint32>(random()))));
            break;
        default:
            message.arguments.append(OSCCodec::Value(QStringLiteral("text")));
        }
    }
    const QByteArray whole = OSCCodec::encode(message);
    return whole.left(std::uniform_int_distribution<qsizetype>(0, whole.size())(random));
}

struct Robustness : testing::Test {
    void SetUp() override
    {
        if (const QString missing = missingProgram({ "curl", "oscsend" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        ConnectionDocument show = showDocument("Show", freeUdpPort(), freeUdpPort(), { "/in" });
        ConnectionSnapshot preset;
        preset.name = QStringLiteral("Nuit");
        show.snapshots = { preset, preset };
        show.snapshots[1].id = QUuid::createUuid();
        show.snapshots[1].name = QStringLiteral("Jour");
        ASSERT_TRUE(startOn(wirloom, { show, showDocument("Encore", 0, 0, {}) }));
    }
    // Everything the API reports of the show. Targets and OSCQuery servers are left out of the
    // state: any OSCQuery server announced on this machine meanwhile is discovered and added.
    QByteArray snapshot()
    {
        QJsonObject state = QJsonDocument::fromJson(
            curl(wirloom.httpPort, QStringLiteral("GET"), "/v1/state").body)
                                .object();
        state.remove(QStringLiteral("targetCount"));
        state.remove(QStringLiteral("oscQueryServerCount"));
        QByteArray all = QJsonDocument(state).toJson(QJsonDocument::Compact) + '\n';
        for (const char *path : { "/v1/presets", "/v1/routes", "/v1/devices" })
            all += curl(wirloom.httpPort, QStringLiteral("GET"), path).body + '\n';
        return all;
    }

    RunningWirloom wirloom;
};
} // namespace

TEST_F(Robustness, RandomAndTruncatedHTTPRequests)
{
    const QByteArray before = snapshot();
    std::atomic<int> unfinished = 0;
    std::vector<std::thread> clients;
    for (int thread = 0; thread < clientThreads; ++thread) {
        clients.emplace_back([&, thread] {
            std::mt19937 random(1000 + thread);
            for (int index = thread; index < requestCount; index += clientThreads) {
                if (!exchange(wirloom.httpPort, randomRequest(random)))
                    ++unfinished;
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(unfinished, 0) << "requests neither answered nor closed";
    ASSERT_TRUE(wirloom.isRunning());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Robustness, RandomAndTruncatedOSCPackets)
{
    const QByteArray before = snapshot();
    QUdpSocket sender;
    std::mt19937 random(7);
    for (int index = 0; index < packetCount; ++index) {
        const quint16 port = index % 2 ? wirloom.controlPort : wirloom.routingPort;
        sender.writeDatagram(randomPacket(random), QHostAddress::LocalHost, port);
        if (index % 500 == 0)
            QThread::msleep(2); // lets the receivers drain; loss would only weaken the test
    }
    // Each port handles its packets in order: once a command sent after the flood has taken
    // effect, the flood has been read.
    for (const auto &[port, learning] :
        { std::pair { wirloom.routingPort, true }, std::pair { wirloom.controlPort, false } }) {
        ASSERT_TRUE(waitUntil([&] {
            oscsend(port, { "/wirloom/learn", "i", learning ? "1" : "0" });
            const QByteArray state
                = curl(wirloom.httpPort, QStringLiteral("GET"), "/v1/state").body;
            return QJsonDocument::fromJson(state).object().value("isLearning") == learning;
        }));
    }
    ASSERT_TRUE(wirloom.isRunning());
    EXPECT_EQ(snapshot(), before);
}
