// One window run per user: the local socket a later launch hands its files to.
#include "EventLoopWait.h"
#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// Each test gets its own temporary runtime directory and therefore its own socket path, apart from
// any instance the user is running. One entry is added to the received lists for each
// filesReceived signal, in order.
struct InstanceFixture : testing::Test {
    QTemporaryDir runtime;
    // Built from the directory above, so it must stay declared after it.
    QString path = SingleInstance::socketPath(runtime.path());
    QList<QStringList> received;

    void listenOn(SingleInstance &instance)
    {
        ASSERT_TRUE(instance.listen());
        QObject::connect(&instance, &SingleInstance::filesReceived,
            [this](const QStringList &paths) { received.append(paths); });
    }
    // The hand-over blocks while the instance answers from the event loop: run it on a thread.
    SingleInstance::Handover handOver(const QStringList &paths)
    {
        SingleInstance::Handover result = SingleInstance::Handover::noInstance;
        std::atomic<bool> done = false;
        std::thread launch([&] {
            result = SingleInstance::handOver(path, paths);
            done = true;
        });
        // The result is read only after the join, which makes the thread's write visible and keeps
        // the captured locals alive until the thread is done with them.
        waitUntil([&] { return done.load(); });
        launch.join();
        return result;
    }
};
} // namespace

TEST_F(InstanceFixture, TheSocketIsTheUsersOnly)
{
    SingleInstance instance(path);
    listenOn(instance);
    EXPECT_TRUE(path.startsWith(runtime.path()));
    struct stat status = {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(InstanceFixture, ALaterLaunchHandsItsFilesOver)
{
    SingleInstance instance(path);
    listenOn(instance);
    EXPECT_EQ(
        handOver({ "/shows/a.wirloom", "/shows/b c.wirloom" }), SingleInstance::Handover::taken);
    EXPECT_EQ(handOver({}), SingleInstance::Handover::taken);
    // Waits for both signals, since a hand-over without files must be reported too, as an empty
    // list.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0), QStringList({ "/shows/a.wirloom", "/shows/b c.wirloom" }));
    EXPECT_EQ(received.at(1), QStringList()) << "no files: just bring the window forward";
}

TEST_F(InstanceFixture, NoInstanceOrAStaleSocket)
{
    EXPECT_EQ(handOver({ "/a.wirloom" }), SingleInstance::Handover::noInstance);

    // A run killed outright leaves its socket file behind with no one listening.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, because the copy below brings no terminator for the path.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    // Binding creates the socket file, and closing the descriptor does not remove it; without a
    // listen call, connecting to it is refused.
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(dead);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(handOver({ "/a.wirloom" }), SingleInstance::Handover::noInstance);
    SingleInstance instance(path);
    listenOn(instance);
    EXPECT_EQ(handOver({ "/a.wirloom" }), SingleInstance::Handover::taken);
}

// A run that accepts connections but never answers (its main thread stuck) is taken over after
// the time-out.
TEST_F(InstanceFixture, ASilentInstanceIsReplaced)
{
    // Nothing here reads from its connections, and it stays in scope to the end, so the new
    // instance must claim a path whose old server still exists.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(path));
    EXPECT_EQ(handOver({ "/a.wirloom" }), SingleInstance::Handover::noInstance);
    SingleInstance instance(path);
    listenOn(instance);
    EXPECT_EQ(handOver({ "/a.wirloom" }), SingleInstance::Handover::taken);
}

TEST_F(InstanceFixture, OversizedOrMalformedMessagesAreDropped)
{
    SingleInstance instance(path);
    listenOn(instance);

    QLocalSocket flooding;
    flooding.connectToServer(path);
    ASSERT_TRUE(flooding.waitForConnected(2000));
    QByteArray header(4, '\0');
    // The header announces one byte more than the limit, but only 1000 bytes follow, so the
    // connection has to be dropped on the announced length alone.
    qToBigEndian<quint32>(SingleInstance::maximumMessageBytes + 1, header.data());
    flooding.write(header + QByteArray(1000, 'x'));
    ASSERT_TRUE(waitUntil([&] { return flooding.state() == QLocalSocket::UnconnectedState; }));

    QStringList many;
    // The 4000 paths of 40 to 43 characters come to about 170,000 characters.
    for (int index = 0; index < 4000; ++index)
        many.append(QStringLiteral("/shows/a-long-show-name-number-%1.wirloom").arg(index));
    EXPECT_EQ(handOver(many), SingleInstance::Handover::tooLarge);

    EXPECT_EQ(handOver({ "relative.wirloom", "/b.wirloom" }), SingleInstance::Handover::taken);
    // A single entry also shows that neither oversized message was passed on.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), QStringList { "/b.wirloom" }) << "only absolute paths";
}
