#pragma once

#include <QByteArray>
#include <optional>

// Lines in from one file descriptor, lines out to another, with no buffering on the way out so
// that the client sees each reply at once.
class StdioLines {
public:
    // The longest line read whole: far above any request a client sends, low enough that a line
    // that never ends costs a few megabytes at most.
    static constexpr qsizetype maximumLineBytes = 4 * 1024 * 1024;

    struct Line {
        QByteArray text;
        // The line passed maximumLineBytes: its text is dropped, and so is the rest of it up to
        // its line end, where reading starts again.
        bool tooLong = false;
    };

    StdioLines(int inputFd, int outputFd);

    // The next line without its "\n" or "\r\n"; a last line without a line end is still given.
    // A line too long is given as soon as it passes the limit. Nothing at the end of the input.
    std::optional<Line> readLine();

    // Writes the line and a line feed; false once the output is gone (a broken pipe).
    bool writeLine(const QByteArray &line);

private:
    int m_input;
    int m_output;
    // Bytes read and not yet given; lines start at m_start, and m_pending was searched for a line
    // end up to m_scanned, so that each byte is searched once.
    QByteArray m_pending;
    qsizetype m_start = 0;
    qsizetype m_scanned = 0;
    // Dropping the rest of a line too long.
    bool m_skipping = false;
    bool m_inputEnded = false;
};
