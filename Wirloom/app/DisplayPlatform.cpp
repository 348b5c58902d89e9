/*
 * Weighs three display variables and the argument list into a platform or an error;
 * processEnvironment does the reading of the process, so choose depends on its parameters alone.
 */
#include "DisplayPlatform.h"

#include <QtGlobal>

DisplayPlatform DisplayPlatform::choose(
    const Environment &environment, const QStringList &arguments)
{
    // mid(1) leaves out the program path, so only the words after it can count as a choice.
    const bool chosen = !environment.qpaPlatform.isEmpty()
        || arguments.mid(1).contains(QStringLiteral("-platform"));
    if (chosen)
        return {};
    const bool hasWayland = !environment.waylandDisplay.isEmpty();
    const bool hasX = !environment.display.isEmpty();
    if (hasWayland && hasX)
        return { QStringLiteral("xcb"), std::nullopt };
    if (!hasWayland && !hasX) {
        return { std::nullopt,
            QStringLiteral("Wirloom: no display to open a window on (neither DISPLAY nor "
                           "WAYLAND_DISPLAY is set); use --help for the modes without a window") };
    }
    return {};
}

DisplayPlatform::Environment DisplayPlatform::processEnvironment()
{
    return { qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("DISPLAY") };
}
