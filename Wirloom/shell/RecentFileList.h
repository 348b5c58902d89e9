#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The recent files as the user settings keep them: absolute paths, newest first, at most twelve.
namespace RecentFileList {
inline constexpr qsizetype capacity = 12;

QString settingsKey();

// The stored files that still exist, in stored order. A missing key or a value of another type
// gives none; the stored value is left as it is.
QList<QUrl> load();
// `paths` with `path` moved or put at the front, cut to the capacity.
QStringList recorded(const QStringList &paths, const QString &path);
void store(const QStringList &paths);
void remove();
} // namespace RecentFileList
