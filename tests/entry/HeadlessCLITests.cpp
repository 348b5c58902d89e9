/*
 * Runs the command-line modes in-process and compares their exit status, standard output and
 * standard error with expected values. Usage errors and help need no files, while import and merge
 * run in a temporary current folder with the interface in English. Expected text is mostly built
 * by loading the same fixtures and exporting them directly, so those tests check the command line
 * around the export and not the export itself.
 */
#include "../core/model/LanguageScope.h"
#include "app/HeadlessCLI.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/AppVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it stays in the global namespace with
// CommandLineOutput. Inside the unnamed namespace it would be missed and a failed comparison would
// not show the texts.
void PrintTo(const CommandLineOutput &output, std::ostream *stream)
{
    *stream << "status " << output.status << ", stdout \"" << output.standardOutput.toStdString()
            << "\", stderr \"" << output.standardError.toStdString() << '"';
}

namespace {
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(WIRLOOM_FIXTURES_DIR "/cli/") + name);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing fixture is
    // recorded here and the test goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A failure is status 1, nothing on standard output and one line on standard error. The newline is
// added here, so callers pass the line without it.
CommandLineOutput failure(const char *line)
{
    return { 1, {}, QByteArray(line) + '\n' };
}

TEST(HeadlessCLI, HelpIsTheVersionLineAndTheUsageOfTheInterfaceLanguage)
{
    // Taken before any case sets its language, so the version line has to be the same in both. The
    // golden files hold only the usage text and need no change when the version does.
    const QByteArray versionLine = AppVersion::current().cliLine().toUtf8();
    const struct {
        AppLanguage language;
        const char *golden;
    } cases[]
        = { { AppLanguage::fr, "help-usage-fr.txt" }, { AppLanguage::en, "help-usage-en.txt" } };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.golden);
        const LanguageScope language(testCase.language);
        const CommandLineOutput output = HeadlessCLI::help();
        EXPECT_EQ(output.status, 0);
        EXPECT_EQ(output.standardOutput, versionLine + fixture(testCase.golden));
        EXPECT_TRUE(output.standardError.isEmpty());
    }
}

TEST(HeadlessCLI, UsageLines)
{
    const char *importUsage = "error: --import-osc3 requires a path to an .osc3 or .millumin file";
    const char *mergeUsage
        = "usage: Wirloom --merge <file.osc3> <file.millumin> <output.wirloom> [--name <title>]";
    const char *commandUsage = "usage: Wirloom --cmd <preset|config> <value>";

    EXPECT_EQ(HeadlessCLI::runImportOSC3({}), failure(importUsage));
    // The input has to come first: a path further on does not make up for an option in its place.
    // A lone dash is refused too.
    EXPECT_EQ(HeadlessCLI::runImportOSC3({ "--out", "x.wirloom", "a.osc3" }), failure(importUsage));
    EXPECT_EQ(HeadlessCLI::runImportOSC3({ "-" }), failure(importUsage));
    EXPECT_EQ(HeadlessCLI::runMerge({}), failure(mergeUsage));
    EXPECT_EQ(HeadlessCLI::runMerge({ "a.osc3", "b.millumin" }), failure(mergeUsage));
    // An argument that starts with a dash does not count as a path, so only two of the three
    // needed are found here.
    EXPECT_EQ(HeadlessCLI::runMerge({ "a.osc3", "b.millumin", "--name", "-out.wirloom" }),
        failure(mergeUsage));
    EXPECT_EQ(HeadlessCLI::runCommand({}), failure(commandUsage));
    EXPECT_EQ(HeadlessCLI::runCommand({ "preset" }), failure(commandUsage));
}
} // namespace

namespace {
// Must be an absolute path, since the tests below use it after changing the current folder.
const QString osc3Fixture = QStringLiteral(WIRLOOM_FIXTURES_DIR "/concert.osc3");
const QString milluminFixture = QStringLiteral(WIRLOOM_FIXTURES_DIR "/projet.millumin");

// The counterpart of failure() for status 0. It adds no newline, so the text must already end as
// the output does.
CommandLineOutput printed(const QString &text)
{
    return { 0, text.toUtf8(), {} };
}

// After a failed load the test is marked as failed and continues with an empty document, because
// value() is only read on success.
ConnectionDocument loaded(const QString &path)
{
    const Result<ConnectionDocument> document = ConnectionDocumentFile::load(path);
    EXPECT_TRUE(document.ok()) << path.toStdString();
    return document ? document.value() : ConnectionDocument {};
}

// Runs in a fresh folder that is also the current folder, in English.
class HeadlessFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The current folder belongs to the whole process, so it is kept here and put back for the
        // tests that follow.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previousFolder); }

