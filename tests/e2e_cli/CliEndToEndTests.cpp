/*
 * Runs the built program as a child process and checks what a caller of its command line sees:
 * exit code, standard output and standard error, mostly compared byte for byte. The --cmd tests
 * start a FakeAPIServer, hand its port to the child through WIRLOOM_API_PORT and look at the
 * requests it recorded. The import and merge tests work in a temporary folder and load the written
 * documents back through ConnectionDocumentFile. The last group starts a window run for each test
 * and sends commands to it, so the router must be up before its port is read.
 */
#include "../core/model/LanguageScope.h"
#include "BuildInfo.h"
#include "FakeAPIServer.h"
#include "LocalPorts.h"
#include "RunningWirloom.h"
#include "WirloomRun.h"
#include "files/ConnectionDocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives empty bytes, and endsWith() accepts those for any output.
// Only the failed EXPECT here makes the calling test fail then.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(WIRLOOM_FIXTURES_DIR "/cli/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// "Wirloom 1.0.0 (1) — 2025-03-01 14:05": the date is the build's and may be any minute.
QRegularExpression versionLinePattern()
{
    // Version and build number are escaped because a plain dot would match any character: 1.0.0
    // has to become 1\.0\.0.
    return QRegularExpression(QStringLiteral("^Wirloom ")
        + QRegularExpression::escape(QString::fromUtf8(BuildInfo::version)) + QStringLiteral(" \\(")
        + QRegularExpression::escape(QString::fromUtf8(BuildInfo::buildNumber))
        + QStringLiteral("\\) — \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\\n$"));
}

// The port goes in as text and replaces any value that cliEnvironment() may already hold for that
// variable.
QProcessEnvironment withAPIPort(const QString &port)
{
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("WIRLOOM_API_PORT"), port);
    return environment;
}

// A port on 127.0.0.1 that nothing listens on, reserved so that no other test takes it.
QString closedPort()
{
    return QString::number(freeTcpPort());
}

