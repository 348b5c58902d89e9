#include "ArchiveUnpacker.h"

#include "SystemTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <climits>
#include <unistd.h>

namespace {
// A large archive takes a while to unpack on a slow disk; a stuck tool is still ended.
constexpr int unzipTimeoutMs = 10 * 60 * 1000;

bool isControl(QChar character)
{
    return character.category() == QChar::Other_Control;
}

// unzip shows a control character of a name as "^" followed by "@", a capital letter, "[", "\",
// "]", "^", "_" or "?". A name with a real caret before one of those is refused with them.
bool hasEscapedControl(const QString &name)
{
    for (qsizetype index = 0; index + 1 < name.size(); ++index) {
        const QChar next = name.at(index + 1);
        const bool escapeLetter
            = (next >= QLatin1Char('@') && next <= QLatin1Char('_')) || next == QLatin1Char('?');
        if (name.at(index) == QLatin1Char('^') && escapeLetter)
            return true;
    }
    return false;
}

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

std::optional<UpdaterError> checkEntryNames(const QByteArray &listing)
{
    const QList<QByteArray> lines = listing.split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QString name = QString::fromUtf8(line);
        if (!ArchiveUnpacker::isSafeEntryName(name))
            return UpdaterError::unsafeEntry(name);
    }
    return std::nullopt;
}

// The link's text as stored, which QFileInfo only gives resolved.
QString linkText(const QString &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    return length < 0 ? QString() : QFile::decodeName(buffer.left(length));
}

std::optional<UpdaterError> checkLink(const QFileInfo &link, const QString &root)
{
    const QString relative = QDir(root).relativeFilePath(link.filePath());
    const QString text = linkText(link.filePath());
    if (text.isEmpty() || QDir::isAbsolutePath(text))
        return UpdaterError::escapingLink(relative);
    // As written (the link may dangle) and as the system resolves it (through other links).
    const QString lexical = QDir::cleanPath(link.absolutePath() + QLatin1Char('/') + text);
    const QString canonical = link.canonicalFilePath();
    if (!isInside(lexical, root) || (!canonical.isEmpty() && !isInside(canonical, root)))
        return UpdaterError::escapingLink(relative);
    return std::nullopt;
}
} // namespace

namespace ArchiveUnpacker {
bool isSafeEntryName(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (std::any_of(name.begin(), name.end(), isControl) || hasEscapedControl(name))
        return false;
    const QStringList components = name.split(QLatin1Char('/'));
    return !components.contains(QStringLiteral(".."));
}

std::optional<UpdaterError> unpack(
    const QString &archivePath, const QString &folder, const std::atomic_bool &cancelled)
{
    const QString unzip = QString::fromLatin1(unzipPath);
    const SystemTool::Outcome listing
        = SystemTool::run(unzip, { QStringLiteral("-Z1"), archivePath }, unzipTimeoutMs, cancelled);
    if (listing.failure)
        return listing.failure;
    if (auto unsafe = checkEntryNames(listing.standardOutput))
        return unsafe;
    // No -K: set-user-id and set-group-id bits are never restored.
    const SystemTool::Outcome unpacked = SystemTool::run(unzip,
        { QStringLiteral("-q"), archivePath, QStringLiteral("-d"), folder }, unzipTimeoutMs,
        cancelled);
    if (unpacked.failure)
        return unpacked.failure;
    return checkLinks(folder);
}

std::optional<UpdaterError> checkLinks(const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    QDirIterator entries(root,
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink())
            continue;
        if (auto escaping = checkLink(entry, root))
            return escaping;
    }
    return std::nullopt;
}
} // namespace ArchiveUnpacker