    // Gives the full path, which the messages are expected to show even when the argument was a
    // bare file name.
    QString path(const QString &name) const { return folder.filePath(name); }

    // Set when the fixture is constructed, before SetUp, and kept for the whole test, as the
    // expected messages are in English.
    LanguageScope language { AppLanguage::en };
    QTemporaryDir folder;
    QString previousFolder;
};

TEST_F(HeadlessFilesTest, ImportPrintsTheExportOfTheChosenFormat)
{
    // A native document keeps its identifiers from one load to the next, so that every export of
    // it is the same text.
    ASSERT_FALSE(ConnectionDocumentFile::save(loaded(osc3Fixture), path("show.wirloom")));
    const ConnectionDocument document = loaded(path("show.wirloom"));
    // The format name ignores case, so "JSON" gives json. An unknown name such as "xml", or no
    // name at all, falls back to txt. An --out without a path is ignored and the export is still
    // printed.
    const struct {
        QStringList options;
        ConnectionExportFormat format;
    } cases[] = {
        { {}, ConnectionExportFormat::txt },
        { { "--format", "csv" }, ConnectionExportFormat::csv },
        { { "--format", "JSON" }, ConnectionExportFormat::json },
        { { "--format", "xml" }, ConnectionExportFormat::txt },
        { { "--format" }, ConnectionExportFormat::txt },
        { { "--format", "csv", "--out" }, ConnectionExportFormat::csv },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.options.join(' ').toStdString());
        EXPECT_EQ(HeadlessCLI::runImportOSC3(QStringList { "show.wirloom" } + testCase.options),
            printed(ConnectionDocumentFile::exportText(document, std::nullopt, testCase.format)));
    }
}

TEST_F(HeadlessFilesTest, ImportOfAForeignFileReadsItByItsKind)
{
    // This load and the one made by the command are separate imports with different identifiers,
    // so the comparison relies on a format that does not show them.
    const ConnectionDocument document = loaded(osc3Fixture);
    EXPECT_EQ(HeadlessCLI::runImportOSC3({ osc3Fixture }),
        printed(ConnectionDocumentFile::exportText(
            document, std::nullopt, ConnectionExportFormat::txt)));
    const CommandLineOutput millumin
        = HeadlessCLI::runImportOSC3({ milluminFixture, "--format", "csv" });
    EXPECT_EQ(millumin.status, 0);
    EXPECT_EQ(millumin.standardOutput,
        ConnectionDocumentFile::exportText(
            loaded(milluminFixture), std::nullopt, ConnectionExportFormat::csv)
            .toUtf8());
}

TEST_F(HeadlessFilesTest, ImportWithOutWritesTheNativeDocumentWhateverTheFormat)
{
    const ConnectionDocument imported = loaded(osc3Fixture);
    const CommandLineOutput output
        = HeadlessCLI::runImportOSC3({ osc3Fixture, "--format", "csv", "--out", "show.wirloom" });
    // The counts are those of concert.osc3 and change with that fixture. The path is printed in
    // full although the argument was relative.
    EXPECT_EQ(
        output, printed("Saved " + path("show.wirloom") + " (8 routes, 4 targets, 4 presets)\n"));
    const ConnectionDocument written = loaded(path("show.wirloom"));
    // Identifiers are made afresh by each import; everything a person sees is the same.
    EXPECT_EQ(
        ConnectionDocumentFile::exportText(written, std::nullopt, ConnectionExportFormat::csv),
        ConnectionDocumentFile::exportText(imported, std::nullopt, ConnectionExportFormat::csv));
    EXPECT_EQ(
        ConnectionDocumentFile::exportText(written, std::nullopt, ConnectionExportFormat::txt),
        ConnectionDocumentFile::exportText(imported, std::nullopt, ConnectionExportFormat::txt));
}