// The flag is tried alone, in its short form, behind a file name and two other flags, and behind a
// complete --cmd command. The version line must be the only output each time.
TEST(CliEndToEnd, VersionLineWinsOverEveryOtherFlag)
{
    for (const QStringList &arguments : { QStringList { "--version" }, QStringList { "-v" },
             QStringList { "show.wirloom", "--help", "--self-test", "-v" },
             QStringList { "--cmd", "preset", "A", "--version" } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const WirloomRun run = runWirloom(arguments);
        // An ASSERT leaves the whole test, not just this round of the loop, so the remaining
        // argument lists are not tried after a run that did not finish.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(versionLinePattern().match(QString::fromUtf8(run.standardOutput)).hasMatch())
            << run.standardOutput.toStdString();
        EXPECT_EQ(run.standardError, QByteArray());
    }
}

// The cases also mix the order of the flags, write the language code in capitals and add
// --self-test, which must not take the place of the help text.
TEST(CliEndToEnd, HelpGoldenTextsInBothLanguages)
{
    const struct {
        QStringList arguments;
        const char *golden;
    } cases[] = {
        { { "--help", "--lang", "fr" }, "help-usage-fr.txt" },
        { { "--lang", "EN", "-h" }, "help-usage-en.txt" },
        { { "-h", "--self-test", "--lang", "en" }, "help-usage-en.txt" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.arguments.join(' ').toStdString());
        const WirloomRun run = runWirloom(testCase.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        const QByteArray usage = fixture(testCase.golden);
        // This has to be an ASSERT: chopped() below needs an output at least as long as the usage
        // text.
        ASSERT_TRUE(run.standardOutput.endsWith(usage));
        // Cutting off the golden text leaves the version line. The pattern demands a line end
        // after the minutes, so one is added in case the golden text took it along.
        const QByteArray versionLine = run.standardOutput.chopped(usage.size()) + '\n';
        EXPECT_TRUE(versionLinePattern().match(QString::fromUtf8(versionLine)).hasMatch())
            << versionLine.toStdString();
        EXPECT_EQ(run.standardError, QByteArray());
    }
}

TEST(CliEndToEnd, HelpFollowsTheLanguageOfTheEnvironment)
{
    QProcessEnvironment environment = cliEnvironment();
    // No --lang is given here, and the value is a locale with a territory: fr_FR has to select the
    // same text as the plain code fr.
    environment.insert(QStringLiteral("TAMSEL_LANG"), QStringLiteral("fr_FR"));
    const WirloomRun run = runWirloom({ "--help" }, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.endsWith(fixture("help-usage-fr.txt")));
}

// The stored choice of the window run is read under the same application names, and a headless
// run writes no setting of its own.
TEST(CliEndToEnd, HelpReadsTheStoredLanguageAndWritesNothing)
{
    QTemporaryDir configuration;
    ASSERT_TRUE(configuration.isValid());
    QDir(configuration.path()).mkdir("Wirloom");
    // QSettings on Linux keeps its native file at <configuration
    // home>/<organization>/<application>.conf, so both names are Wirloom here.
    const QString settingsPath = configuration.filePath("Wirloom/Wirloom.conf");
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // QSettings files keys that have no group under [General], so the program reads this one as
    // org.wirloom.Wirloom.language.
    settings.write("[General]\norg.wirloom.Wirloom.language=fr\n");
    // Closing writes the buffered bytes out. Without it the child could find an empty file.
    settings.close();

    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
    // This variable can choose French by itself, as the test above shows, and would hide whether
    // the stored choice was read.
    environment.remove(QStringLiteral("TAMSEL_LANG"));
    // The system would say English: only the stored choice gives French.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    const WirloomRun run = runWirloom({ "--help" }, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.endsWith(fixture("help-usage-fr.txt")));
    // The two listings would show a new file or folder, and reading the file again below shows a
    // changed one.
    EXPECT_EQ(QDir(configuration.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { "Wirloom" });
    EXPECT_EQ(QDir(configuration.filePath("Wirloom")).entryList(QDir::Files),
        QStringList { "Wirloom.conf" });
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "[General]\norg.wirloom.Wirloom.language=fr\n");
}

// A wrong call must exit with 1, keep standard output empty and put its one message on standard
// error. In the second case --out follows directly, and it must not be taken for the missing path.
// The merge case names two inputs but no output, and the last one has a kind without a value.
TEST(CliEndToEnd, UsageAndErrorLinesWithTheirExitCodes)
{
    const struct {
        QStringList arguments;
        QByteArray standardError;
    } cases[] = {
        { { "--import-osc3" },
            "error: --import-osc3 requires a path to an .osc3 or .millumin file\n" },
        { { "--import-osc3", "--out", "x.wirloom" },
            "error: --import-osc3 requires a path to an .osc3 or .millumin file\n" },
        { { "--merge", "a.osc3", "b.millumin" },
            "usage: Wirloom --merge <file.osc3> <file.millumin> <output.wirloom> [--name "
            "<title>]\n" },
        { { "--cmd", "preset" }, "usage: Wirloom --cmd <preset|config> <value>\n" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.arguments.join(' ').toStdString());
        const WirloomRun run = runWirloom(testCase.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardOutput, QByteArray());
        EXPECT_EQ(run.standardError, testCase.standardError);
    }
}

// The preset name carries an accent and double quotes, so it checks the UTF-8 of the argument and
// the JSON escaping in one go. The kind is written with a capital and must still be understood.
TEST(CliEndToEnd, CommandPostsAPresetRecallAndPrintsTheAnswer)
{
    FakeAPIServer server(200, R"({"activePreset":"Scène \"2\"","ok":true})");
    const WirloomRun run = runWirloom(
        { "--cmd", "Preset", "Scène \"2\"" }, withAPIPort(QString::number(server.port())));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, QByteArray(R"({"activePreset":"Scène \"2\"","ok":true})") + '\n');
    EXPECT_EQ(run.standardError, QByteArray());
    // first() on an empty list is undefined, so the count must be asserted before the request is
    // looked at.
    ASSERT_EQ(server.requests().size(), 1);
    const FakeAPIServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/preset");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    // The quotes are escaped as \" while the accented letter stays plain UTF-8, with no space
    // after the colon: the comparison is by bytes, not by JSON value.
    EXPECT_EQ(request.body, R"({"preset":"Scène \"2\""})");
}

