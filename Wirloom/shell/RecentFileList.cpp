/*
 * Keeps the recent paths under one settings key. recorded only computes a new list, which lasts
 * once it is passed to store.
 */
#include "RecentFileList.h"

#include "model/ApplicationSettingsKey.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// The settings file keeps a list of one path as a plain text.
QStringList storedPaths(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QString)
        return { stored.toString() };
    // Both list types are accepted, and entries that are not text are skipped one by one below.
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList paths;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() == QMetaType::QString)
            paths.append(entry.toString());
    }
    return paths;
}
} // namespace

namespace RecentFileList {
QString settingsKey()
{
    return applicationSettingsKey(u"recentPaths");
}

QList<QUrl> load()
{
    QList<QUrl> files;
    for (const QString &path : storedPaths(QSettings().value(settingsKey()))) {
        // A missing file is left out of this result only, so it shows again once its path exists.
        if (!path.isEmpty() && QFileInfo::exists(path))
            files.append(QUrl::fromLocalFile(path));
    }
    return files;
}

QStringList recorded(const QStringList &paths, const QString &path)
{
    QStringList result = paths;
    // Removing first prevents duplicates: recording b in a, b, c gives b, a, c. Paths are compared
    // as exact text.
    result.removeAll(path);
    result.prepend(path);
    return result.mid(0, capacity);
}

void store(const QStringList &paths)
{
    QSettings().setValue(settingsKey(), paths);
}

void remove()
{
    QSettings().remove(settingsKey());
}
} // namespace RecentFileList
