/*
 * Cuts a byte stream into lines and writes replies back. readLine() first looks for a line end in
 * the bytes it holds and reads more only when there is none, so several lines arriving in one read
 * are given one by one. Its state carries over between calls, including a skip that outlasts the
 * call which reported a line too long.
 */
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

std::optional<StdioLines::Line> StdioLines::readLine()
{
    char chunk[65536];
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n', m_scanned);
        if (end >= 0) {
            const qsizetype start = std::exchange(m_start, end + 1);
            m_scanned = end + 1;
            // The end of a line too long, already answered: reading resumes after it.
            if (std::exchange(m_skipping, false))
                continue;
            return Line { withoutCarriageReturn(m_pending.sliced(start, end - start)), false };
        }
        m_scanned = m_pending.size();
        if (!m_skipping && m_pending.size() - m_start > maximumLineBytes) {
            m_skipping = true;
            m_pending.clear();
            m_start = m_scanned = 0;
            return Line { {}, true };
        }
        // Only a line's unread part stays; the part of a line too long is dropped as it comes.
        if (m_skipping) {
            m_pending.clear();
            m_scanned = 0;
        } else {
            // Moving the unfinished line to the front shifts both offsets: with m_start 10 and
            // m_scanned 25, 15 bytes remain and m_scanned becomes 15.
            m_pending.remove(0, m_start);
            m_scanned -= m_start;
        }
        m_start = 0;
        if (m_inputEnded) {
            if (m_skipping || m_pending.isEmpty())
                return std::nullopt;
            m_scanned = 0;
            return Line { withoutCarriageReturn(std::exchange(m_pending, {})), false };
        }
        const ssize_t n = ::read(m_input, chunk, sizeof chunk);
        // A read error ends the input just as end of file does; only an interrupted read is tried
        // again.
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
        // write() may take only part of the bytes, so the loop goes on from the offset reached.
        const ssize_t n
            = ::write(m_output, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0)
            written += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}
