#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

LocalizedError writeError(const QString &path, const QString &reason)
{
    return { QStringLiteral("Impossible d'enregistrer « %1 » : %2").arg(path, reason),
        QStringLiteral("Cannot save “%1”: %2").arg(path, reason) };
}
} // namespace

namespace FileAccess {
Result<QByteArray> readAll(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return folderError(path);
    if (info.exists() && !info.isFile())
        return specialFileError(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return readError(path, file.errorString());
    return bytes;
}

std::optional<LocalizedError> writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return writeError(path, file.errorString());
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
