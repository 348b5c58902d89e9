/*
 * Sends one HTTP/1.1 request over a non-blocking IPv4 socket and uses poll() wherever a call would
 * block. exchange() connects, sends the request bytes and hands the descriptor to readAnswer(),
 * which collects bytes until the head can be parsed and then asks completeBody() whether the body
 * is whole. The framing found in the head decides that test. A failed step ends as an empty
 * optional, with no reason kept.
 */
#include "LoopbackHTTPClient.h"

#include <QList>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Owns the descriptor and closes it on each return path of exchange(). Copying is deleted because
// two owners would close the same number twice. A negative descriptor, from a failed socket(), is
// held but not closed.
class SocketHandle {
public:
    explicit SocketHandle(int fd)
        : m_fd(fd)
    {
    }
    ~SocketHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketHandle(const SocketHandle &) = delete;
    SocketHandle &operator=(const SocketHandle &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Rounds down to whole milliseconds: 1500.7 ms left gives 1500, 0.4 ms gives 0. The result is
// never negative, since poll() takes a negative time-out as no limit, and is capped because poll()
// takes an int.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, INT_MAX));
}

// True when the socket is ready for the events before the deadline (or reports an error, which
// the following call then sees).
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            return false;
        pollfd entry { fd, events, 0 };
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0)
            return true;
        // Zero means the time ran out. After a signal the loop computes the time left afresh
        // instead of waiting the full time again.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool connectTo(int fd, const sockaddr_in &address, Clock::time_point deadline)
{
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return true;
    // A non-blocking connect normally reports EINPROGRESS and goes on in the background. It also
    // goes on after a signal, so both cases wait for the outcome rather than call connect() again.
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    // Being writable shows only that the attempt has ended. SO_ERROR tells how: 0 for connected,
    // otherwise the error, such as a refused connection.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendAll(int fd, const QByteArray &bytes, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; without it
        // SIGPIPE would by default end the process. send() may take only part of the bytes, hence
        // the running offset.
        const ssize_t n
            = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// How the end of the body is known.
enum class BodyFraming { Length, Chunked, UntilClose };

struct ParsedHead {
    int status = 0;
    QMap<QString, QString> headers;
    BodyFraming framing = BodyFraming::UntilClose;
    qint64 contentLength = 0;
};

std::optional<int> statusFromLine(const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 2 || !words[0].startsWith("HTTP/") || words[1].size() != 3)
        return std::nullopt;
    const QByteArray &code = words[1];
    // Checking the digits first keeps toInt() from accepting a sign, as in "+20".
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return code.toInt();
}

// Sets the framing from one header; false when the header makes the answer unreadable.
bool applyFramingHeader(ParsedHead &head, const QByteArray &name, const QByteArray &value)
{
    // Chunked wins whatever the header order: it replaces a length seen earlier, and a later
    // Content-Length is ignored.
    if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
        head.framing = BodyFraming::Chunked;
    } else if (name == "content-length" && head.framing != BodyFraming::Chunked) {
        bool ok = false;
        head.contentLength = value.toLongLong(&ok);
        if (!ok || head.contentLength < 0)
            return false;
        head.framing = BodyFraming::Length;
    }
    return true;
}

// The status line and headers; nothing when they are not HTTP.
std::optional<ParsedHead> parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    ParsedHead parsed;
    const auto status = statusFromLine(lines.first().trimmed());
    if (!status)
        return std::nullopt;
    parsed.status = *status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!applyFramingHeader(parsed, name, value))
            return std::nullopt;
        // insert() replaces, so a repeated header keeps its last value. A header that is not valid
        // UTF-8 is left out of the map, though its effect on the framing has already been applied.
        if (name.isValidUtf8() && value.isValidUtf8())
            parsed.headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return parsed;
}

// The decoded body once every chunk and the final empty chunk have arrived. Chunks are only
// located until then, so that a large body is copied once.
std::optional<QByteArray> dechunked(const QByteArray &bytes, qsizetype position)
{
    QList<std::pair<qsizetype, qint64>> chunks;
    for (;;) {
        const qsizetype lineEnd = bytes.indexOf("\r\n", position);
        if (lineEnd < 0)
            return std::nullopt;
        // Text after a semicolon is a chunk extension and is ignored. The size is hexadecimal, so
        // "1a;x=1" announces 26 bytes.
        const QByteArray sizeText = bytes.mid(position, lineEnd - position).split(';').first();
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return std::nullopt;
        position = lineEnd + 2;
        if (size == 0)
            break;
        if (bytes.size() - position < size + 2)
            return std::nullopt;
        chunks.append({ position, size });
        position += size + 2;
    }
    // The position now stands after the line of the empty chunk. Without trailers an empty line
    // follows at once; with them, a blank line further on ends the answer.
    const bool trailerEnded
        = bytes.indexOf("\r\n", position) == position || bytes.indexOf("\r\n\r\n", position) >= 0;
    if (!trailerEnded)
        return std::nullopt;
    QByteArray body;
    for (const auto &[start, size] : chunks)
        body.append(bytes.constData() + start, size);
    return body;
}

