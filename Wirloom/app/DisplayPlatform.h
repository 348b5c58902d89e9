#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Which Qt platform a window run asks for, decided before the application object exists. Qt
// would pick native Wayland when both a Wayland and an X display are offered, where windows
// cannot place themselves (popups, the palette); XWayland keeps them where the interface puts
// them. Without any display Qt would abort; the run says why and ends instead.
struct DisplayPlatform {
    // What the run starts with.
    struct Environment {
        QString qpaPlatform; // QT_QPA_PLATFORM
        QString waylandDisplay; // WAYLAND_DISPLAY
        QString display; // DISPLAY
    };

    // The platform to set in QT_QPA_PLATFORM, none to leave Qt's own choice.
    std::optional<QString> platform;
    // Set when no window can open: the message for standard error.
    std::optional<QString> error;

    // `arguments` is the whole argument list; a "-platform" word there is a choice too.
    static DisplayPlatform choose(const Environment &environment, const QStringList &arguments);
    static Environment processEnvironment();

    bool operator==(const DisplayPlatform &) const = default;
};
