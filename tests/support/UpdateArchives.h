#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Update archives made the way a release is: a staged tree zipped by the `zip` tool (execute bits
// and links kept), plus the hostile variants a test needs.
namespace UpdateArchives {
// Fills a staging folder with the files to archive.
using Staging = std::function<void(const QString &folder)>;

// A new version's tree "Wirloom/": bin/Wirloom (a script that writes "started" at the root of the
// tree it runs from), bin/wirloom-mcp, lib/ with a library and a link to it, share/, the marker.
void newTree(const QString &folder);
// Writes a file with the given mode, making its folders.
void writeFile(const QString &path, const QByteArray &content, int mode = 0644);
void makeLink(const QString &path, const QString &target);

struct Archive {
    QString path;
    QByteArray bytes;
};
// Zips what `staging` puts in a fresh folder under `workFolder` into `workFolder/name`, then
// replaces each pair's first bytes by its second throughout the file (to write entry names the
// zip tool would refuse). Without directory entries when `withFolders` is false.
Archive zip(const QString &workFolder, const QString &name, const Staging &staging,
    const QList<QPair<QByteArray, QByteArray>> &patches = {}, bool withFolders = true);

// Feeds of both forms for a release 2.0 of the archive at `url`.
QByteArray manifestFeed(
    const QString &url, const QString &sha256 = {}, const QString &signature = {});
QByteArray releaseFeed(const QString &archiveName, const QString &url, const QString &sha256,
    const QString &signatureURL);
} // namespace UpdateArchives
