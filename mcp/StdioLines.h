#pragma once

#include <QByteArray>
#include <optional>

// Lines in from one file descriptor, lines out to another, with no buffering on the way out so
// that the client sees each reply at once.
class StdioLines {
public:
    StdioLines(int inputFd, int outputFd);

    // The next line without its "\n" or "\r\n"; a last line without a line end is still given.
    // Nothing at the end of the input.
    std::optional<QByteArray> readLine();

    // Writes the line and a line feed; false once the output is gone (a broken pipe).
    bool writeLine(const QByteArray &line);

private:
    int m_input;
    int m_output;
    QByteArray m_pending;
    bool m_inputEnded = false;
};
