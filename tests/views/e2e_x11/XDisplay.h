#pragma once

// An X server of the test's own, for what only a real window shows: Xvfb on a display number it
// picks itself, openbox as the window manager, and xdotool to type and point as a person would.
//
//   XDisplay display;                              // skip first when a program is missing
//   ASSERT_TRUE(display.isReady());
//   wirloom.start(files, display.displayVariables());
//   display.xdotool({ "key", "ctrl+shift+e" });
//
// Everything it starts ends with it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class XDisplay {
public:
    // The programs these tests need, for a skip with the reason.
    static QString missingProgram();

    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isReady() const { return !m_name.isEmpty(); }
    // ":N".
    const QString &name() const { return m_name; }
    // What a program needs over its environment to open its windows here: this display, and no
    // platform or Wayland display chosen for it by the test's own environment.
    QProcessEnvironment displayVariables() const;

    // Runs a tool on this display; its standard output, or none when it failed.
    std::optional<QString> run(const QString &program, const QStringList &arguments) const;
    std::optional<QString> xdotool(const QStringList &arguments) const
    {
        return run(QStringLiteral("xdotool"), arguments);
    }

private:
    bool startServer();
    bool startWindowManager();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};