// The kind sets both the path and the key of the body, whatever its case, and scene goes the same
// way as preset. The value 2 is sent as a JSON string, not as a number.
TEST(CliEndToEnd, CommandKindSelectsTheEndpoint)
{
    const struct {
        QString kind;
        QByteArray path;
        QByteArray body;
    } cases[] = {
        { "config", "/v1/config", R"({"config":"2"})" },
        { "CONFIG", "/v1/config", R"({"config":"2"})" },
        { "scene", "/v1/preset", R"({"preset":"2"})" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.kind.toStdString());
        // A new server for each case keeps the recorded list down to that case's single request.
        FakeAPIServer server(200, R"({"ok":true})");
        const WirloomRun run = runWirloom(
            { "--cmd", testCase.kind, "2" }, withAPIPort(QString::number(server.port())));
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().path, testCase.path);
        EXPECT_EQ(server.requests().first().body, testCase.body);
    }
}

// An answer with an error status is still an answer: its body goes to standard output as it came,
// plus a line end, and standard error stays empty. Only the exit code tells a script that the
// command failed.
TEST(CliEndToEnd, CommandErrorAnswerIsPrintedAndFails)
{
    FakeAPIServer server(404, R"({"error":"preset 'Nope' not found"})");
    const WirloomRun run
        = runWirloom({ "--cmd", "preset", "Nope" }, withAPIPort(QString::number(server.port())));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, QByteArray(R"({"error":"preset 'Nope' not found"})") + '\n');
    EXPECT_EQ(run.standardError, QByteArray());
}

TEST(CliEndToEnd, CommandWithNothingListening)
{
    // The port is free but has no listener, so the system refuses the connection at once and no
    // time-out is involved.
    QProcessEnvironment environment = withAPIPort(closedPort());
    // Every Qt logging category switched on: none of it may reach a headless run's stderr.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=true"));
    const WirloomRun run = runWirloom({ "--cmd", "preset", "Intro" }, environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, QByteArray());
    EXPECT_EQ(run.standardError, "error: Connection refused\n");
}

TEST(CliEndToEnd, CommandGivesUpOnASilentServer)
{
    FakeAPIServer server(200, {});
    // This must come before the run, since the server looks at the setting when a request has
    // arrived in full. The status and empty body given above are never sent.
    server.stayMute();
    const WirloomRun run
        = runWirloom({ "--cmd", "preset", "Intro" }, withAPIPort(QString::number(server.port())));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, QByteArray());
    EXPECT_EQ(run.standardError, "error: The request timed out.\n");
    // The request did arrive, so it is the wait for the answer that timed out, and the client did
    // not try a second time.
    EXPECT_EQ(server.requests().size(), 1);
}
} // namespace

