#pragma once

#include "UpdaterError.h"

#include <QString>
#include <optional>

// The relocatable folder the application is installed as: `bin/` (the executables), `lib/`,
// `share/` and the marker file that says the folder may replace itself.
namespace InstallTree {
inline constexpr char markerName[] = "wirloom-install.json";

// The install root of an executable in `executableFolder`: the folder above it, when that holds
// the marker and both it and the folder around it can be written (to swap the trees). A
// distribution package or a build folder (one holding CMakeCache.txt) cannot update itself.
Result<QString, UpdaterError> rootFor(const QString &executableFolder);
// The tree inside an unpacked archive: a top-level folder, never a link, that holds the marker;
// the one named `appName` first, then the others by name.
std::optional<QString> findIn(const QString &folder, const QString &appName);
} // namespace InstallTree
