/*
 * Checks how a command line is turned into a run mode with its arguments, which of its words are
 * opened as documents, and how a path word is made absolute. The mode cases form one table: two
 * small helpers build the expected LaunchRequest, and a loop compares it with the parsed one. The
 * document cases use relative names that must exist on disk, so they run inside a temporary folder
 * made the current directory.
 */
#include "app/LaunchRequest.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Mode = LaunchRequest::Mode;

// Fields not set here keep the defaults of a fresh LaunchRequest, so the comparison also expects
// the parser to leave them alone.
LaunchRequest request(Mode mode, QStringList modeArguments = {})
{
    LaunchRequest result;
    result.mode = mode;
    result.modeArguments = modeArguments;
    return result;
}

LaunchRequest snapshot(const QString &path, const QString &view)
{
    LaunchRequest result;
    result.mode = Mode::snapshot;
    result.snapshotPath = path;
    result.snapshotView = view;
    return result;
}

// The words exclude the program path; the loop below puts one in front.
struct DispatchCase {
    QStringList words;
    LaunchRequest expected;
};

// Which flag wins when several are given: the fixed priority, never the position.
TEST(LaunchRequest, DispatchOrderTable)
{
    // Taken together, the rows rank the modes version, help, self-test, import, merge, command,
    // snapshot, then window. The arguments are the words after the winning flag to the end, other
    // flags included, and earlier words are dropped: "--import-osc3 x.osc3 --merge a" yields
    // x.osc3, --merge and a. The first --view takes the next word even if it looks like a flag,
    // and falls back to "routes" when none follows.
    const DispatchCase cases[] = {
        { {}, request(Mode::window) },
        { { "show.wirloom", "--lang", "en" }, request(Mode::window) },
        { { "--strict", "--view", "eco", "--out", "x", "--format", "csv" }, request(Mode::window) },
        { { "--help", "--version" }, request(Mode::version) },
        { { "--cmd", "preset", "A", "-v" }, request(Mode::version) },
        { { "--self-test", "--snapshot", "--version" }, request(Mode::version) },
        { { "--self-test", "-h" }, request(Mode::help) },
        { { "--merge", "a", "b", "c", "--help" }, request(Mode::help) },
        { { "--import-osc3", "a.osc3", "--self-test" }, request(Mode::selfTest) },
        { { "--self-test", "--strict" }, request(Mode::selfTest) },
        { { "--merge", "a", "b", "c", "--import-osc3", "x.osc3" },
            request(Mode::importOSC3, { "x.osc3" }) },
        { { "--import-osc3", "x.osc3", "--merge", "a" },
            request(Mode::importOSC3, { "x.osc3", "--merge", "a" }) },
        { { "--cmd", "preset", "A", "--merge", "a", "b", "c" },
            request(Mode::merge, { "a", "b", "c" }) },
        { { "--snapshot", "--cmd", "config", "2" }, request(Mode::command, { "config", "2" }) },
        { { "--cmd", "preset", "A", "--cmd", "config", "B" },
            request(Mode::command, { "preset", "A", "--cmd", "config", "B" }) },
        { { "--import-osc3" }, request(Mode::importOSC3, {}) },
        { { "--cmd" }, request(Mode::command, {}) },
        { { "--snapshot" }, snapshot("/tmp/wirloom.png", "routes") },
        { { "--snapshot", "--view", "eco" }, snapshot("/tmp/wirloom.png", "eco") },
        { { "--snapshot", "out.png", "--view" }, snapshot("out.png", "routes") },
        { { "--view", "--lang", "--snapshot", "a.png" }, snapshot("a.png", "--lang") },
        { { "--snapshot", "a.png", "--view", "inputs", "--view", "eco" },
            snapshot("a.png", "inputs") },
        { { "--HELP", "-H", "--Cmd", "--merge=x" }, request(Mode::window) },
    };
    for (const DispatchCase &testCase : cases) {
        SCOPED_TRACE(testCase.words.join(QLatin1Char(' ')).toStdString());
        const QStringList arguments = QStringList { "/usr/bin/Wirloom" } + testCase.words;
        EXPECT_EQ(LaunchRequest::fromArguments(arguments), testCase.expected);
    }
}

TEST(LaunchRequest, ProgramPathIsNeverAFlag)
{
    EXPECT_EQ(LaunchRequest::fromArguments({ "--help" }).mode, Mode::window);
    // With no words at all, not even a program path, the result is still the window mode.
    EXPECT_EQ(LaunchRequest::fromArguments({}).mode, Mode::window);
}

// The current directory belongs to the whole process, so it is saved before the test and put back
// after it.
class DocumentPathsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        // "fr" is a file named like a language code, so that the value of --lang names something
        // that exists.
        for (const char *name : { "a.wirloom", "b.osc3", "fr" }) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Runs before the members are destroyed, so the temporary folder is no longer the current
    // directory when it is removed.
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir folder;
    QString previous;
};

// Every word that does not begin with "-" is a candidate, a flag's value too; one naming nothing
// opens nothing but still counts, so only the very first candidate opens plainly.
TEST_F(DocumentPathsTest, OpensExistingFilesByCandidatePosition)
{
    using Documents = QList<CommandLineDocument>;
    // The missing file takes the first position, so b.osc3, fr and the absolute path all come back
    // with true, while "-a.wirloom" is no candidate.
    EXPECT_EQ(commandLineDocuments({ "Wirloom", "missing.wirloom", "b.osc3", "--lang", "fr",
                  "-a.wirloom", folder.filePath("a.wirloom") }),
        Documents({ { folder.filePath("b.osc3"), true }, { folder.filePath("fr"), true },
            { folder.filePath("a.wirloom"), true } }));
    EXPECT_EQ(commandLineDocuments({ "Wirloom", "b.osc3", "a.wirloom" }),
        Documents(
            { { folder.filePath("b.osc3"), false }, { folder.filePath("a.wirloom"), true } }));
    EXPECT_EQ(commandLineDocuments({ "Wirloom", "--lang", "en" }), Documents());
}

TEST(CommandLinePath, ExpandsTildeAndResolvesRelativePaths)
{
    // The tilde stands for the home folder only at the start of the word: "dir/~x" keeps it and is
    // joined to the current directory.
    EXPECT_EQ(resolveCommandLinePath("~"), QDir::homePath());
    EXPECT_EQ(resolveCommandLinePath("~/show.wirloom"), QDir::homePath() + "/show.wirloom");
    EXPECT_EQ(resolveCommandLinePath("dir/~x"), QDir::currentPath() + "/dir/~x");
    EXPECT_EQ(resolveCommandLinePath("/etc/x.osc3"), "/etc/x.osc3");
}
} // namespace
