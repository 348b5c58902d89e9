#pragma once

#include <QSize>
#include <QString>

// One off-screen picture asked for: a view by name (compared exactly) and the main window's size.
// The command line also reaches views that the HTTP API shows as the main window (the palette).
struct SnapshotRequest {
    static constexpr QSize windowSize { 1380, 820 };

    QString view = QStringLiteral("routes");
    QSize size = windowSize;
    bool fromCommandLine = false;
    // The main window's content is kept between pictures and drawn in steps (the HTTP API's).
    bool keepsWindow = false;
};
