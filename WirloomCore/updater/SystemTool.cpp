/*
 * Runs one external program synchronously and turns its end into either its standard output or an
 * error. The wait is cut into short slices, so that a cancel or the deadline is noticed between
 * them, and the output is read only after the process has ended.
 */
#include "SystemTool.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {
// How often a waiting caller looks at the cancel flag.
constexpr int pollMs = 100;

// Waits for the end of the tool; false when it had to be killed.
bool waitForEnd(QProcess &process, int timeoutMs, const std::atomic_bool &cancelled)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.waitForFinished(pollMs)) {
        // waitForFinished also returns false for a process that has already ended, so the state
        // tells that from an elapsed slice.
        if (process.state() == QProcess::NotRunning)
            return true;
        if (cancelled || deadline.hasExpired()) {
            process.kill();
            // Waits without limit for the killed process to be gone, so the QProcess is not
            // destroyed while it runs.
            process.waitForFinished(-1);
            return false;
        }
    }
    return true;
}
} // namespace

namespace SystemTool {
Outcome run(const QString &toolPath, const QStringList &arguments, int timeoutMs,
    const std::atomic_bool &cancelled)
{
    QProcess process;
    process.setProgram(toolPath);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return { UpdaterError::platform(process.error(), process.errorString()), {} };
    const bool ended = waitForEnd(process, timeoutMs, cancelled);
    const QString errorText = QString::fromUtf8(process.readAllStandardError());
    // A crash and a kill both give status -1 with no text.
    if (!ended || process.exitStatus() != QProcess::NormalExit)
        return { UpdaterError::toolFailed(toolPath, -1, {}), {} };
    if (process.exitCode() != 0)
        return { UpdaterError::toolFailed(toolPath, process.exitCode(), errorText), {} };
    return { std::nullopt, process.readAllStandardOutput() };
}
} // namespace SystemTool