namespace {
const QString osc3Fixture = QStringLiteral(WIRLOOM_FIXTURES_DIR "/concert.osc3");
const QString milluminFixture = QStringLiteral(WIRLOOM_FIXTURES_DIR "/projet.millumin");

// A failed load is reported here and yields an empty document, so callers can go on without
// checking and the test still fails.
ConnectionDocument loaded(const QString &path)
{
    const Result<ConnectionDocument> document = ConnectionDocumentFile::load(path);
    EXPECT_TRUE(document.ok()) << path.toStdString();
    return document ? document.value() : ConnectionDocument {};
}

TEST(CliEndToEnd, ImportPrintsTheExportsOfTheFile)
{
    // The expected texts are made in this process, so English is set here too, to match the
    // child's --lang en.
    const LanguageScope language(AppLanguage::en);
    const ConnectionDocument document = loaded(osc3Fixture);
    const struct {
        QStringList options;
        ConnectionExportFormat format;
    } cases[] = {
        { { "--lang", "en" }, ConnectionExportFormat::txt },
        { { "--format", "csv" }, ConnectionExportFormat::csv },
    };
    for (const auto &testCase : cases) {
        const WirloomRun run
            = runWirloom(QStringList { "--import-osc3", osc3Fixture } + testCase.options);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        // The expected text comes from the program's own export code. The test proves that the
        // command prints that export unchanged, not that the export itself is right.
        EXPECT_EQ(run.standardOutput,
            ConnectionDocumentFile::exportText(document, std::nullopt, testCase.format).toUtf8());
        EXPECT_EQ(run.standardError, QByteArray());
    }
}

TEST(CliEndToEnd, ImportAndMergeWriteDocumentsThatLoadBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The output name is relative and resolves against the working directory given to the run,
    // while the message prints the full path. With --out the document goes to the file, so
    // standard output holds the Saved line alone, even with --format json.
    const WirloomRun import = runWirloom(
        { "--import-osc3", osc3Fixture, "--out", "concert.wirloom", "--format", "json" },
        cliEnvironment(), folder.path());
    EXPECT_EQ(import.exitCode, 0);
    EXPECT_EQ(import.standardOutput,
        "Saved " + folder.filePath("concert.wirloom").toUtf8()
            + " (8 routes, 4 targets, 4 presets)\n");
    EXPECT_EQ(loaded(folder.filePath("concert.wirloom")).routes.size(), 8);

    const WirloomRun merge
        = runWirloom({ "--merge", osc3Fixture, milluminFixture, "show.wirloom", "--name", "Show" },
            cliEnvironment(), folder.path());
    EXPECT_EQ(merge.exitCode, 0);
    const ConnectionDocument show = loaded(folder.filePath("show.wirloom"));
    EXPECT_EQ(show.name, "Show");
    // The counts are taken from the file just loaded back, so the message is held against what was
    // really written. What it calls presets are the document's snapshots.
    EXPECT_EQ(merge.standardOutput,
        QStringLiteral("Merged 'Show' -> %1 (%2 routes, %3 targets, %4 presets)\n")
            .arg(folder.filePath("show.wirloom"))
            .arg(show.routes.size())
            .arg(show.targets.size())
            .arg(show.snapshots.size())
            .toUtf8());
    EXPECT_EQ(merge.standardError, QByteArray());
}

// A save onto a full disk says why it failed, and the file it would have replaced stays whole.
// The disk is a tmpfs of 64 KiB, far smaller than the document.
TEST(CliEndToEnd, SaveOnAFullDiskNamesTheCause)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString disk = folder.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", { "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk }) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root in a mount namespace)";
    // Declared after the folder, the guard runs before the folder is removed, also when an ASSERT
    // leaves early. A disk still mounted would keep the folder from being deleted. The -l detaches
    // it even while something still uses it.
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", { "-l", disk }); });
    ConnectionDocument show;
    show.name = QStringLiteral("Large");
    // The 400 routes must bring the file past the 131072 bytes asserted below, which takes about
    // 328 bytes for each route.
    for (int index = 0; index < 400; ++index) {
        ConnectionRoute route;
        route.label
            = QStringLiteral("Route %1 with a label long enough to fill the disk").arg(index);
        show.routes.append(route);
    }
    // save() returns something that is true on failure, hence ASSERT_FALSE. The file goes beside
    // the small disk, not onto it, so this save has room.
    ASSERT_FALSE(ConnectionDocumentFile::save(show, folder.filePath("large.wirloom")));
    // More than twice the size of the disk, so the save under test cannot fit.
    ASSERT_GT(QFileInfo(folder.filePath("large.wirloom")).size(), 128 * 1024);
    QFile old(disk + "/show.wirloom");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old show");
    old.close();

    const WirloomRun run
        = runWirloom({ "--import-osc3", "large.wirloom", "--out", disk + "/show.wirloom" },
            cliEnvironment(), folder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError,
        "error importing " + folder.filePath("large.wirloom").toUtf8() + ": Cannot save “"
            + disk.toUtf8() + "/show.wirloom”: No space left on device\n");
    // The file is opened by its path again, so this reads whatever stands there after the failed
    // save.
    EXPECT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old show"));
    // A partly written temporary file left on the disk would show up in this list.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files), QStringList { "show.wirloom" });
}

