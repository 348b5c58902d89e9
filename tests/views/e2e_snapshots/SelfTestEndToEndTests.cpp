// `Wirloom --self-test` as a user runs it: no display, its exact lines, its status, and nothing
// written or listened on.
#include "InstalledPrograms.h"
#include "SnapshotTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace SnapshotTest;

namespace {
// Kept apart from passLines() because this check runs only when reference files are supplied.
const QByteArray importerCheck = "Importer (.osc3 + .millumin -> 9 targets, 77 routes) & cleaned "
                                 "Dovetone.wirloom (2 targets, 42 routes)";

// Builds the twelve success lines in the order the program prints them. The order and each
// character count, since the tests compare the whole output. The name starting with "Native
// Modules" is one entry, joined from four adjacent literals.
QByteArray passLines()
{
    const char *names[] = {
        "Linear scaling 0..127 -> 0..10",
        "Inverted range 0..127 -> 1..0",
        "MIDI 1.0 CC + NoteOn parser",
        "OSCQuery fuzzy search finds /setCurrentToolSize",
        "Synthetic rig loaded 3 configurations & 3 presets",
        "MIDI CC 0 routed to /setCurrentToolSize = 10.0",
        "OSC /setPresetNuit recalls preset Nuit",
        "OSC /wirloom/preset recalls Corvenne",
        "OSC /config 2 switches configuration to Velisse Brumel",
        "Native Modules (Audio FFT + 7 Smart Musical Descriptors + Spectral Classifier, "
        "RudazOdadudev Multi-Res Beat Detector + Silence Gate, Leap Motion 3D Triple Float fff, "
        "Gamepads, MediaPipe, 1..240 Hz Send Rate, Eco Alt+Tab / Ctrl+Shift+E) & OSC Control API",
        "Undo / Redo stack (Ctrl+Z / Ctrl+Shift+Z) restores routes accurately",
        "Offscreen PNG snapshot rendering (routes & about)",
    };
    QByteArray lines;
    for (const char *name : names)
        lines += QByteArray("  [PASS] ") + name + '\n';
    return lines;
}

// Gives the program an environment in which a dependence on the user's session would show. It
// names the runtime directory but does not create it, so each test makes "runtime" in its home
// first.
QProcessEnvironment withoutDisplay(const QString &home)
{
    QProcessEnvironment environment = environmentWithHome(home);
    // Without these Qt is told neither a display nor a platform, so the program has to manage by
    // its own choice.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(name);
    // Runtime files would land inside the test's home, where they can be counted.
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    // A value inherited from the developer's shell would add the importer check and change the
    // expected output.
    environment.remove("WIRLOOM_REFERENCE_DIR");
    return environment;
}
} // namespace

TEST(SelfTestEndToEnd, TwelveChecksPassWithoutDisplayFilesOrPorts)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("runtime"));
    const QByteArray expected = "Running Wirloom self-test…\n" + passLines()
        + "Self-test complete: 12 passed, 0 failed.\n";
    // Both runs must print the same and share one home, so anything either leaves behind is found
    // after the loop.
    for (const QStringList &arguments :
        { QStringList { "--self-test" }, QStringList { "--self-test", "--strict" } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const WirloomRun run = runWirloom(arguments, withoutDisplay(home.path()), home.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput, expected);
        // Even a warning from Qt on standard error makes this fail.
        EXPECT_EQ(run.standardError, QByteArray());
    }
    // The one entry allowed is the "runtime" directory that the test made itself; hidden entries
    // count too.
    EXPECT_TRUE(
        QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()
        == 1);
    EXPECT_TRUE(QDir(home.filePath("runtime"))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Every system call that could leave a file or take a port, watched from outside.
TEST(SelfTestEndToEnd, NeitherBindsNorCreatesAnything)
{
    if (const QString missing = missingProgram({ "strace" }); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("runtime"));
    const QString trace = home.filePath("trace.txt");
    // The last argument puts strace in front of the program. With -f it follows threads and child
    // processes as well, and -o sends the trace to a file, apart from the program's own output.
    // Only the listed calls are recorded.
    const WirloomRun run = runWirloom({ "--self-test" }, withoutDisplay(home.path()), home.path(),
        { "strace", "-f", "-qq", "-o", trace, "-e",
            "trace=bind,listen,openat,creat,rename,renameat2,mkdir,unlink" });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray &line : file.readAll().split('\n')) {
        // A call that returned -1 failed and so created or bound nothing. The empty piece after
        // the last newline is skipped too.
        if (line.isEmpty() || line.contains("= -1 "))
            continue;
        // With -f and -o each line starts with a process id, so the space before the name marks
        // the start of the call and keeps longer names that merely end the same from matching.
        const bool takesPort = line.contains(" bind(") || line.contains(" listen(");
        // Opening a file to read is allowed, so openat counts only with O_CREAT. The text "
        // rename" has no bracket and therefore covers renameat2 as well.
        const bool writes = line.contains("O_CREAT") || line.contains(" rename")
            || line.contains(" mkdir(") || line.contains(" unlink(") || line.contains(" creat(");
        EXPECT_FALSE(takesPort || writes) << line.toStdString();
    }
}

TEST(SelfTestEndToEnd, ReferenceFilesAddTheImporterCheck)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("runtime"));
    QTemporaryDir references;
    // The fixtures are copied under the base name "reference", and the directory is then handed to
    // the program through the environment.
    ASSERT_TRUE(
        QFile::copy(WIRLOOM_FIXTURES_DIR "/concert.osc3", references.filePath("reference.osc3")));
    ASSERT_TRUE(QFile::copy(
        WIRLOOM_FIXTURES_DIR "/projet.millumin", references.filePath("reference.millumin")));
    QProcessEnvironment environment = withoutDisplay(home.path());
    // Has to come after withoutDisplay(), which removes this variable.
    environment.insert("WIRLOOM_REFERENCE_DIR", references.path());
    const WirloomRun run = runWirloom({ "--self-test" }, environment, home.path());
    ASSERT_TRUE(run.finished);
    // A single failed check is enough to turn the exit status from 0 to 1.
    EXPECT_EQ(run.exitCode, 1);
    // The project's fixtures are not the production the counts describe, and no cleaned
    // document is there.
    EXPECT_EQ(run.standardError, "  [FAIL] " + importerCheck + " \n");
    // The importer check is a thirteenth one: it adds to the failed count and leaves the twelve
    // passes as they are.
    EXPECT_EQ(run.standardOutput,
        "Running Wirloom self-test…\n" + passLines()
            + "Self-test complete: 12 passed, 1 failed.\n");
}
