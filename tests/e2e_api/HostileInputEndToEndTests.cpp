// Input that arrives whole or is refused, never acted on in part: OSC datagrams up to the UDP
// maximum on both OSC ports, a POST whose body is cut short, configuration files too large to
// be a show. Driven through the built program with sockets of the test's own and curl.
#include "APITestSupport.h"
#include "protocols/osc/OSCCodec.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

using namespace e2e;
using OSCCodec::Message;
using OSCCodec::Value;

namespace {
// The largest bundle case uses routes 1 to 30, one per element, so the show needs at least this
// many.
constexpr int routeCount = 30;

// Senders, the show and the expected results share these two helpers. Numbering starts at 1, so
// /in7 pairs with /out7.
QString inAddress(int route)
{
    return QStringLiteral("/in%1").arg(route);
}

QString outAddress(int route)
{
    return QStringLiteral("/out%1").arg(route);
}

// Routes /inN forwarding their arguments as they came to /outN on the sink.
ConnectionDocument forwardingShow(quint16 routingPort, quint16 sinkPort)
{
    QStringList sources;
    for (int route = 1; route <= routeCount; ++route)
        sources.append(inAddress(route));
    ConnectionDocument show = showDocument("Forward", routingPort, sinkPort, sources);
    // first() requires that every route already has a destination. Setting outMax to 1 makes the
    // output range equal to the input range.
    for (ConnectionRoute &route : show.routes) {
        ConnectionDestination &destination = route.destinations.first();
        destination.actionKind = RouteActionKind::oscForward;
        destination.outMax = 1;
    }
    return show;
}

QByteArray bigEndian(quint32 value)
{
    // Writes exactly four bytes, as OSC demands for sizes and integers: 40000 becomes 00 00 9C 40.
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray bundle(const QList<QByteArray> &elements)
{
    // The explicit length 16 is needed because the literal contains zero bytes. Eight bytes hold
    // the bundle tag, and the next eight hold the time tag 1, which OSC reads as "immediately".
    // Each element must then be preceded by its size.
    QByteArray bytes("#bundle\0\0\0\0\0\0\0\0\1", 16);
    for (const QByteArray &element : elements)
        bytes += bigEndian(quint32(element.size())) + element;
    return bytes;
}

struct DatagramCase {
    const char *label;
    QByteArray datagram;
    QList<Message> expected; // what the sink receives, by address
};

QList<DatagramCase> datagramCases()
{
    QList<DatagramCase> cases;
    // Expects the very arguments that were encoded, so a shortened string or a lost trailing
    // number makes the comparison fail.
    const auto single = [&](const char *label, int route, const QList<Value> &arguments) {
        cases.append({ label, OSCCodec::encode({ inAddress(route), arguments }),
            { { outAddress(route), arguments } } });
    };
    single("a string of 9,000 bytes", 1, { Value(QString(9000, u'L')) });
    // Close to the limit but still within it: 8 bytes of address, 4 of type tags and 65,004 of
    // terminated, padded text make 65,016.
    single("a string of 65,000 bytes", 2, { Value(QString(65000, u'M')) });
    QList<Value> floats;
    // Multiples of a quarter up to 749.75 are exact in a float, so they can be compared for
    // equality.
    for (int index = 0; index < 3000; ++index)
        floats.append(Value(float(index) * 0.25f));
    single("3,000 floats", 3, floats);
    QList<Value> integers;
    // Runs from -6000 to 5999, so negative values are covered too. With 12,004 bytes of type tags
    // and 48,000 of values, the datagram has 60,012 bytes.
    for (qint32 index = 0; index < 12000; ++index)
        integers.append(Value(index - 6000));
    single("12,000 integers", 4, integers);

    // The blob is not forwarded; the integer after it is found only if the blob came whole.
    QByteArray blob = OSCCodec::encode({ inAddress(5), {} }).chopped(4) + QByteArray(",bi\0", 4)
        + bigEndian(40000) + QByteArray(40000, 'B') + bigEndian(7);
    // The blob's 40,000 bytes are a multiple of four, so no padding stands between it and the
    // final integer.
    cases.append({ "a blob of 40,000 bytes, then an integer", blob,
        { { outAddress(5), { Value(qint32(7)) } } } });

    // Each element takes its own route, so no output address is expected twice. In the larger
    // bundle an element is 2,096 bytes plus a 4-byte size; thirty of them and the 16-byte header
    // make 63,016.
    for (const auto &[label, elementCount, textBytes] :
        { std::tuple { "a bundle of 16 KB", 16, 990 },
            std::tuple { "a bundle of 63 KB", 30, 2080 } }) {
        QList<QByteArray> elements;
        QList<Message> expected;
        for (int route = 1; route <= elementCount; ++route) {
            // The letters repeat after 26 routes, so routes 1 and 27 both use "b"; the appended
            // number keeps their texts different.
            const Value text(QString(textBytes, QChar(u'a' + route % 26)) + QString::number(route));
            elements.append(OSCCodec::encode({ inAddress(route), { text } }));
            expected.append({ outAddress(route), { text } });
        }
        cases.append({ label, bundle(elements), expected });
    }
    return cases;
}

// GoogleTest builds a new fixture for each test, so each starts with its own program, ports and
// route count.
struct HostileInput : testing::Test {
    void SetUp() override
    {
        if (const QString missing = missingProgram({ "curl" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        // The sink is bound before the program starts, so its port is held by the time anything is
        // forwarded to it.
        ASSERT_TRUE(sink.bind(QHostAddress::LocalHost, sinkPort));
        // Asks for room for many large datagrams, since UDP drops what does not fit while the test
        // is not reading. The system may grant less.
        sink.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
        ASSERT_TRUE(startOn(wirloom, { forwardingShow(routingPort, sinkPort) }));
        ASSERT_EQ(wirloom.routingPort, routingPort);
    }

    QJsonObject state() { return curl(wirloom.httpPort, "GET", "/v1/state").json(); }
    HTTPAnswer postConfigPath(const QString &path)
    {
        // Building the body as a JSON document escapes quotes and backslashes in the path.
        return curl(wirloom.httpPort, "POST", "/v1/config",
            QJsonDocument(QJsonObject { { "path", path } }).toJson(QJsonDocument::Compact));
    }

    quint16 routingPort = freeUdpPort();
    quint16 sinkPort = freeUdpPort();
    QUdpSocket sink;
    RunningWirloom wirloom;
};

// The sizes of what arrived, to tell a cut message from a missing one.
std::string describe(const QHash<QString, Message> &received)
{
    std::string text;
    for (const Message &message : received) {
        text += message.address.toStdString() + " with " + std::to_string(message.arguments.size())
            + " arguments";
        // first() may not be called on an empty list, so a message without arguments is reported
        // by its count alone.
        if (!message.arguments.isEmpty())
            text += ", the first " + std::to_string(message.arguments.first().stringValue().size())
                + " characters";
        text += "; ";
    }
    return text;
}
} // namespace

TEST_F(HostileInput, DatagramsUpToTheUDPMaximumRouteWholeOnBothPorts)
{
    QUdpSocket sender;
    // The control port is held to the same results: routes must also receive what arrives there.
    for (const quint16 port : { wirloom.routingPort, wirloom.controlPort }) {
        for (const DatagramCase &testCase : datagramCases()) {
            SCOPED_TRACE(testCase.label
                + std::string(port == routingPort ? " (routing port)" : " (control port)"));
            // 65,535 bytes less the 20-byte IPv4 header and the 8-byte UDP header.
            ASSERT_LE(testCase.datagram.size(), 65507);
            ASSERT_EQ(sender.writeDatagram(testCase.datagram, QHostAddress::LocalHost, port),
                testCase.datagram.size());
            QHash<QString, Message> received;
            // Drains the sink at every poll and keeps what earlier polls found, so a bundle's
            // messages may arrive in any order and in several datagrams. A later message for the
            // same address replaces the earlier one.
            const auto allArrived = [&] {
                while (sink.hasPendingDatagrams()) {
                    for (const Message &message : OSCCodec::decode(sink.receiveDatagram().data()))
                        received.insert(message.address, message);
                }
                for (const Message &expected : testCase.expected) {
                    // An address not yet received yields a default message, which differs from the
                    // expected one and keeps the wait going.
                    if (received.value(expected.address) != expected)
                        return false;
                }
                return true;
            };
            EXPECT_TRUE(waitUntil(allArrived, 5000)) << "received: " << describe(received);
        }
    }
}

// The request would create a route if it ran; cut short and half-closed, it is closed
// unanswered and changes nothing. Sent whole afterwards, it creates the route.
TEST_F(HostileInput, APOSTCutShortRunsNothing)
{
    // These 34 bytes are complete JSON although the header promises 400. A server acting on what
    // it has would therefore succeed and change the route count.
    const QByteArray body = R"({"address":"/cut/size","number":3})";
    const int before = state().value("routeCount").toInt();

    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    // Keeps recv from blocking for ever: after ten seconds it fails with an error other than
    // ECONNRESET, and the test fails.
    timeval timeout { 10, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(wirloom.httpPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QByteArray request = "POST /v1/routes HTTP/1.1\r\nHost: 127.0.0.1:"
        + QByteArray::number(wirloom.httpPort) + "\r\nContent-Length: 400\r\n\r\n" + body;
    // MSG_NOSIGNAL turns a connection closed early into an error return instead of a SIGPIPE that
    // would end the test program.
    ASSERT_EQ(
        ::send(socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ::shutdown(socket, SHUT_WR);
    char answer[512];
    const ssize_t answered = ::recv(socket, answer, sizeof answer, 0);
    // errno is read before close, which could overwrite it. A reset counts as closed, because
    // closing a socket with unread input can send one.
    const bool reset = answered < 0 && errno == ECONNRESET;
    ::close(socket);
    EXPECT_TRUE(answered == 0 || reset) << "answered a request it never received whole, or kept "
                                           "the connection open";

    EXPECT_EQ(state().value("routeCount").toInt(), before);
    // Shows that the body itself is acceptable; otherwise the unchanged count could merely mean
    // that the server rejects it.
    const HTTPAnswer whole = curl(wirloom.httpPort, "POST", "/v1/routes", body);
    EXPECT_EQ(whole.status, 200) << whole.body.constData();
    EXPECT_EQ(state().value("routeCount").toInt(), before + 1);
}

// A file that states no size and reads on for ever, and a sparse one just over the size limit,
// are refused with the usual failure; a show of 20,000 routes is far below the limit and loads.
TEST_F(HostileInput, ConfigurationFilesBeyondTheSizeLimitAreRefused)
{
    QFile sparse(wirloom.folder() + QStringLiteral("/sparse.wirloom"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // One byte over 256 MB. Growing the file without writing to it leaves a hole, which takes up
    // almost no disk space where the file system supports it.
    ASSERT_TRUE(sparse.resize(256 * 1024 * 1024 + 1));
    sparse.close();
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        { QStringLiteral("/proc/self/pagemap"),
            QStringLiteral("the file reads on far past its stated size.") },
        { sparse.fileName(), QStringLiteral("the file is larger than 256 MB.") },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.path.toStdString());
        const HTTPAnswer refused = postConfigPath(testCase.path);
        EXPECT_EQ(refused.status, 400);
        // The two-argument arg() fills both places of %1 with the path in a single pass, so a
        // percent sign in the path is not substituted again.
        EXPECT_EQ(refused.json().value("error").toString(),
            QStringLiteral("failed to load %1: Cannot read “%1”: %2")
                .arg(testCase.path, testCase.reason));
    }
    // Neither refused file was added beside the show the program started with.
    EXPECT_EQ(state().value("configurationCount"), 1);

    ConnectionDocument large
        = showDocument("Large", 0, sinkPort, QStringList(20000, QStringLiteral("/large")));
    const HTTPAnswer loaded = postConfigPath(
        wirloom.writeFile(QStringLiteral("large.wirloom"), large.toJsonText().value()));
    // Compares the whole object, so a dropped route or an additional field would fail.
    EXPECT_EQ(loaded.json(),
        (QJsonObject { { "ok", true }, { "activeConfiguration", "Large" }, { "routes", 20000 } }));
}
