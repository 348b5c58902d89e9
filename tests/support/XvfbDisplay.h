#pragma once

// A real X11 display of the test's own, for what only a window system shows: which window has
// the keyboard, where windows go, what a window manager does, real keys and pointer from xdotool.
// Xvfb picks a free display number itself, openbox manages its windows; both stop with the
// object.
//
//   XvfbDisplay display;
//   if (!display.isRunning())
//       GTEST_SKIP() << display.whyNotRunning().toStdString();
//   process.setProcessEnvironment(display.environment());   // DISPLAY set, xcb chosen
//   display.xdotool({ "key", "ctrl+k" });
//
// The screen is 1600 × 1000, 24 bits deep, with no TCP listening.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    bool isRunning() const { return m_why.isEmpty(); }
    // Why there is no display: a program missing, or Xvfb or openbox failing to start.
    const QString &whyNotRunning() const { return m_why; }
    // ":N".
    const QString &name() const { return m_name; }
    // The caller's environment with DISPLAY set to this display, Qt on its X11 platform and no
    // Wayland display.
    QProcessEnvironment environment() const;

    // Runs a program on this display until it ends; its standard output, or none when it failed.
    std::optional<QString> run(
        const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;
    // xdotool's standard output, trimmed, or none when it failed.
    std::optional<QString> xdotool(const QStringList &arguments, int timeoutMs = 10000) const;
    // The first visible window whose whole title matches (xdotool's regular expression), or none.
    std::optional<QString> visibleWindow(const QString &title) const;

private:
    bool startServer();
    bool startWindowManager();

    QString m_why;
    QString m_name;
    QProcess m_server;
    QProcess m_windowManager;
};
