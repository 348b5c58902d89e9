#pragma once

// A private X server for tests that need real windows: Xvfb on a free display number, with the
// openbox window manager on it, both stopped by the destructor.
//
//   VirtualDisplay display;
//   if (!display.start()) GTEST_SKIP() << display.problem().toStdString();
//   process.setProcessEnvironment(display.environment());   // DISPLAY set, xcb chosen
//   display.xdotool({ "key", "ctrl+k" });                     // stdout of the command
//
// Screen 1600 × 1000 × 24, no TCP listening.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // False, with the problem, when the programs are missing or the server does not come up.
    bool start();
    const QString &problem() const { return m_problem; }
    // ":N".
    const QString &name() const { return m_name; }
    // The caller's environment with DISPLAY set and Qt on its xcb platform.
    QProcessEnvironment environment() const;

    // Runs xdotool on this display; its standard output, or none when it failed.
    std::optional<QString> xdotool(const QStringList &arguments, int timeoutMs = 10000) const;
    // The first visible window whose title matches, or none.
    std::optional<QString> visibleWindow(const QString &title) const;

private:
    bool startServer(int number);
    // A program's standard output on this display; none when it failed.
    std::optional<QByteArray> run(
        const QString &program, const QStringList &arguments, int timeoutMs = 5000) const;

    QString m_problem;
    QString m_name;
    QProcess m_server;
    QProcess m_windowManager;
};
