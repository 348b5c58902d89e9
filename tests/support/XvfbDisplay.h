#pragma once

// A real X11 display of the test's own, for what only a window system shows: which window has
// the keyboard, where windows go, what a window manager does. Xvfb on a free display number,
// with openbox as its window manager; both stop with the object.
//
//   XvfbDisplay display;
//   if (!display.isRunning())
//       GTEST_SKIP() << display.whyNotRunning().toStdString();
//   QProcess app; app.setProcessEnvironment(display.environment()); ...
//   display.tool("xdotool", { "search", "--sync", "--name", "Title" });
//
// The screen is 1600 × 1000, 24 bits deep.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    bool isRunning() const { return m_why.isEmpty(); }
    // Why there is no display: a program missing, or Xvfb failing to start.
    const QString &whyNotRunning() const { return m_why; }
    // ":N".
    const QString &name() const { return m_name; }
    // The process environment with DISPLAY set to this display and Qt on its X11 platform.
    QProcessEnvironment environment() const;

    // Runs an X11 tool (xdotool, xwininfo...) on this display until it ends, at most 10 s;
    // its standard output, trimmed.
    QString tool(const QString &program, const QStringList &arguments) const;

private:
    bool startServer();
    bool startWindowManager();

    QString m_why;
    QString m_name;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
};
