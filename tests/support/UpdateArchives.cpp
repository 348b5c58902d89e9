/*
 * Builds update archives and the feeds that announce them. A staging callback fills an empty
 * folder, the `zip` tool packs it, and byte patches are then applied to the finished file. The
 * returned bytes are the patched ones, equal to what is written back to disk, so a checksum or
 * signature made from them fits the file. The two feed builders only assemble JSON from the values
 * given and do not look at an archive.
 */
#include "UpdateArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateArchives {
void writeFile(const QString &path, const QByteArray &content, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    // chmod sets the mode exactly, whereas the permissions of a newly created file are reduced by
    // the umask.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

void makeLink(const QString &path, const QString &target)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData());
}

void newTree(const QString &folder)
{
    const QString tree = folder + QStringLiteral("/Wirloom");
    writeFile(tree + "/bin/Wirloom",
        "#!/bin/sh\n"
        "# The new version: says that it started, in the tree it runs from.\n"
        "here=$(cd \"$(dirname \"$0\")/..\" && pwd)\n"
        "echo started > \"$here/started\"\n",
        0755);
    writeFile(tree + "/bin/wirloom-mcp", "#!/bin/sh\nexit 0\n", 0755);
    writeFile(tree + "/lib/libwirloom-extra.so.2", QByteArray(3000, '\x7f'));
    // The target is relative, so the link still resolves wherever the tree is unpacked.
    makeLink(tree + "/lib/libwirloom-extra.so", QStringLiteral("libwirloom-extra.so.2"));
    writeFile(tree + "/share/wirloom/README", "Wirloom 2.0\n");
    writeFile(tree + "/wirloom-install.json", R"({"name": "Wirloom", "version": "2.0"})");
}

Archive zip(const QString &workFolder, const QString &name, const Staging &staging,
    const QList<QPair<QByteArray, QByteArray>> &patches, bool withFolders)
{
    const QString stagingFolder = workFolder + QStringLiteral("/staging-") + name;
    // Clears what an earlier call with the same name staged, so it cannot end up in this archive.
    QDir(stagingFolder).removeRecursively();
    QDir().mkpath(stagingFolder);
    staging(stagingFolder);
    const QString path = workFolder + QLatin1Char('/') + name;
    // `zip` adds to an archive that already exists, so an old one has to go first.
    QFile::remove(path);
    // The flags mean quiet (q), recurse into folders (r), store links as links (y) and leave out
    // directory entries (D).
    QStringList arguments { withFolders ? QStringLiteral("-qry") : QStringLiteral("-qryD"), path };
    // Names are relative to the staging folder, which is also the tool's working folder, so
    // entries read "Wirloom/bin/..." without the path leading there.
    arguments
        += QDir(stagingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QProcess zipTool;
    zipTool.setWorkingDirectory(stagingFolder);
    zipTool.start(QStringLiteral("zip"), arguments);
    zipTool.waitForFinished(60000);

    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    file.close();
    // Every occurrence is replaced, which matters for entry names: a zip file holds each in its
    // local header and again in the central directory. Keep both sides of a pair equally long,
    // because the recorded offsets and name lengths are not adjusted.
    for (const auto &[from, to] : patches)
        bytes.replace(from, to);
    writeFile(path, bytes);
    return { path, bytes };
}

QByteArray manifestFeed(const QString &url, const QString &sha256, const QString &signature)
{
    QJsonObject manifest { { "version", "2.0" }, { "url", url }, { "notes_en", "Better." } };
    // An empty value leaves the key out altogether, giving a feed without a checksum or signature.
    if (!sha256.isEmpty())
        manifest.insert("sha256", sha256);
    if (!signature.isEmpty())
        manifest.insert("ed25519", signature);
    return QJsonDocument(manifest).toJson();
}

QByteArray releaseFeed(const QString &archiveName, const QString &url, const QString &sha256,
    const QString &signatureURL)
{
    // The macOS archive comes first, so the wanted asset has to be found by name and not by
    // position. The signature is a separate asset named after the archive, while the checksum
    // travels in the release text below.
    const QJsonArray assets {
        QJsonObject { { "name", "Wirloom-2.0-macos.zip" },
            { "browser_download_url", "https://x.org/m.zip" } },
        QJsonObject { { "name", archiveName }, { "browser_download_url", url } },
        QJsonObject { { "name", archiveName + ".sig" }, { "browser_download_url", signatureURL } },
    };
    const QJsonObject release { { "tag_name", "v2.0" }, { "body", "Better.\n\nsha256: " + sha256 },
        { "assets", assets } };
    return QJsonDocument(release).toJson();
}
} // namespace UpdateArchives
