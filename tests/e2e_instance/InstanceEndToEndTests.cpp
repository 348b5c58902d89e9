// One window run per user, end to end: the built program, offscreen, each run with its own
// runtime folder unless a test shares one on purpose.
#include "../e2e_api/APITestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <csignal>
#include <sys/stat.h>

using namespace e2e;

namespace {
struct Launch {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// A second launch of the program beside a running one, sharing its runtime folder.
Launch launchBeside(const RunningWirloom &running, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", running.runtimeFolder());
    environment.insert("HOME", running.folder() + "/home");
    environment.insert("XDG_CONFIG_HOME", running.folder() + "/home/.config");
    environment.insert("WIRLOOM_API_PORT", "0");
    environment.insert("WIRLOOM_OSC_IN_PORT", "0");
    environment.insert("JACK_DEFAULT_SERVER", "wirloom-instance-tests");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(running.folder());
    process.start(QStringLiteral(WIRLOOM_APP_PATH), arguments);
    Launch launch;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return launch;
    }
    launch.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    launch.standardOutput = process.readAllStandardOutput();
    launch.standardError = process.readAllStandardError();
    return launch;
}

QString socketOf(const RunningWirloom &running)
{
    return running.runtimeFolder() + QStringLiteral("/" WIRLOOM_APPLICATION_ID ".instance");
}

// The setlist's titles, and the active one, as the API lists them.
QStringList configurationsOf(quint16 httpPort, QString *active = nullptr)
{
    const QJsonObject presets = curl(httpPort, "GET", "/v1/presets").json();
    QStringList titles;
    for (const QJsonValue &entry : presets.value("configurations").toArray()) {
        titles.append(entry.toObject().value("title").toString());
        if (active && entry.toObject().value("active").toBool())
            *active = titles.last();
    }
    return titles;
}

class InstanceEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = missingProgram({ "curl" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
    }
    QString writeShow(RunningWirloom &wirloom, const QString &name)
    {
        return wirloom.writeFile(
            name + ".wirloom", showDocument(name, 0, 0, { "/in" }).toJsonText().value());
    }
};
} // namespace

TEST_F(InstanceEndToEnd, ASecondLaunchHandsItsFilesToTheFirst)
{
    RunningWirloom first;
    ASSERT_TRUE(first.start({}));
    struct stat status = {};
    ASSERT_EQ(::stat(socketOf(first).toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the instance socket is the user's alone";

    writeShow(first, "Alpha");
    writeShow(first, "Beta");
    const Launch second = launchBeside(first, { "Alpha.wirloom", "Beta.wirloom" });
    EXPECT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_FALSE(second.standardOutput.contains("Wirloom listening")) << "it started no router";
    QString active;
    EXPECT_TRUE(waitUntil([&] { return configurationsOf(first.httpPort).size() == 2; }));
    EXPECT_EQ(configurationsOf(first.httpPort, &active), QStringList({ "Alpha", "Beta" }));
    EXPECT_EQ(active, "Beta");
    EXPECT_TRUE(first.isRunning());
}

// Files a later launch hands over are read as any other file: one that reads on for ever and
// one past the size limit are refused, the instance goes on, and the next file opens.
TEST_F(InstanceEndToEnd, HandedOverFilesPastTheSizeLimitAreRefused)
{
    RunningWirloom first;
    ASSERT_TRUE(first.start({}));
    QFile sparse(first.folder() + "/Huge.wirloom");
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(256 * 1024 * 1024 + 1));
    sparse.close();
    writeShow(first, "Beta");
    const Launch second
        = launchBeside(first, { "/proc/self/pagemap", "Huge.wirloom", "Beta.wirloom" });
    EXPECT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_TRUE(waitUntil([&] { return configurationsOf(first.httpPort).contains("Beta"); }));
    const QStringList titles = configurationsOf(first.httpPort);
    EXPECT_FALSE(titles.contains("pagemap")) << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains("Huge")) << titles.join(", ").toStdString();
    EXPECT_TRUE(first.isRunning());
}

