/*
 * Turns the argument words into a launch mode, a list of documents to open, or absolute paths.
 * fromArguments tests the flags in a fixed order and returns at the first match, so the order of
 * its tests is the priority. commandLineDocuments and the headless modes share
 * resolveCommandLinePath.
 */
#include "LaunchRequest.h"

#include "shell/AppVersion.h"

#include <QDir>
#include <QFileInfo>

namespace {
LaunchRequest modeWithArguments(LaunchRequest::Mode mode, const QStringList &words, qsizetype flag)
{
    LaunchRequest request;
    request.mode = mode;
    // Words before the flag are dropped, so options of a mode must follow its flag. A flag in last
    // place gives an empty list, which the mode itself has to handle.
    request.modeArguments = words.mid(flag + 1);
    return request;
}

LaunchRequest snapshotRequest(const QStringList &words, qsizetype flag)
{
    LaunchRequest request;
    request.mode = LaunchRequest::Mode::snapshot;
    // A following option is not taken for the path: "--snapshot --view about" keeps the default
    // path and still renders "about".
    const bool hasPath
        = flag + 1 < words.size() && !words.at(flag + 1).startsWith(QLatin1Char('-'));
    request.snapshotPath = hasPath ? words.at(flag + 1) : QStringLiteral("/tmp/wirloom.png");
    // Searched in all the words, so --view may also stand before --snapshot.
    const qsizetype view = words.indexOf(QStringLiteral("--view"));
    const bool hasView = view >= 0 && view + 1 < words.size();
    request.snapshotView = hasView ? words.at(view + 1) : QStringLiteral("routes");
    return request;
}
} // namespace

LaunchRequest LaunchRequest::fromArguments(const QStringList &arguments)
{
    LaunchRequest request;
    if (AppVersion::isRequested(arguments)) {
        request.mode = Mode::version;
        return request;
    }
    const QStringList words = arguments.mid(1);
    if (words.contains(QStringLiteral("--help")) || words.contains(QStringLiteral("-h"))) {
        request.mode = Mode::help;
        return request;
    }
    if (words.contains(QStringLiteral("--self-test"))) {
        request.mode = Mode::selfTest;
        return request;
    }
    if (const qsizetype flag = words.indexOf(QStringLiteral("--import-osc3")); flag >= 0)
        return modeWithArguments(Mode::importOSC3, words, flag);
    if (const qsizetype flag = words.indexOf(QStringLiteral("--merge")); flag >= 0)
        return modeWithArguments(Mode::merge, words, flag);
    if (const qsizetype flag = words.indexOf(QStringLiteral("--cmd")); flag >= 0)
        return modeWithArguments(Mode::command, words, flag);
    if (const qsizetype flag = words.indexOf(QStringLiteral("--snapshot")); flag >= 0)
        return snapshotRequest(words, flag);
    return request;
}

QList<CommandLineDocument> commandLineDocuments(const QStringList &arguments)
{
    QList<CommandLineDocument> documents;
    qsizetype candidate = 0;
    for (const QString &word : arguments.mid(1)) {
        if (word.startsWith(QLatin1Char('-')))
            continue;
        const QString path = resolveCommandLinePath(word);
        if (QFileInfo::exists(path))
            documents.append({ path, candidate > 0 });
        // Counted whether or not the file exists, but not for words skipped as flags.
        ++candidate;
    }
    return documents;
}

QString resolveCommandLinePath(const QString &path)
{
    QString expanded = path;
    // Only the user's own home is expanded: "~/a.osc3" becomes the home path plus "/a.osc3", while
    // "~name/a.osc3" stays a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + path.mid(1);
    return QDir::current().absoluteFilePath(expanded);
}

QStringList processArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}
