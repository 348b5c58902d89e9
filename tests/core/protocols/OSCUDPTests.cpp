#include "LocalPorts.h"
#include "ProtocolTestSupport.h"
#include "protocols/osc/OSCFastSender.h"
#include "protocols/osc/OSCUDPServer.h"
#include "protocols/osc/UrgentReads.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ProtocolTest;
using OSCCodec::Message;
using OSCCodec::Value;

namespace {

// Collects what a receiver delivers on the test's thread, while the test runs its event loop.
class Inbox {
public:
    OSCUDPServer::Handler handler()
    {
        return [this](const Message &message) { m_messages.append(message); };
    }
    const QList<Message> &messages() const { return m_messages; }
    qsizetype count() const { return m_messages.size(); }
    bool waitForCount(qsizetype count) const
    {
        return waitUntil([&] { return this->count() >= count; });
    }

private:
    QList<Message> m_messages;
};

// A plain socket, independent of the code under test.
void sendRaw(quint16 port, const QByteArray &datagram)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, datagram.constData(), static_cast<size_t>(datagram.size()), 0,
        reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::close(fd);
}

bool canBind(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const bool bound
        = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

int receiveThreads()
{
    int count = 0;
    for (const QString &task :
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "wirloom-osc-rx")
            ++count;
    }
    return count;
}

Message msg(const char *address, QList<Value> arguments = {})
{
    return Message { QString::fromUtf8(address), std::move(arguments) };
}

in_addr loopback()
{
    in_addr address {};
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

TEST(OSCUDPServer, StartsOnASystemChosenPortAndRestarts)
{
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    EXPECT_FALSE(server.isRunning());
    ASSERT_TRUE(server.start());
    const quint16 port = server.port();
    EXPECT_NE(port, 0);
    EXPECT_TRUE(server.start());
    EXPECT_EQ(server.port(), port);

    server.stop();
    server.stop();
    EXPECT_FALSE(server.isRunning());
    ASSERT_TRUE(server.start());
    sendRaw(server.port(), OSCCodec::encode(msg("/again")));
    ASSERT_TRUE(inbox.waitForCount(1));
    EXPECT_EQ(inbox.messages(), QList<Message> { msg("/again") });
}

TEST(OSCUDPServer, DeliversBundleMessagesInOrderAndShrugsOffGarbage)
{
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());
    sendRaw(server.port(), QByteArray());
    sendRaw(server.port(), "not OSC at all");
    sendRaw(server.port(), QByteArray("#bundle\0", 8) + QByteArray(8, '\0') + be32(0xFFFFFFF0));
    sendRaw(server.port(),
        bundle({ OSCCodec::encode(msg("/1", { Value(1) })),
            OSCCodec::encode(msg("/2", { Value(2.5f) })),
            OSCCodec::encode(msg("/3", { Value("three") })) }));
    sendRaw(server.port(), OSCCodec::encode(msg("/last", { Value(true) })));
    ASSERT_TRUE(inbox.waitForCount(4));
    const QList<Message> expected { msg("/1", { Value(1) }), msg("/2", { Value(2.5f) }),
        msg("/3", { Value("three") }), msg("/last", { Value(true) }) };
    EXPECT_EQ(inbox.messages(), expected);
}

TEST(OSCUDPServer, ReceivesWithoutAThreadAndStopFreesThePort)
{
    const int before = receiveThreads();
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(receiveThreads(), before) << "the event loop reads the socket, no thread of its own";
    const quint16 port = server.port();
    EXPECT_FALSE(canBind(port));

    sendRaw(port, OSCCodec::encode(msg("/late")));
    server.stop();
    EXPECT_TRUE(canBind(port));
    runEventLoopFor(100);
    EXPECT_EQ(inbox.count(), 0) << "nothing is handed over after stop";
}

TEST(OSCUDPServer, HandlerMayStopItsOwnServerAndHearsNothingMore)
{
    int calls = 0;
    OSCUDPServer *self = nullptr;
    OSCUDPServer server(0, [&](const Message &) {
        ++calls;
        self->stop();
    });
    self = &server;
    ASSERT_TRUE(server.start());
    // Both wait in the socket, so that one wake reads them together.
    sendRaw(server.port(), OSCCodec::encode(msg("/stop")));
    sendRaw(server.port(), OSCCodec::encode(msg("/after")));
    ASSERT_TRUE(waitUntil([&] { return !server.isRunning(); }));
    runEventLoopFor(100);
    EXPECT_EQ(calls, 1);
}

