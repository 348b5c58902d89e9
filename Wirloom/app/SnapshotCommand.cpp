/*
 * Draws one view to a PNG for the command line and saves it. run() prepares a fresh model, renders
 * it, and passes the bytes to writeReplacing(), which fills a temporary file and renames it into
 * place. Errors travel back as text, with an empty optional meaning success, and run() turns them
 * into a command-line failure.
 */
#include "SnapshotCommand.h"

#include "shell/AppModel.h"
#include "shell/SnapshotPreparation.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// "~/a.png" becomes the home folder followed by "/a.png". Other forms, such as "~name/a.png", stay
// as they are.
QString expandHome(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString describe(const QString &what, const QString &path, const std::error_code &error)
{
    return what + QLatin1Char(' ') + path + QStringLiteral(": ")
        + QString::fromLocal8Bit(error.message());
}

std::optional<QString> createFolder(const QString &folder)
{
    std::error_code error;
    // The error code decides, not the returned bool, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error)
        return describe(QStringLiteral("could not create the folder"), folder, error);
    return std::nullopt;
}
} // namespace

namespace SnapshotCommand {
std::optional<QString> writeReplacing(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (const std::optional<QString> error = createFolder(folder))
        return error;
    // It sits in the target's own folder because a rename cannot cross file systems. An early
    // return deletes it through auto-removal.
    QTemporaryFile file(folder + QStringLiteral("/.wirloom-snapshot-XXXXXX"));
    // A failure that left errno at 0 is reported as EIO, so the message never describes a failure
    // as success.
    const auto failure = [&](int code) {
        return describe(QStringLiteral("could not write"), path,
            std::error_code(code ? code : EIO, std::generic_category()));
    };
    errno = 0;
    if (!file.open())
        return failure(errno);
    // The flush moves Qt's buffered bytes to the descriptor; without it the fsync below could miss
    // them.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failure(errno);
    // A partly written file must never take the target's place.
    if (::fsync(file.handle()) != 0)
        return failure(errno);
    file.close();
    if (std::rename(
            QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData())
        != 0)
        return failure(errno);
    // After the rename the temporary name no longer belongs to this object, so it must not be
    // removed on destruction.
    file.setAutoRemove(false);
    return std::nullopt;
}

CommandLineOutput run(const QString &outputPath, const QString &view)
{
    AppModel model(false, false);
    SnapshotRequest request;
    // Preparation comes before rendering and returns the view name that the request must carry.
    request.view = SnapshotPreparation::prepareForCommandLine(model, view);
    request.fromCommandLine = true;
    const std::optional<QByteArray> png = model.renderSnapshot(request);
    if (!png)
        return commandLineFailure(QStringLiteral("snapshot error: failed to render PNG"));
    // The path is first touched here, so a failed drawing creates no folder and leaves an existing
    // picture alone.
    const QString path = expandHome(outputPath);
    if (const std::optional<QString> error = writeReplacing(path, *png))
        return commandLineFailure(QStringLiteral("snapshot error: ") + *error);
    CommandLineOutput output;
    output.standardOutput = (QStringLiteral("Snapshot written to ") + path + QStringLiteral(" (")
        + QString::number(png->size()) + QStringLiteral(" bytes)\n"))
                                .toUtf8();
    return output;
}
} // namespace SnapshotCommand