// Headless modes never look for an instance: they run beside it.
TEST_F(InstanceEndToEnd, HeadlessModesRunBesideTheInstance)
{
    RunningWirloom first;
    ASSERT_TRUE(first.start({}));
    const Launch version = launchBeside(first, { "--version" });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.standardOutput.startsWith("Wirloom ")) << version.standardOutput.data();
    const Launch import = launchBeside(first,
        { "--import-osc3", QStringLiteral(WIRLOOM_FIXTURES_DIR "/concert.osc3"), "--format",
            "csv" });
    EXPECT_EQ(import.exitCode, 0) << import.standardError.toStdString();
    EXPECT_FALSE(import.standardOutput.isEmpty());
    EXPECT_EQ(configurationsOf(first.httpPort).size(), 1) << "nothing reached the instance";
}

// A run killed outright leaves its socket behind; the next launch finds no one and takes over.
TEST_F(InstanceEndToEnd, AfterAKillTheNextLaunchStarts)
{
    RunningWirloom first;
    ASSERT_TRUE(first.start({}));
    ::kill(static_cast<pid_t>(first.process().processId()), SIGKILL);
    first.process().waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(socketOf(first)));

    RunningWirloom next;
    QProcessEnvironment shared;
    shared.insert("XDG_RUNTIME_DIR", first.runtimeFolder());
    ASSERT_TRUE(next.start({}, shared)) << "the stale socket kept the next launch from starting";
    EXPECT_TRUE(next.isRunning());
}

// The first candidate word opens plainly, the second as a new slot, also when the first word
// names nothing.
TEST_F(InstanceEndToEnd, CommandLineFilesByPosition)
{
    RunningWirloom plain;
    writeShow(plain, "Alpha");
    writeShow(plain, "Beta");
    ASSERT_TRUE(plain.start({ "Alpha.wirloom", "Beta.wirloom" }));
    EXPECT_EQ(configurationsOf(plain.httpPort), QStringList({ "Alpha", "Beta" }));

    RunningWirloom afterNothing;
    writeShow(afterNothing, "Alpha");
    writeShow(afterNothing, "Beta");
    ASSERT_TRUE(afterNothing.start({ "missing.wirloom", "Alpha.wirloom", "Beta.wirloom" }));
    QString active;
    EXPECT_EQ(configurationsOf(afterNothing.httpPort, &active),
        QStringList({ "Untitled", "Alpha", "Beta" }));
    EXPECT_EQ(active, "Beta");
}

// Termination signals never ask about unsaved edits: the run ends at once, every port free.
TEST_F(InstanceEndToEnd, SigtermWithUnsavedEditsEndsCleanly)
{
    RunningWirloom wirloom;
    writeShow(wirloom, "Alpha");
    ASSERT_TRUE(wirloom.start({ "Alpha.wirloom" }));
    const HTTPAnswer edit = curl(wirloom.httpPort, "POST", "/v1/routes",
        R"({"source_kind":"osc","osc_in":"/edit","address":"/x"})");
    ASSERT_EQ(edit.status, 200) << edit.body.toStdString();
    ASSERT_TRUE(wirloom.stop(20000)) << "no exit with status 0";
    EXPECT_TRUE(udpPortIsFree(wirloom.routingPort));
    EXPECT_TRUE(udpPortIsFree(wirloom.controlPort));
    EXPECT_TRUE(tcpPortIsFree(wirloom.httpPort));
    EXPECT_FALSE(QFileInfo::exists(socketOf(wirloom))) << "the socket goes with the run";
}

// Without any display a window run says why and ends, instead of Qt's abort.
TEST_F(InstanceEndToEnd, NoDisplayIsAnError)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(variable);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WIRLOOM_APP_PATH), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().startsWith("Wirloom: no display"));
}
