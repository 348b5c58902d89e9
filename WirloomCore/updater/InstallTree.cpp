/*
 * Finds install trees, which are real folders with a marker file at their top: the one above an
 * executable's folder, and the one inside an unpacked archive.
 */
#include "InstallTree.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool isTree(const QFileInfo &folder)
{
    // isDir follows links, so a link to a folder has to be refused separately; the same holds for
    // the marker below.
    if (!folder.isDir() || folder.isSymLink())
        return false;
    const QFileInfo marker(
        folder.filePath() + QLatin1Char('/') + QLatin1String(InstallTree::markerName));
    return marker.isFile() && !marker.isSymLink();
}

// A build folder is CMake's: it never replaces itself, even with a marker that an older
// configuration left at its top.
bool isBuildFolder(const QFileInfo &folder)
{
    return QFileInfo::exists(folder.filePath() + QStringLiteral("/CMakeCache.txt"));
}
} // namespace

namespace InstallTree {
Result<QString, UpdaterError> rootFor(const QString &executableFolder)
{
    // "/opt/app/bin" gives "/opt/app", with "/opt" around it. Replacing the folder changes entries
    // in "/opt", so both must be writable.
    const QFileInfo root(QDir::cleanPath(executableFolder + QStringLiteral("/..")));
    const QFileInfo around(root.absolutePath());
    if (!isTree(root) || isBuildFolder(root) || !root.isWritable() || !around.isWritable())
        return UpdaterError::cannotUpdateItself();
    return root.absoluteFilePath();
}

std::optional<QString> findIn(const QString &folder, const QString &appName)
{
    const QDir unpacked(folder);
    const QFileInfo preferred(unpacked.filePath(appName));
    if (isTree(preferred))
        return preferred.absoluteFilePath();
    const QFileInfoList entries
        = unpacked.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Name order makes the choice repeatable when several folders qualify.
    for (const QFileInfo &entry : entries) {
        if (isTree(entry))
            return entry.absoluteFilePath();
    }
    return std::nullopt;
}
} // namespace InstallTree
