#include "LocalPorts.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Reserved ports are taken from this many ports just below the ephemeral range.
constexpr int reservedSpan = 10000;

struct PortRange {
    int first = 0;
    int last = 0;
};

// The ports that sockets bound to port 0 never get: below the system's ephemeral range, or above
// it when too little room lies below. The program's own default ports are left out by the caller.
PortRange reservablePorts()
{
    int low = 32768;
    int high = 60999;
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        if (fields.size() == 2) {
            low = fields.at(0).toInt();
            high = fields.at(1).toInt();
        }
    }
    if (low - reservedSpan >= 1024)
        return { low - reservedSpan, low - 1 };
    if (high < 65535 - 1000)
        return { high + 1, 65535 };
    return { 1024, 65535 };
}

bool isDefaultPort(int port)
{
    return port == 8020 || port == 9170 || port == 9171 || port == 17970;
}

// Takes the port's lock file for the rest of the process: false when another test process (or
// an earlier call of this one) holds it.
bool lockPort(int port)
{
    static const QString folder = [] {
        const QString path = QStringLiteral("/tmp/wirloom-test-ports");
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::Permissions(0x7777));
        return path;
    }();
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/%1").arg(port));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // A lock belongs to its open file: a second open in this process conflicts with the first.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Kept open, and so locked, until the process ends.
    return true;
}

quint16 reservedPort()
{
    static std::mutex mutex;
    const std::lock_guard guard(mutex);
    static const PortRange range = reservablePorts();
    static std::mt19937 random { std::random_device {}() };
    const int span = range.last - range.first + 1;
    const int start = std::uniform_int_distribution<int>(0, span - 1)(random);
    for (int step = 0; step < span; ++step) {
        const int port = range.first + (start + step) % span;
        if (isDefaultPort(port) || !lockPort(port))
            continue;
        // Held by something that does not take part in the locking: the port stays locked, so
        // that no test asks again.
        if (udpPortIsFree(quint16(port)) && tcpPortIsFree(quint16(port)))
            return quint16(port);
    }
    qFatal("no free port left between %d and %d", range.first, range.last);
}

} // namespace

quint16 freeUdpPort()
{
    return reservedPort();
}

quint16 freeTcpPort()
{
    return reservedPort();
}

bool udpPortIsFree(quint16 port)
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

bool tcpPortIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}