// The whole body when the received bytes hold it; a body read to the end of the connection is
// whole only once the connection has ended.
std::optional<QByteArray> completeBody(
    const ParsedHead &head, const QByteArray &received, qsizetype bodyStart, bool connectionEnded)
{
    switch (head.framing) {
    case BodyFraming::Length:
        // mid() would quietly return a shorter body, so the length is checked first. Bytes past
        // the announced length are dropped.
        if (received.size() - bodyStart < head.contentLength)
            return std::nullopt;
        return received.mid(bodyStart, head.contentLength);
    case BodyFraming::Chunked:
        return dechunked(received, bodyStart);
    case BodyFraming::UntilClose:
        return connectionEnded ? std::optional<QByteArray>(received.mid(bodyStart)) : std::nullopt;
    }
    return std::nullopt;
}

APIResponse answerFrom(const ParsedHead &head, const QByteArray &body)
{
    APIResponse answer;
    answer.status = head.status;
    answer.headers = head.headers;
    answer.contentType = head.headers.value(QStringLiteral("content-type"));
    answer.data = body;
    return answer;
}

// Reads until the answer is complete; nothing when the connection fails or ends too early.
std::optional<APIResponse> readAnswer(int fd, Clock::time_point deadline)
{
    static const QByteArray headEnd = QByteArrayLiteral("\r\n\r\n");
    QByteArray received;
    std::optional<ParsedHead> head;
    qsizetype bodyStart = -1;
    char chunk[65536];
    for (;;) {
        // The search stops once the head is parsed; a blank line inside the body would otherwise
        // be taken for the end of another head.
        const qsizetype headLength = head ? -1 : received.indexOf(headEnd);
        if (headLength >= 0) {
            head = parseHead(received.left(headLength));
            if (!head)
                return std::nullopt;
            bodyStart = headLength + headEnd.size();
        }
        // Tested before recv(), so an answer with a known end returns without waiting for the
        // server to close.
        if (head) {
            if (const auto body = completeBody(*head, received, bodyStart, false))
                return answerFrom(*head, *body);
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            received.append(chunk, n);
        } else if (n == 0) {
            // The end of the connection completes only a body without an announced end. A body
            // short of its Content-Length or with unfinished chunks still gives nothing.
            const auto body = head ? completeBody(*head, received, bodyStart, true) : std::nullopt;
            return body ? std::optional<APIResponse>(answerFrom(*head, *body)) : std::nullopt;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline))
                return std::nullopt;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

QByteArray requestBytes(
    const LoopbackHTTPClient::Request &request, const QString &host, quint16 port)
{
    QByteArray bytes = request.method.toUtf8() + ' ' + request.target
        + " HTTP/1.1\r\nHost: " + host.toUtf8() + ':' + QByteArray::number(port) + "\r\n";
    if (request.body) {
        bytes += "Content-Type: application/json; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(request.body->size()) + "\r\n";
    }
    bytes += "Connection: close\r\n\r\n";
    if (request.body)
        bytes += *request.body;
    return bytes;
}

} // namespace

LoopbackHTTPClient::LoopbackHTTPClient(
    QString ipv4Host, quint16 port, std::chrono::milliseconds timeout)
    : m_host(std::move(ipv4Host))
    , m_port(port)
    , m_timeout(timeout)
{
}

std::optional<APIResponse> LoopbackHTTPClient::exchange(const Request &request) const
{
    // Fixed once, so that time spent connecting is taken from what sending and receiving have
    // left.
    const Clock::time_point deadline = Clock::now() + m_timeout;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    if (::inet_pton(AF_INET, m_host.toLatin1().constData(), &address.sin_addr) != 1)
        return std::nullopt;
    const SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0 || !connectTo(socket.fd(), address, deadline))
        return std::nullopt;
    if (!sendAll(socket.fd(), requestBytes(request, m_host, m_port), deadline))
        return std::nullopt;
    return readAnswer(socket.fd(), deadline);
}
