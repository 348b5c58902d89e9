#pragma once

#include "WirloomRun.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QString>

// The built program's snapshots read back as images.
namespace SnapshotTest {
// The command-line environment with a home folder of the test's own.
inline QProcessEnvironment environmentWithHome(const QString &home)
{
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

inline QByteArray writtenLine(const QString &path, qint64 bytes)
{
    return QStringLiteral("Snapshot written to %1 (%2 bytes)\n").arg(path).arg(bytes).toUtf8();
}

// A PNG that decodes whole, none otherwise.
inline QImage decodedPNG(const QByteArray &bytes)
{
    QImage image;
    if (!bytes.startsWith("\x89PNG") || !bytes.endsWith(QByteArray::fromHex("ae426082"))
        || !image.loadFromData(bytes, "PNG"))
        return {};
    return image;
}
} // namespace SnapshotTest
