#include "StdioLines.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace {

QByteArray withoutCarriageReturn(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

StdioLines::StdioLines(int inputFd, int outputFd)
    : m_input(inputFd)
    , m_output(outputFd)
{
}

std::optional<QByteArray> StdioLines::readLine()
{
    char chunk[65536];
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return withoutCarriageReturn(line);
        }
        if (m_inputEnded) {
            if (m_pending.isEmpty())
                return std::nullopt;
            return withoutCarriageReturn(std::exchange(m_pending, {}));
        }
        const ssize_t n = ::read(m_input, chunk, sizeof chunk);
        if (n > 0)
            m_pending.append(chunk, n);
        else if (n == 0 || errno != EINTR)
            m_inputEnded = true;
    }
}

bool StdioLines::writeLine(const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n
            = ::write(m_output, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0)
            written += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}