TEST(OSCUDPServer, HandlerMayDestroyItsOwnServer)
{
    int calls = 0;
    std::unique_ptr<OSCUDPServer> server;
    server = std::make_unique<OSCUDPServer>(0, [&](const Message &) {
        ++calls;
        server.reset();
    });
    ASSERT_TRUE(server->start());
    sendRaw(server->port(), OSCCodec::encode(msg("/bye")));
    sendRaw(server->port(), OSCCodec::encode(msg("/after")));
    ASSERT_TRUE(waitUntil([&] { return server == nullptr; }));
    runEventLoopFor(100);
    EXPECT_EQ(calls, 1);
}

TEST(OSCUDPServer, SecondReceiverOnTheSamePortFailsCleanly)
{
    Inbox first;
    Inbox second;
    OSCUDPServer owner(0, first.handler());
    ASSERT_TRUE(owner.start());
    OSCUDPServer intruder(owner.port(), second.handler());
    EXPECT_FALSE(intruder.start());
    EXPECT_FALSE(intruder.isRunning());
    EXPECT_EQ(intruder.port(), owner.port());

    sendRaw(owner.port(), OSCCodec::encode(msg("/mine")));
    ASSERT_TRUE(first.waitForCount(1));
    EXPECT_EQ(second.count(), 0);
    intruder.stop();
    EXPECT_TRUE(owner.isRunning());
}

// A burst arriving while the receiving thread is busy waits in the socket's enlarged receive
// buffer instead of being dropped (the default buffer holds a few hundred small datagrams).
TEST(OSCUDPServer, BurstWaitsInTheSocketWhileTheThreadIsBusy)
{
    QFile rmemMax("/proc/sys/net/core/rmem_max");
    if (!rmemMax.open(QIODevice::ReadOnly) || rmemMax.readAll().trimmed().toLongLong() < 4 << 20)
        GTEST_SKIP() << "net.core.rmem_max is below 4 MB, the buffer cannot be enlarged enough";

    constexpr int burst = 3000;
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());
    // The test's thread runs no event loop while it sends: it is the busy receiver.
    const QByteArray datagram = OSCCodec::encode(msg("/burst", { Value(0.5f) }));
    for (int i = 0; i < burst; ++i)
        sendRaw(server.port(), datagram);
    EXPECT_TRUE(waitUntil([&] { return inbox.count() == burst; }, 10000)) << inbox.count();
}

// Each wake reads what waits in batches, each closed by the batch-end handler, and whatever the
// handler sends during a batch goes out at its end. A flood still leaves the event loop its turn,
// so that timers run meanwhile.
TEST(OSCUDPServer, SendsGoOutAtTheEndOfEachBatchAndAFloodLeavesTimersTheirTurn)
{
    const int sink = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in sinkAddress {};
    sinkAddress.sin_family = AF_INET;
    sinkAddress.sin_addr = loopback();
    socklen_t length = sizeof sinkAddress;
    ASSERT_EQ(::bind(sink, reinterpret_cast<const sockaddr *>(&sinkAddress), length), 0);
    ::getsockname(sink, reinterpret_cast<sockaddr *>(&sinkAddress), &length);
    const quint16 sinkPort = ntohs(sinkAddress.sin_port);
    int forwarded = 0;
    auto drainSink = [&] {
        char buffer[64];
        while (::recv(sink, buffer, sizeof buffer, 0) > 0)
            ++forwarded;
    };

    QString events;
    bool timing = false;
    OSCUDPServer server(0, [&](const Message &message) {
        // Started while the flood is being read: it runs only if the reading pauses.
        if (timing && !events.contains(u'm'))
            QTimer::singleShot(0, [&] { events += u't'; });
        events += u'm';
        OSCUDPServer::send(message, "127.0.0.1", sinkPort);
    });
    QList<int> forwardedAtBatchEnd;
    server.setBatchEndHandler([&] {
        events += u'e';
        drainSink();
        forwardedAtBatchEnd.append(forwarded);
    });
    ASSERT_TRUE(server.start());
    const QByteArray datagram = OSCCodec::encode(msg("/flood"));
    for (int i = 0; i < 100; ++i)
        sendRaw(server.port(), datagram);
    ASSERT_TRUE(waitUntil([&] { return events.count(u'm') == 100; }));
    EXPECT_TRUE(events.endsWith(u'e'));
    EXPECT_FALSE(events.contains(QStringLiteral("ee")));
    EXPECT_LT(events.count(u'e'), 10) << "read in batches, not one by one";
    EXPECT_EQ(forwardedAtBatchEnd.value(0), 0) << "the first batch's sends were still held";
    ASSERT_TRUE(waitUntil([&] {
        drainSink();
        return forwarded == 100;
    }));

    events.clear();
    timing = true;
    for (int i = 0; i < 3000; ++i)
        sendRaw(server.port(), datagram);
    ASSERT_TRUE(waitUntil([&] { return events.count(u'm') == 3000; }, 10000));
    EXPECT_LT(events.indexOf(u't'), events.lastIndexOf(u'm')) << "the timer waited for the flood";
    ::close(sink);
}

