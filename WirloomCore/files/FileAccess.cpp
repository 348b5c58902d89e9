#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
// The system's reason comes in one language; it is quoted in both messages.
LocalizedError readError(const QString &path, const QString &reason)
{
    return { QStringLiteral("Impossible de lire « %1 » : %2").arg(path, reason),
        QStringLiteral("Cannot read “%1”: %2").arg(path, reason) };
}

LocalizedError folderError(const QString &path)
{
    return { QStringLiteral("Impossible de lire « %1 » : c'est un dossier.").arg(path),
        QStringLiteral("Cannot read “%1”: it is a folder.").arg(path) };
}

// Reading a pipe or a device could wait forever, and nothing that is not a file is a document.
LocalizedError specialFileError(const QString &path)
{
    return {
        QStringLiteral("Impossible de lire « %1 » : ce n'est pas un fichier ordinaire.").arg(path),
        QStringLiteral("Cannot read “%1”: it is not a regular file.").arg(path)
    };
}

LocalizedError tooLargeError(const QString &path, qint64 limit)
{
    const QString megabytes = QString::number(limit / (1024 * 1024));
    return { QStringLiteral("Impossible de lire « %1 » : le fichier dépasse %2 Mo.")
                 .arg(path, megabytes),
        QStringLiteral("Cannot read “%1”: the file is larger than %2 MB.").arg(path, megabytes) };
}

LocalizedError endlessError(const QString &path)
{
    return { QStringLiteral("Impossible de lire « %1 » : le fichier se lit bien au-delà de sa "
                            "taille annoncée.")
                 .arg(path),
        QStringLiteral("Cannot read “%1”: the file reads on far past its stated size.").arg(path) };
}

// Bytes read per step, and read past the stated size before a file counts as endless (a file
// may grow while it is read; kernel files state no size).
constexpr qint64 readStep = 1024 * 1024;
constexpr qint64 growthAllowance = 1024 * 1024;

LocalizedError writeError(const QString &path, const QString &reason)
{
    return { QStringLiteral("Impossible d'enregistrer « %1 » : %2").arg(path, reason),
        QStringLiteral("Cannot save “%1”: %2").arg(path, reason) };
}
} // namespace

namespace FileAccess {
Result<QByteArray> readAll(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (info.isDir())
        return folderError(path);
    if (info.exists() && !info.isFile())
        return specialFileError(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readError(path, file.errorString());
    const qint64 stated = file.size();
    if (stated > limit)
        return tooLargeError(path, limit);
    const qint64 bound = std::min(limit, stated + growthAllowance);
    QByteArray bytes;
    bytes.reserve(stated + 1);
    // One byte past the bound tells a file that reads on.
    while (true) {
        const qsizetype end = bytes.size();
        const qint64 step = std::min(readStep, bound + 1 - end);
        if (bytes.capacity() < end + step)
            bytes.reserve(std::max<qint64>(2 * bytes.capacity(), end + step));
        bytes.resize(end + step);
        const qint64 read = file.read(bytes.data() + end, step);
        if (read < 0)
            return readError(path, file.errorString());
        bytes.resize(end + read);
        if (bytes.size() > bound)
            return bound == limit ? tooLargeError(path, limit) : endlessError(path);
        if (read == 0)
            return bytes;
    }
}

std::optional<LocalizedError> writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    // A short write sets no error: the next one names the cause (a full disk, a quota), which
    // is read before cancelling, since cancelling puts its own message in its place.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return writeError(path, reason);
        }
        written += count;
    }
    // commit() flushes the temporary file to disk before renaming it over the destination.
    if (!file.commit())
        return writeError(path, file.errorString());
    return std::nullopt;
}

QString documentName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}
} // namespace FileAccess
