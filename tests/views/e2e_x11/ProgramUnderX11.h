#pragma once

// The built program on an X server of the test's own: started on its files, its window found and
// focused, driven with xdotool's keys and pointer.
#include "../../e2e_api/APITestSupport.h"
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "RunningWirloom.h"
#include "XvfbDisplay.h"

#include <QPoint>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

class ProgramUnderX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = ::missingProgram({ "curl", "xwininfo" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        display = std::make_unique<XvfbDisplay>();
        if (!display->isRunning())
            GTEST_SKIP() << display->whyNotRunning().toStdString();
    }

    // Starts Wirloom on its own files and finds its window, focused.
    bool startOn(const QList<ConnectionDocument> &documents)
    {
        QStringList files;
        for (const ConnectionDocument &document : documents)
            files.append(
                wirloom.writeFile(document.name + ".wirloom", document.toJsonText().value()));
        QProcessEnvironment environment = display->environment();
        environment.insert("JACK_DEFAULT_SERVER", "wirloom-x11-tests");
        return startWith(files, environment);
    }
    // Starts Wirloom on these files in this environment and finds its window, focused.
    bool startWith(const QStringList &files, const QProcessEnvironment &environment)
    {
        if (!wirloom.start(files, environment))
            return false;
        const std::optional<QString> found
            = display->xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Wirloom — " });
        if (!found || found->trimmed().isEmpty())
            return false;
        window = found->split('\n').first().trimmed();
        return display->xdotool({ "windowactivate", "--sync", window }).has_value();
    }
    void keys(const QString &combination) { display->xdotool({ "key", combination }); }
    void click(QPoint where)
    {
        display->xdotool({ "mousemove", "--window", window, QString::number(where.x()),
            QString::number(where.y()), "click", "1" });
        runEventLoopFor(300);
    }
    QSize clientSize()
    {
        static const QRegularExpression geometry(QStringLiteral(R"(Width: (\d+)\s+Height: (\d+))"));
        const QRegularExpressionMatch match
            = geometry.match(display->run("xwininfo", { "-id", window }).value_or(QString()));
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt())
                                : QSize();
    }

    std::unique_ptr<XvfbDisplay> display;
    RunningWirloom wirloom;
    QString window;
};