TEST_F(HeadlessFilesTest, ImportOutputPathExpandsTheTilde)
{
    const QByteArray home = qgetenv("HOME");
    // HOME is shared by the whole process, so it points to the temporary folder for this one call
    // and is put back before the checks.
    qputenv("HOME", folder.path().toUtf8());
    const CommandLineOutput output
        = HeadlessCLI::runImportOSC3({ osc3Fixture, "--out", "~/tilde.wirloom" });
    qputenv("HOME", home);
    EXPECT_EQ(output.status, 0);
    EXPECT_TRUE(QFileInfo::exists(path("tilde.wirloom")));
}

TEST_F(HeadlessFilesTest, ImportErrorsNameTheInputPath)
{
    QDir(folder.path()).mkdir("folder.osc3");
    QFile bad(path("bad.osc3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The text opens with the signature of a binary plist, so the error has to come from reading
    // what follows it.
    bad.write("bplist00 but not one at all");
    bad.close();

    // In the last case the input is read without trouble and the save fails, yet the line still
    // begins with the input path. The cause after it names the output.
    const struct {
        QStringList arguments;
        QString line;
    } cases[] = {
        { { "missing.osc3" },
            "error importing " + path("missing.osc3") + ": Cannot read “" + path("missing.osc3")
                + "”: No such file or directory" },
        { { "folder.osc3" },
            "error importing " + path("folder.osc3") + ": Cannot read “" + path("folder.osc3")
                + "”: it is a folder." },
        { { "bad.osc3" },
            "error importing " + path("bad.osc3")
                + ": The file is not a valid binary plist archive." },
        { { osc3Fixture, "--out", "no/such/folder/x.wirloom" },
            "error importing " + osc3Fixture + ": Cannot save “" + path("no/such/folder/x.wirloom")
                + "”: No such file or directory" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.line.toStdString());
        EXPECT_EQ(HeadlessCLI::runImportOSC3(testCase.arguments),
            failure(testCase.line.toUtf8().constData()));
    }
}

TEST_F(HeadlessFilesTest, MergeWritesANamedDocument)
{
    const struct {
        QStringList arguments;
        QString name;
    } cases[] = {
        { { osc3Fixture, milluminFixture, "default.wirloom" }, "Dovetone" },
        { { osc3Fixture, milluminFixture, "named.wirloom", "--name", "Show" }, "Show" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name.toStdString());
        const CommandLineOutput output = HeadlessCLI::runMerge(testCase.arguments);
        // Picks the first argument containing ".wirloom", which is the output as long as neither
        // fixture path contains that text.
        const QString written = path(testCase.arguments.filter(".wirloom").first());
        const ConnectionDocument merged = loaded(written);
        EXPECT_EQ(merged.name, testCase.name);
        // The counts come from the document read back from disk, so the printed line has to agree
        // with what was written. Name and path go into one arg() call, so a "%2" inside the name
        // would not be replaced by the path.
        EXPECT_EQ(output,
            printed(QStringLiteral("Merged '%1' -> %2 (%3 routes, %4 targets, %5 presets)\n")
                        .arg(testCase.name, written)
                        .arg(merged.routes.size())
                        .arg(merged.targets.size())
                        .arg(merged.snapshots.size())));
    }
}

TEST_F(HeadlessFilesTest, MergeErrorsNameBothInputFiles)
{
    // The line opens with the bare names of both inputs, and only the cause that follows gives the
    // full path of the one that could not be read.
    EXPECT_EQ(HeadlessCLI::runMerge({ osc3Fixture, "missing.millumin", "out.wirloom" }),
        failure(("error merging concert.osc3 + missing.millumin: Cannot read “"
            + path("missing.millumin") + "”: No such file or directory")
                    .toUtf8()
                    .constData()));
    // A title placed before the paths is taken as the first path.
    EXPECT_EQ(HeadlessCLI::runMerge(
                  { "--name", "Show", osc3Fixture, milluminFixture, path("out.wirloom") }),
        failure(("error merging Show + concert.osc3: Cannot read “" + path("Show")
            + "”: No such file or directory")
                    .toUtf8()
                    .constData()));
    // Both runs above were given this same output, so neither failed merge may leave a file
    // behind.
    EXPECT_FALSE(QFileInfo::exists(path("out.wirloom")));
}
} // namespace
