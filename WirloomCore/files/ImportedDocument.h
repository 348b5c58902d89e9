#pragma once

#include <QMap>
#include <QString>

// What every imported document shares.
namespace ImportedDocument {
// The two nanoKONTROL2 controllers that imported MIDI routes are spread over.
inline const QString firstController = QStringLiteral("nanoKONTROL2 #1");
inline const QString secondController = QStringLiteral("nanoKONTROL2 #2");

inline QString controllerForChannel(qint64 channel)
{
    return channel == 2 ? secondController : firstController;
}

inline QString controllerTag(qint64 channel)
{
    return channel == 2 ? QStringLiteral("#korg2") : QStringLiteral("#korg1");
}

inline QMap<QString, QString> deviceAliases()
{
    return { { firstController, QStringLiteral("Korg Plateau") },
        { secondController, QStringLiteral("Korg Régie") } };
}
} // namespace ImportedDocument
