/*
 * Joins three fixed file names onto the folder from the environment without looking at the disk,
 * so a caller checks existence before loading.
 */
#include "ReferenceFiles.h"

#include <QDir>

std::optional<ReferenceFiles> ReferenceFiles::fromEnvironment()
{
    const QString folder = qEnvironmentVariable("WIRLOOM_REFERENCE_DIR");
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    return ReferenceFiles { dir.filePath(QStringLiteral("reference.osc3")),
        dir.filePath(QStringLiteral("reference.millumin")),
        dir.filePath(QStringLiteral("reference.wirloom")) };
}