TEST(OSCUDPServer, ReceivesExactlyTheTypedArgumentsOfAnIndependentSender)
{
    const QString oscsend = QStandardPaths::findExecutable("oscsend");
    if (oscsend.isEmpty())
        GTEST_SKIP() << "oscsend (liblo-tools) is not installed";
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());

    // Types the system does not deliver (h, c, m, N, I) sit between the ones it does.
    QProcess::execute(oscsend,
        { "127.0.0.1", QString::number(server.port()), "/peer/test", "ihfcdsmSNTFI", "-7",
            "123456789012", "0.5", "x", "2.25", "hello wörld", "01020304", "sym" });
    ASSERT_TRUE(inbox.waitForCount(1));
    const QList<Message> expected { msg("/peer/test",
        { Value(-7), Value(0.5f), Value(2.25f), Value("hello wörld"), Value("sym"), Value(true),
            Value(false) }) };
    EXPECT_EQ(inbox.messages(), expected);
}

// Datagrams up to the UDP maximum arrive whole, from an independent sender and from a batch of
// the sender, which holds many of them at once: none is cut at a fixed slot size on the way in
// or dropped on the way out.
TEST(OSCUDPServer, DatagramsUpToTheUDPMaximumTravelWhole)
{
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());
    // "/big" and ",s" take 12 bytes, the text and its terminator the rest, padded to four.
    const auto big = [](int textBytes, char letter) {
        return msg("/big", { Value(QString(textBytes, QChar::fromLatin1(letter))) });
    };
    QList<Message> expected;
    for (const int textBytes : { 8180, 8181, 32000, 65491 }) {
        expected.append(big(textBytes, 'r'));
        sendRaw(server.port(), OSCCodec::encode(expected.last()));
    }
    EXPECT_EQ(OSCCodec::encode(expected.last()).size(), 65504);
    ASSERT_TRUE(inbox.waitForCount(expected.size()));
    {
        OSCFastSender sender;
        const OSCFastSender::Batch batch;
        // Few enough to fit a default receive buffer while the test's thread is busy sending.
        for (int index = 0; index < 4; ++index) {
            expected.append(big(65491 - index, char('a' + index)));
            sender.send(expected.last(), "127.0.0.1", server.port());
        }
    }
    ASSERT_TRUE(inbox.waitForCount(expected.size())) << inbox.count() << " arrived";
    EXPECT_EQ(inbox.messages(), expected);
}

TEST(OSCFastSender, SharedSenderReachesAnIndependentReceiver)
{
    const QString oscdump = QStandardPaths::findExecutable("oscdump");
    if (oscdump.isEmpty())
        GTEST_SKIP() << "oscdump (liblo-tools) is not installed";
    const quint16 port = freeUdpPort();
    QProcess dump;
    dump.start(oscdump, { "-L", QString::number(port) });
    ASSERT_TRUE(dump.waitForStarted());

    // The dump has no ready signal: send until it shows the message.
    QByteArray output;
    const Message message
        = msg("/to/peer", { Value(42), Value(0.25f), Value("word"), Value(true) });
    const bool seen = waitUntil(
        [&] {
            OSCUDPServer::send(message, "127.0.0.1", port);
            dump.waitForReadyRead(100);
            output += dump.readAllStandardOutput();
            return output.contains("/to/peer");
        },
        10000);
    dump.kill();
    dump.waitForFinished();
    ASSERT_TRUE(seen) << output.constData();
    EXPECT_TRUE(output.contains("/to/peer ifsT 42 0.250000 \"word\" #T")) << output.constData();
}

TEST(OSCFastSender, LocalhostAndTheEmptyHostMeanLoopbackWithoutALookup)
{
    std::atomic<int> lookups = 0;
    OSCFastSender sender([&](const QString &) {
        ++lookups;
        return std::optional<in_addr>();
    });
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());
    const char *hosts[] = { "localhost", "", " LocalHost \n", "127.0.0.1", "  127.0.0.1 " };
    for (const char *host : hosts)
        sender.send(msg("/host", { Value(host) }), host, server.port());
    ASSERT_TRUE(inbox.waitForCount(std::size(hosts)));
    EXPECT_EQ(lookups, 0);
}

TEST(OSCFastSender, ResolvesNamesOffTheCallersThreadAndHoldsTheMessages)
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<int> lookups = 0;
    std::atomic<bool> answeredInTime = false;
    QString asked;
    OSCFastSender sender([&](const QString &host) {
        ++lookups;
        asked = host;
        answeredInTime = answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        return std::optional<in_addr>(loopback());
    });
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());

    for (int i = 0; i < 3; ++i)
        sender.send(msg("/held", { Value(i) }), " stage-host ", server.port());
    // Had a send waited for the lookup, the lookup would have timed out before this.
    answer.set_value();
    ASSERT_TRUE(inbox.waitForCount(3));
    EXPECT_TRUE(answeredInTime);
    EXPECT_EQ(asked, "stage-host");
    sender.send(msg("/held", { Value(3) }), " stage-host ", server.port());
    ASSERT_TRUE(inbox.waitForCount(4));
    EXPECT_EQ(lookups, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inbox.messages().at(i), msg("/held", { Value(i) }));
}

