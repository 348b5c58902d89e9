#pragma once

#include "views/window/WindowViews.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The views the off-screen renderer draws by name, other than the main window: one row per view
// name in SnapshotViews.cpp. A view built later plugs in through its WindowViews function, which
// the rows call, or through its row here when it is built another way.
struct SnapshotView {
    // Makes the view without a parent. The context's actions do nothing.
    std::function<QWidget *(const WindowViews::SheetContext &context)> build;
    // The picture's size; none takes the view's fitting size.
    std::optional<QSize> size;
    // Drawn only for the command line; the HTTP API shows the main window for the name.
    bool commandLineOnly = false;
};

namespace SnapshotViews {
// The row of a view name, compared exactly; none for the main window.
std::optional<SnapshotView> find(const QString &name, bool fromCommandLine);
} // namespace SnapshotViews
