#pragma once

#include <QString>
#include <QStringList>

// What one run of the program does, read from its arguments before any Qt object exists.
// Priority, whatever the positions: "--version"/"-v", "--help"/"-h", "--self-test", then the first
// of "--import-osc3", "--merge", "--cmd", "--snapshot" that occurs at all; else the window run.
struct LaunchRequest {
    enum class Mode { version, help, selfTest, importOSC3, merge, command, snapshot, window };

    Mode mode = Mode::window;
    // The words after the mode's flag, for the import, the merge and the remote command.
    QStringList modeArguments;
    // For the snapshot: the word after "--snapshot" unless it begins with "-", and the word after
    // the first "--view".
    QString snapshotPath;
    QString snapshotView;

    // `arguments` is the whole argument list, the program path first.
    static LaunchRequest fromArguments(const QStringList &arguments);

    bool operator==(const LaunchRequest &) const = default;
};

// A file named on a window run's command line and how it opens: the first candidate word opens
// plainly, every later one as a new setlist slot.
struct CommandLineDocument {
    // Absolute.
    QString path;
    bool addAsNewSlot = false;

    bool operator==(const CommandLineDocument &) const = default;
};

// The files a window run opens, in order. Candidates are the words after the program path that
// do not begin with "-", values of flags included; a candidate naming nothing opens nothing but
// still counts, so the file after it joins the setlist.
QList<CommandLineDocument> commandLineDocuments(const QStringList &arguments);

// The process's arguments as words, read before any Qt application object exists.
QStringList processArguments(int argc, char *argv[]);

// A command-line path as the user meant it: a leading "~" is the home folder, a relative path is
// taken from the current folder.
QString resolveCommandLinePath(const QString &path);