TEST(OSCFastSender, RemembersAFailedLookupForAWhile)
{
    std::atomic<int> badLookups = 0;
    OSCFastSender sender([&](const QString &host) {
        if (host == "good-host")
            return std::optional<in_addr>(loopback());
        ++badLookups;
        return std::optional<in_addr>();
    });
    Inbox inbox;
    OSCUDPServer server(0, inbox.handler());
    ASSERT_TRUE(server.start());

    sender.send(msg("/lost"), "bad-host", server.port());
    ASSERT_TRUE(waitUntil([&] { return badLookups == 1; }));
    for (int i = 0; i < 50; ++i)
        sender.send(msg("/lost"), "bad-host", server.port());
    // Lookups run in order: once the good host's message is through, any second lookup of the
    // bad host would have happened.
    sender.send(msg("/found"), "good-host", server.port());
    ASSERT_TRUE(inbox.waitForCount(1));
    EXPECT_EQ(inbox.messages(), QList<Message> { msg("/found") });
    EXPECT_EQ(badLookups, 1);
}

} // namespace

namespace {

// A read served between events may stop another server, or serve again: the stopped one is not
// called afterwards (its owner may be gone), and serving never runs inside itself.
TEST(UrgentReads, AReadRemovedWhileServingIsNotCalledAndServingNeverNests)
{
    using namespace std::chrono_literals;
    int removedCalls = 0;
    int nestedCalls = 0;
    int removed = 0;
    const int remover = UrgentReads::add([&] {
        UrgentReads::remove(removed);
        UrgentReads::serveIfDue(0ns);
    });
    const int counter = UrgentReads::add([&] { ++nestedCalls; });
    removed = UrgentReads::add([&] { ++removedCalls; });

    UrgentReads::serveIfDue(0ns);
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(nestedCalls, 1);

    UrgentReads::remove(remover);
    UrgentReads::remove(counter);
}

// Within widget work only the reads that allow it are served, and they can tell where they run.
TEST(UrgentReads, WithinWidgetWorkOnlyTheReadsThatAllowItAreServed)
{
    using namespace std::chrono_literals;
    QList<std::pair<QString, bool>> served;
    const int anytime = UrgentReads::add(
        [&] {
            served.append({ "anytime", UrgentReads::isServingWithinWidgetWork() });
        },
        UrgentReads::Moment::withinWidgetWork);
    const int betweenOnly = UrgentReads::add([&] {
        served.append({ "between", UrgentReads::isServingWithinWidgetWork() });
    });

    UrgentReads::serveIfDue(0ns, UrgentReads::Moment::withinWidgetWork);
    EXPECT_EQ(served, (QList<std::pair<QString, bool>> { { "anytime", true } }));
    served.clear();
    UrgentReads::serveIfDue(0ns);
    EXPECT_EQ(
        served, (QList<std::pair<QString, bool>> { { "anytime", false }, { "between", false } }));
    EXPECT_FALSE(UrgentReads::isServingWithinWidgetWork());

    UrgentReads::remove(anytime);
    UrgentReads::remove(betweenOnly);
}

// A handler whose work leads to a repaint may have the socket served again before a paint event:
// the datagram that arrived meanwhile is handed over after the current one, never inside it.
TEST(OSCUDPServer, AHandlerIsNeverCalledInsideItself)
{
    using namespace std::chrono_literals;
    QStringList calls;
    int depth = 0;
    std::unique_ptr<OSCUDPServer> server;
    server = std::make_unique<OSCUDPServer>(0, [&](const Message &message) {
        ++depth;
        calls.append(message.address + (depth > 1 ? " nested" : ""));
        if (message.address == "/first") {
            OSCFastSender::shared().send(msg("/second"), "127.0.0.1", server->port());
            for (int attempt = 0; attempt < 50; ++attempt) {
                UrgentReads::serveIfDue(0ns, UrgentReads::Moment::withinWidgetWork);
                QThread::usleep(1000);
            }
        }
        --depth;
    });
    server->setReadWithinWidgetWork(true);
    ASSERT_TRUE(server->start());
    OSCFastSender::shared().send(msg("/first"), "127.0.0.1", server->port());
    ASSERT_TRUE(waitUntil([&] { return calls.size() >= 2; }));
    EXPECT_EQ(calls, (QStringList { "/first", "/second" }));
}

} // namespace
