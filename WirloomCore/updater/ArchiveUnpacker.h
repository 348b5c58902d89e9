#pragma once

#include "UpdaterError.h"

#include <QString>
#include <atomic>
#include <optional>

// Unpacks an update archive with the system's `unzip` so that nothing lands outside the target
// folder: entry names are checked before anything is written, links after.
namespace ArchiveUnpacker {
inline constexpr char unzipPath[] = "/usr/bin/unzip";

// False for a name as `unzip -Z1` lists it that is absolute, has a ".." component, a backslash
// or a control character (which the listing shows as "^" and a letter).
bool isSafeEntryName(const QString &name);
// Lists and checks the archive, unpacks it into `folder` (made by unzip), then checks its links.
std::optional<UpdaterError> unpack(
    const QString &archivePath, const QString &folder, const std::atomic_bool &cancelled);
// Refuses a symbolic link under `folder` that is absolute or leads outside it.
std::optional<UpdaterError> checkLinks(const QString &folder);
} // namespace ArchiveUnpacker