TEST(CliEndToEnd, ImportAndMergeErrorLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("folder.osc3");
    QFile bad(folder.filePath("bad.osc3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A binary plist begins with bplist00, so a check of the first bytes alone would accept this
    // file and the error has to come from reading further.
    bad.write("bplist00 but not one at all");
    bad.close();
    // Sparse: as large as its size says, and read as zeros without taking the space.
    QFile huge(folder.filePath("huge.osc3"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // That is 268435457 bytes, a single byte past the 256 MB the message names.
    ASSERT_TRUE(huge.resize(256 * 1024 * 1024 + 1));
    huge.close();
    // Import errors name the full path although the arguments are relative, so the expected lines
    // are built from the folder. The merge error gives bare file names instead, even for the
    // fixture passed with its path.
    const auto at = [&](const char *name) { return folder.filePath(name).toUtf8(); };

    const struct {
        QStringList arguments;
        QByteArray standardError;
    } cases[] = {
        { { "--import-osc3", "missing.osc3" },
            "error importing " + at("missing.osc3") + ": Cannot read “" + at("missing.osc3")
                + "”: No such file or directory\n" },
        { { "--import-osc3", "folder.osc3", "--format", "csv" },
            "error importing " + at("folder.osc3") + ": Cannot read “" + at("folder.osc3")
                + "”: it is a folder.\n" },
        { { "--import-osc3", "bad.osc3" },
            "error importing " + at("bad.osc3")
                + ": The file is not a valid binary plist archive.\n" },
        { { "--import-osc3", "huge.osc3" },
            "error importing " + at("huge.osc3") + ": Cannot read “" + at("huge.osc3")
                + "”: the file is larger than 256 MB.\n" },
        // A regular file by its type that states no size and reads on for ever.
        { { "--import-osc3", "/proc/self/pagemap" },
            "error importing /proc/self/pagemap: Cannot read “/proc/self/pagemap”: the file reads "
            "on far past its stated size.\n" },
        { { "--merge", "bad.osc3", milluminFixture, "out.wirloom" },
            "error merging bad.osc3 + projet.millumin: The file is not a valid binary plist "
            "archive.\n" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.arguments.join(' ').toStdString());
        const WirloomRun run = runWirloom(testCase.arguments, cliEnvironment(), folder.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardOutput, QByteArray());
        EXPECT_EQ(run.standardError, testCase.standardError);
    }
    // The failed merge must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("out.wirloom")));
}
} // namespace

namespace {
// Writes a show with the presets Intro and Finale and a file that is no document, then leaves the
// start to the test so that it can assert it. GoogleTest builds a new fixture for each test, so
// the tests share neither files nor a running program.
class RunningInstance : public testing::Test {
protected:
    void SetUp() override
    {
        ConnectionDocument show;
        show.name = QStringLiteral("Show");
        show.oscInputPort = 0;
        for (const char *name : { "Intro", "Finale" }) {
            ConnectionSnapshot preset;
            preset.name = QString::fromUtf8(name);
            show.snapshots.append(preset);
        }
        // A fatal failure in SetUp() keeps the test body from running, so no router is started on
        // a missing show.
        ASSERT_FALSE(ConnectionDocumentFile::save(show, showPath()));
        wirloom.writeFile(QStringLiteral("broken.wirloom"), "not a document");
    }

    QString showPath() const { return wirloom.folder() + QStringLiteral("/show.wirloom"); }

    // The router on the show, named after a language flag, a word that names nothing and a file
    // that cannot be loaded.
    bool startRouter()
    {
        return wirloom.start({ "--lang", "en", "nothing.wirloom", "broken.wirloom", showPath() });
    }

    RunningWirloom wirloom;
};

// A run with no headless flag opens the files the command line names by their position among
// the words that could name one: the language code comes first, so the show joins the setlist
// as a new slot. Words naming nothing pass without a word; a file that cannot be loaded is the
// window's alert, not a message on standard error.
TEST_F(RunningInstance, WindowRunOpensTheNamedFilesAndStopsOnSigterm)
{
    ASSERT_TRUE(startRouter());
    EXPECT_TRUE(wirloom.standardOutput().startsWith("Wirloom listening: routing UDP "));
    const QProcessEnvironment environment = withAPIPort(QString::number(wirloom.httpPort));
    // Slots count from 1. The show answers as 2 and an untitled configuration as 1, so a third
    // slot could only come from one of the two words that must not open.
    EXPECT_EQ(runWirloom({ "--cmd", "config", "2" }, environment).standardOutput,
        "{\"activeConfiguration\":\"Show\",\"ok\":true}\n");
    EXPECT_EQ(runWirloom({ "--cmd", "config", "1" }, environment).standardOutput,
        "{\"activeConfiguration\":\"Untitled\",\"ok\":true}\n");
    EXPECT_EQ(runWirloom({ "--cmd", "config", "3" }, environment).exitCode, 1)
        << "the broken file added no slot";

    ASSERT_TRUE(wirloom.stop(20000)) << "no exit with status 0 within 20 s";
    // Read after the run has ended, so that messages written while it shuts down are covered too.
    const QByteArray errors = wirloom.standardError();
    // The language code is looked for with its prefix, because a bare en would also match inside
    // ordinary words such as open.
    for (const char *word : { "nothing.wirloom", "broken.wirloom", "show.wirloom", "Wirloom: en" })
        EXPECT_FALSE(errors.contains(word)) << word;
}

TEST_F(RunningInstance, CommandRecallsAPresetAndSwitchesTheConfiguration)
{
    ASSERT_TRUE(startRouter());
    const QProcessEnvironment environment = withAPIPort(QString::number(wirloom.httpPort));

    // No config command comes first, so the show's presets must be within reach straight after the
    // start.
    const WirloomRun recall = runWirloom({ "--cmd", "preset", "Finale" }, environment);
    EXPECT_EQ(recall.exitCode, 0);
    EXPECT_EQ(recall.standardOutput, "{\"activePreset\":\"Finale\",\"ok\":true}\n");
    EXPECT_EQ(recall.standardError, QByteArray());

    // A number picks a preset by its position, counted from 1: Intro was appended first in
    // SetUp(). Finale is active at this point, so the answer shows a real change.
    const WirloomRun byIndex = runWirloom({ "--cmd", "PRESET", "1" }, environment);
    EXPECT_EQ(byIndex.exitCode, 0);
    EXPECT_EQ(byIndex.standardOutput, "{\"activePreset\":\"Intro\",\"ok\":true}\n");

    const WirloomRun unknown = runWirloom({ "--cmd", "preset", "Nope" }, environment);
    EXPECT_EQ(unknown.exitCode, 1);
    // The same body that the fake server sends in CommandErrorAnswerIsPrintedAndFails, here from
    // the real API.
    EXPECT_EQ(unknown.standardOutput, "{\"error\":\"preset 'Nope' not found\"}\n");

    const WirloomRun config = runWirloom({ "--cmd", "config", "Show" }, environment);
    EXPECT_EQ(config.exitCode, 0);
    EXPECT_EQ(config.standardOutput, "{\"activeConfiguration\":\"Show\",\"ok\":true}\n");
}
} // namespace
