/*
 * Runs the update driver as a process of its own against a local HTTP server and checks what it
 * leaves on disk. A test builds an archive with newVersion(), publishes it with offer(), runs the
 * driver through the sandbox and compares snapshots with the one SetUp() took. Successful
 * installations also wait for the new version to start, which can happen after the driver has
 * ended. The failure cases share one test body, and each brings a function that stages the failure
 * and names the message expected. A stage that alters the installed tree must take oldTree again.
 */
#include "Ed25519TestKey.h"
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "ScriptedHTTPServer.h"
#include "UpdateArchives.h"
#include "UpdateSandbox.h"
#include "updater/SwapScript.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {
using UpdateArchives::Archive;
using Response = ScriptedHTTPServer::Response;

// The name carries the processor architecture of the machine that runs the tests, for instance
// /Wirloom-2.0-linux-x86_64.zip on x86_64. It starts with a slash because it doubles as the path
// on the server.
const QString archivePath
    = QStringLiteral("/Wirloom-2.0-linux-%1.zip").arg(QSysInfo::currentCpuArchitecture());

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Response served(const QByteArray &body)
{
    return ScriptedHTTPServer::answer(200, body);
}

// The body is no archive, so a driver that failed to follow the redirect would have only this text
// to work with.
Response redirect(const QString &location)
{
    Response response = ScriptedHTTPServer::answer(302, "<html>Moved</html>");
    response.headers.append({ "Location", location.toUtf8() });
    return response;
}

// Each test gets a fake installation of version 1.0 (its driver in bin/), a server of its own
// for the feed and the archives, and the maker's key pair; another pair plays a stranger.
class UpdaterEndToEnd : public testing::Test {
public:
    // Missing tools skip the test, while a sandbox that cannot be set up fails it.
    void SetUp() override
    {
        const QString missing = missingProgram({ "zip", "unzip", "openssl", "flock", "setsid" });
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        if (!keys.isValid())
            GTEST_SKIP() << "the openssl tool cannot make Ed25519 keys here";
        ASSERT_TRUE(sandbox.isValid());
        ASSERT_TRUE(sandbox.installOldTree());
        // The state that a failed update must leave behind, taken before the driver has run.
        oldTree = UpdateSandbox::snapshot(sandbox.root());
    }

    // `patches` are pairs of bytes to find and bytes to put in their place. They let a test store
    // entry names in the archive that its staging folder could not hold.
    Archive newVersion(const UpdateArchives::Staging &staging = UpdateArchives::newTree,
        const QList<QPair<QByteArray, QByteArray>> &patches = {}, bool withFolders = true)
    {
        return UpdateArchives::zip(work.path(), "Wirloom.zip", staging, patches, withFolders);
    }

    // Serves the archive and a manifest feed for it; returns the driver's arguments to install it.
    QStringList offer(const QByteArray &archive, const QString &sha256, const QString &signature,
        const QStringList &more = {})
    {
        // Checksum and signature go into the feed just as given, so a caller can pass ones that do
        // not fit the archive, or empty ones. A later serve() for the same path replaces the
        // answer: several failure cases call this first and then swap the archive's answer while
        // the feed stays as it was.
        server.serve(archivePath, served(archive));
        server.serve("/feed",
            served(UpdateArchives::manifestFeed(server.url(archivePath), sha256, signature)));
        return installArguments() + more;
    }

    // The key stands right after its flag. The cases without a key rely on this when they take
    // both out of the list.
    QStringList installArguments() const
    {
        return { "--feed", server.url("/feed"), "--key", maker->publicKeyBase64(), "--install" };
    }

    // What is outside the tree once the driver is done: nothing that the updater left behind.
    QStringList expectedOutsideEntries(bool swapped) const
    {
        // The folder above the tree and the tree itself are listed, as entriesOutsideTheTree()
        // drops only what is inside the tree. "tmp" must appear without entries below it, so a
        // download or unpacked folder left there makes the lists differ.
        const QDir folder(sandbox.folder());
        const QString apps = folder.relativeFilePath(QFileInfo(sandbox.root()).absolutePath());
        const QString tree = folder.relativeFilePath(sandbox.root());
        QStringList entries { apps, tree, "home", "home/settings.ini", "tmp" };
        // A completed swap leaves its lock file beside the tree; a refused update must not have
        // made one.
        if (swapped)
            entries.append(tree + ".lock");
        // The other list comes from the keys of a QMap and is sorted, so this one has to be in the
        // same order.
        entries.sort();
        return entries;
    }

    // For runs that must not have swapped anything: the tree is compared by path, mode and
    // content, and the space around it by the names of its entries.
    void expectOldVersionKept()
    {
        EXPECT_EQ(UpdateSandbox::snapshot(sandbox.root()), oldTree);
        EXPECT_EQ(sandbox.entriesOutsideTheTree(), expectedOutsideEntries(false));
    }

    // Declared before the two pointers, which are initialised from it in the order of declaration.
    const Ed25519TestKeys &keys = Ed25519TestKeys::shared();
    const Ed25519TestKey *maker = &keys.maker;
    const Ed25519TestKey *stranger = &keys.stranger;
    QTemporaryDir work;
    UpdateSandbox sandbox;
    ScriptedHTTPServer server;
    QMap<QString, QString> oldTree;
};

TEST_F(UpdaterEndToEnd, ChecksShowWhatTheFeedSays)
{
    Response slow = served(UpdateArchives::manifestFeed("https://x.org/a.zip"));
    // Later than the 8 s the check waits; the driver has given up long before.
    slow.delayMs = 20000;
    // The version 1.0 in the feed counts as equal to the installed 1.0.0, and a 404 means that
    // nothing has been released yet. The 500 is a failure, although its body is valid JSON.
    const struct {
        const char *name;
        Response answer;
        QString lastLine;
    } cases[] = {
        { "up to date", served(R"({"version": "1.0", "url": "https://x.org/a.zip"})"),
            "up to date 1.0.0" },
        { "release",
            served(UpdateArchives::releaseFeed("Wirloom.zip", "https://x.org/W.zip", {}, {})),
            "update available 2.0" },
        { "no release yet", ScriptedHTTPServer::answer(404, "{}"), "up to date 1.0.0" },
        { "rate limited", ScriptedHTTPServer::answer(500, R"({"message":"rate limit"})"),
            "failed: No update .zip archive found." },
        { "slower than 8 s", slow, "failed: The request timed out." },
    };
    for (const auto &entry : cases) {
        server.serve("/feed", entry.answer);
        // Neither --install nor --key is given, so these runs only check.
        const UpdateSandbox::Run run = sandbox.runDriver({ "--feed", server.url("/feed") });
        ASSERT_TRUE(run.finished) << entry.name;
        EXPECT_EQ(run.lines.value(0), "checking") << entry.name;
        EXPECT_EQ(run.lines.constLast(), entry.lastLine) << entry.name;
    }
    // One comparison after the loop covers all the cases, since they share the sandbox and a
    // change made by one would still be there.
    expectOldVersionKept();
}

enum class FeedForm { manifest, release };

// GoogleTest finds this overload by the argument's type and prints the word in place of the number
// behind the enum.
void PrintTo(FeedForm form, std::ostream *out)
{
    *out << (form == FeedForm::manifest ? "manifest" : "release");
}

class UpdaterInstall : public UpdaterEndToEnd, public testing::WithParamInterface<FeedForm> { };

// The same installation through both forms of feed. The manifest carries checksum and signature
// itself, while the release feed gives the signature as an address of its own, so that form needs
// more answers from the server.
TEST_P(UpdaterInstall, ReplacesTheTreeAndStartsTheNewVersion)
{
    const Archive archive = newVersion();
    const QString signature = maker->sign(archive.bytes);
    QStringList arguments;
    if (GetParam() == FeedForm::manifest) {
        arguments = offer(archive.bytes, sha256Of(archive.bytes), signature);
    } else {
        server.serve(archivePath, served(archive.bytes));
        // The signature file ends in a newline, as text files usually do, and the driver has to
        // accept it that way.
        server.serve(archivePath + ".sig", served(signature.toLatin1() + "\n"));
        // As release services do, the asset's address redirects to where the file is.
        server.serve("/asset", redirect(server.url(archivePath)));
        // An asset is named without a path, so mid(1) drops the leading slash of archivePath.
        server.serve("/feed",
            served(UpdateArchives::releaseFeed(archivePath.mid(1), server.url("/asset"),
                sha256Of(archive.bytes), server.url(archivePath + ".sig"))));
        arguments = installArguments();
    }

    const UpdateSandbox::Run run = sandbox.runDriver(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines.contains("installing"));
    // The driver's part ends with the request to quit. Its end does not yet show that the new
    // version has started, which is why the test goes on to poll.
    EXPECT_EQ(run.lines.constLast(), "quit requested");

    const QString started = sandbox.root() + "/started";
    // Both conditions must hold at the same moment: the new version has left its mark in the tree,
    // and the temporary folder has been emptied. Checking the files on the first alone could still
    // find the cleaning up under way.
    ASSERT_TRUE(waitUntil([&] {
        return QFile::exists(started) && QDir(sandbox.temporaryFolder()).isEmpty();
    })) << "the new version did not start, or the temporary folder stayed";
    // The mark was made by running the new version and is not in the archive, so it is taken out
    // before the comparison.
    auto installed = UpdateSandbox::snapshot(sandbox.root());
    installed.remove("started");
    // The same files, modes (execute bits) and links as the archive's tree.
    EXPECT_EQ(installed, UpdateSandbox::snapshot(work.filePath("staging-Wirloom.zip/Wirloom")));
    EXPECT_EQ(sandbox.entriesOutsideTheTree(), expectedOutsideEntries(true));
}

// The lambda gives the tests readable names, such as
// FeedForms/UpdaterInstall.ReplacesTheTreeAndStartsTheNewVersion/manifest.
INSTANTIATE_TEST_SUITE_P(FeedForms, UpdaterInstall,
    testing::Values(FeedForm::manifest, FeedForm::release),
    [](const auto &info) { return info.param == FeedForm::manifest ? "manifest" : "release"; });

// The driver is told to install twice in one run. A second installation that was let through would
// show as another quit request or another download of the archive, so both counts must be 1.
TEST_F(UpdaterEndToEnd, IgnoresASecondInstallationWhileOneRuns)
{
    const Archive archive = newVersion();
    const UpdateSandbox::Run run = sandbox.runDriver(
        offer(archive.bytes, {}, maker->sign(archive.bytes), { "--install-twice" }));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines.count("quit requested"), 1);
    EXPECT_EQ(server.requestCount(archivePath), 1);
    // The two counts alone would not show that the one installation went through to the end.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(sandbox.root() + "/started"); }));
}

// How one failure is staged: the driver's arguments and the message it must end with.
struct Failure {
    QStringList arguments;
    QString message;
};

// The cases are built when the tests are registered, before there is a fixture. Each therefore
// holds a function, which the test calls later with its own server, sandbox and keys.
struct FailureCase {
    const char *name;
    std::function<Failure(UpdaterEndToEnd &)> stage;
    // False when the failure must come before anything is downloaded.
    bool fetchesArchive = true;
};

void PrintTo(const FailureCase &failure, std::ostream *out)
{
    *out << failure.name;
}

class UpdaterFailure : public UpdaterEndToEnd, public testing::WithParamInterface<FailureCase> { };

// The body shared by the failure cases: stage the failure, run the driver, compare its last line,
// then make sure that the tree and its surroundings are unchanged.
TEST_P(UpdaterFailure, LeavesTheInstalledVersionAsItWas)
{
    // Staging comes before the run because it fills the server, and some stages also change the
    // installed tree and take oldTree again.
    const Failure failure = GetParam().stage(*this);
    const UpdateSandbox::Run run = sandbox.runDriver(failure.arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.lines.constLast(), failure.message) << run.lines.join('\n').toStdString();
    // Tells where the driver gave up: 0 means that it refused before any download, 1 that it asked
    // for the archive once and did not try again.
    EXPECT_EQ(server.requestCount(archivePath), GetParam().fetchesArchive ? 1 : 0);
    // A swap started by mistake would run on after the driver, so it gets a moment to show itself
    // before the files are compared.
    runEventLoopFor(300);
    expectOldVersionKept();
}

// The underscore is needed because `unsigned` is a keyword.
const QString unsigned_ = QStringLiteral("The update is not signed.");
const QString badSignature
    = QStringLiteral("Invalid update signature: the archive does not come from the maker.");

// An archive properly signed by the maker and offered without a checksum. As the signature fits, a
// case built on it has to fail for another reason. The message stays empty: callers set it through
// withMessage() or use only the arguments.
Failure signedOffer(UpdaterEndToEnd &test, const Archive &archive, const QStringList &more = {})
{
    return { test.offer(archive.bytes, {}, test.maker->sign(archive.bytes), more), {} };
}

Failure withMessage(Failure failure, const QString &message)
{
    failure.message = message;
    return failure;
}

// Flips a single bit in the middle, so that 0x41 would become 0x61. The length stays the same and
// cannot give the change away. The bytes are taken by value, which leaves the caller's archive
// intact for signing.
QByteArray flippedByte(QByteArray bytes)
{
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    return bytes;
}

// A tree whose archive exceeds 1 MiB whatever the compression.
void largeTree(const QString &folder)
{
    UpdateArchives::newTree(folder);
    // Random bytes do not compress: 2 * 1024 * 1024 is 2097152 bytes, filled as 524288 numbers of
    // four bytes, and it stays well above the limit of 1048576 that the cases set.
    QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(
        reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    UpdateArchives::writeFile(folder + "/Wirloom/share/noise.bin", noise);
}

const QString cannotUpdateItself
    = QStringLiteral("failed: This installation cannot update itself (a distribution package or a "
                     "build folder): install the new version by hand.");

// The sandbox's tree made a build folder, as a program run from build/bin/ sees the folder above
// it: the files this build's configuration wrote at the top of its own folder replace the tree's
// marker; `staleMarker` puts back the marker an older configuration wrote there.
Failure offeredToABuildFolder(UpdaterEndToEnd &t, bool withKey, bool staleMarker)
{
    const QString root = t.sandbox.root();
    // Removed before the copying, so that a marker present afterwards can only come from the build
    // folder or from `staleMarker`.
    QFile::remove(root + "/wirloom-install.json");
    const QDir build(QStringLiteral(WIRLOOM_BINARY_DIR));
    EXPECT_FALSE(build.exists("wirloom-install.json"))
        << "the configuration wrote the install marker at the top of the build folder";
    // Only the files at the top are copied, not the folders. QFile::copy() does not overwrite, so
    // a name already present in the tree would fail the expectation.
    for (const QFileInfo &file : build.entryInfoList(QDir::Files))
        EXPECT_TRUE(QFile::copy(file.filePath(), root + "/" + file.fileName()));
    if (staleMarker)
        UpdateArchives::writeFile(root + "/wirloom-install.json", R"({"name": "Wirloom"})");
    // The tree now differs from what SetUp() recorded, and the test must compare with this state.
    t.oldTree = UpdateSandbox::snapshot(root);
    QStringList arguments = signedOffer(t, t.newVersion()).arguments;
    if (!withKey) {
        // The value goes first, while the flag still marks its place: in --feed, address, --key,
        // key, --install the flag is at 2 and its value at 3.
        arguments.removeAt(arguments.indexOf("--key") + 1);
        arguments.removeOne("--key");
    }
    // The message is the same with and without a key, so the check of the folder has to come
    // before the check for a key.
    return { arguments, cannotUpdateItself };
}

// The name of each case ends the name of its test, as in
// Updater/UpdaterFailure.LeavesTheInstalledVersionAsItWas/notSigned. Case names must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Updater, UpdaterFailure,
    testing::Values(
        FailureCase { "tamperedWithChecksum",
            [](UpdaterEndToEnd &t) {
                // The signature does not fit the changed bytes either, so the message also fixes
                // the order: the checksum is compared first. The feed gives the checksum in
                // capitals, yet the message must show its first ten digits in lower case.
                const Archive archive = t.newVersion();
                const QByteArray tampered = flippedByte(archive.bytes);
                const QString expected = sha256Of(archive.bytes);
                return Failure { t.offer(
                                     tampered, expected.toUpper(), t.maker->sign(archive.bytes)),
                    QString::fromUtf8("failed: SHA-256 checksum mismatch (expected %1…, got %2…).")
                        .arg(expected.left(10), sha256Of(tampered).left(10)) };
            } },
        FailureCase { "tamperedWithoutChecksum",
            [](UpdaterEndToEnd &t) {
                // The same change with no checksum in the feed, which leaves the signature to
                // catch it.
                const Archive archive = t.newVersion();
                return Failure { t.offer(
                                     flippedByte(archive.bytes), {}, t.maker->sign(archive.bytes)),
                    "failed: " + badSignature };
            } },
        FailureCase { "signedWithAnotherKey",
            [](UpdaterEndToEnd &t) {
                // The archive is intact and the signature is a real one, but from the other key
                // pair. The message is the same as for changed bytes, since a failed verification
                // cannot tell the two apart.
                const Archive archive = t.newVersion();
                return Failure { t.offer(archive.bytes, {}, t.stranger->sign(archive.bytes)),
                    "failed: " + badSignature };
            } },
        FailureCase { "notSigned",
            [](UpdaterEndToEnd &t) {
                // The archive is still fetched once here: the missing signature is reported after
                // the download, unlike the missing key in the next case.
                return Failure { t.offer(t.newVersion().bytes, {}, {}), "failed: " + unsigned_ };
            } },
        FailureCase { "buildWithoutKeys",
            [](UpdaterEndToEnd &t) {
                // Without a key nothing could be verified, so the driver must stop before it asks
                // for the archive, hence the false at the end.
                QStringList arguments = signedOffer(t, t.newVersion()).arguments;
                arguments.removeAt(arguments.indexOf("--key") + 1);
                arguments.removeOne("--key");
                return Failure { arguments,
                    "failed: This build has no verification key: it reports updates but cannot "
                    "install them." };
            },
            false },
        FailureCase { "archiveNotFound",
            [](UpdaterEndToEnd &t) {
                Failure failure = signedOffer(t, t.newVersion());
                // Replaces the answer that signedOffer() has just set up. The feed still offers
                // the archive, and only the download fails.
                t.server.serve(archivePath, ScriptedHTTPServer::answer(404, "Not Found"));
                return withMessage(failure, "failed: Download failed (HTTP status 404).");
            } },
        FailureCase { "nameClimbingOut",
            [](UpdaterEndToEnd &t) {
                // The file is staged under a harmless name, as a path that climbs out could not be
                // created inside the staging folder. Both byte strings of the patch are six long,
                // so the lengths and offsets recorded in the zip still fit. The signature is made
                // over the patched archive and is valid, which leaves the check of the names to
                // refuse it.
                const auto staging = [](const QString &folder) {
                    UpdateArchives::newTree(folder);
                    UpdateArchives::writeFile(folder + "/QQ/QQ/escaped", "outside\n");
                };
                return withMessage(
                    signedOffer(t, t.newVersion(staging, { { "QQ/QQ/", "../../" } }, false)),
                    "failed: The archive holds an unsafe path: ../../escaped");
            } },
        FailureCase { "absoluteName",
            [](UpdaterEndToEnd &t) {
                // Works like the case above for a name that starts at the root: "Xevil-entry" and
                // "/evil-entry" are both eleven bytes long.
                const auto staging = [](const QString &folder) {
                    UpdateArchives::newTree(folder);
                    UpdateArchives::writeFile(folder + "/Xevil-entry", "outside\n");
                };
                return withMessage(
                    signedOffer(
                        t, t.newVersion(staging, { { "Xevil-entry", "/evil-entry" } }, false)),
                    "failed: The archive holds an unsafe path: /evil-entry");
            } },
        FailureCase { "linkToASystemFolder",
            [](UpdaterEndToEnd &t) {
                // The link is absolute, so it leads outside wherever the archive is unpacked.
                const auto staging = [](const QString &folder) {
                    UpdateArchives::newTree(folder);
                    UpdateArchives::makeLink(folder + "/Wirloom/share/system", "/etc");
                };
                return withMessage(signedOffer(t, t.newVersion(staging)),
                    "failed: The archive holds a link that leads outside its folder: "
                    "Wirloom/share/system");
            } },
        FailureCase { "linkClimbingOut",
            [](UpdaterEndToEnd &t) {
                // The link lies in Wirloom/share, so two steps up reach the folder the archive is
                // unpacked into, and four steps end two levels above it.
                const auto staging = [](const QString &folder) {
                    UpdateArchives::newTree(folder);
                    UpdateArchives::makeLink(folder + "/Wirloom/share/up", "../../../..");
                };
                return withMessage(signedOffer(t, t.newVersion(staging)),
                    "failed: The archive holds a link that leads outside its folder: "
                    "Wirloom/share/up");
            } },
        FailureCase { "noInstallTree",
            [](UpdaterEndToEnd &t) {
                // There is a program at the usual place but no wirloom-install.json, so the driver
                // has nothing to recognise the tree by.
                const auto staging = [](const QString &folder) {
                    UpdateArchives::writeFile(folder + "/Wirloom/bin/Wirloom", "#!/bin/sh\n", 0755);
                    UpdateArchives::writeFile(folder + "/readme.txt", "no marker\n");
                };
                return withMessage(signedOffer(t, t.newVersion(staging)),
                    "failed: No install tree (a folder holding wirloom-install.json) found in "
                    "archive.");
            } },
        FailureCase { "largerThanAnnounced",
            [](UpdaterEndToEnd &t) {
                // The limit of 1048576 bytes is the 1 MiB in the message, and the random file
                // alone is twice as large.
                return withMessage(
                    signedOffer(t, t.newVersion(largeTree), { "--max-bytes", "1048576" }),
                    "failed: Update archive exceeds the size limit (1 MiB).");
            } },
        FailureCase { "largerWithoutLength",
            [](UpdaterEndToEnd &t) {
                const Archive archive = t.newVersion(largeTree);
                Failure failure = signedOffer(t, archive, { "--max-bytes", "1048576" });
                Response unannounced = served(archive.bytes);
                // With no length announced the size is unknown beforehand, so the limit has to be
                // applied to the bytes as they arrive.
                unannounced.announceLength = false;
                t.server.serve(archivePath, unannounced);
                return withMessage(
                    failure, "failed: Update archive exceeds the size limit (1 MiB).");
            } },
        FailureCase { "redirectedToPlainHTTP",
            [](UpdaterEndToEnd &t) {
                Failure failure = signedOffer(t, t.newVersion());
                // The refusal names the address redirected to, not the one in the feed, so the
                // check must apply to redirects as well. The single request counted is the one
                // that got this redirect.
                t.server.serve(archivePath, redirect("http://mirror.example/Wirloom.zip"));
                return withMessage(failure,
                    "failed: Update address refused (https required): "
                    "http://mirror.example/Wirloom.zip");
            } },
        FailureCase { "stalled",
            [](UpdaterEndToEnd &t) {
                const Archive archive = t.newVersion();
                // Two seconds without data are enough to give up here, which keeps the test short.
                // The server sends 1000 bytes and then falls silent, so the download has begun
                // when it stalls.
                Failure failure = signedOffer(t, archive, { "--no-data-seconds", "2" });
                Response stalling = served(archive.bytes);
                stalling.stallAfterBytes = 1000;
                t.server.serve(archivePath, stalling);
                return withMessage(failure, "failed: Download stalled: no data received for 2 s.");
            } },
        FailureCase { "treeWithoutMarker",
            [](UpdaterEndToEnd &t) {
                QFile::remove(t.sandbox.root() + "/wirloom-install.json");
                // Without the new snapshot the removed marker would look like a change made by the
                // driver.
                t.oldTree = UpdateSandbox::snapshot(t.sandbox.root());
                return withMessage(signedOffer(t, t.newVersion()), cannotUpdateItself);
            },
            false },
        FailureCase { "keyedBuildFolder",
            [](UpdaterEndToEnd &t) { return offeredToABuildFolder(t, true, false); }, false },
        FailureCase { "buildFolderWithoutKeys",
            [](UpdaterEndToEnd &t) { return offeredToABuildFolder(t, false, false); }, false },
        FailureCase { "buildFolderWithAStaleMarker",
            [](UpdaterEndToEnd &t) { return offeredToABuildFolder(t, true, true); }, false },
        FailureCase { "quitCancelled",
            [](UpdaterEndToEnd &t) {
                // Everything up to the request to quit succeeds, and the answer is no. The driver
                // must go back to offering the update, with the downloaded files cleared away and
                // no lock file beside the tree.
                return withMessage(signedOffer(t, t.newVersion(), { "--quit-answer", "cancel" }),
                    "update available 2.0");
            } }),
    [](const auto &info) { return std::string(info.param.name); });

// Runs the swap script without the driver, on a new version that is not there. It must fail before
// it touches the installed tree, as otherwise the old version would be gone with nothing to
// replace it.
TEST_F(UpdaterEndToEnd, SwapScriptAloneOnAVanishedSourceTouchesNothing)
{
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the process is still known to QProcess, which gives 0 once it has finished. The
    // script thus gets the id of a process that has already ended and has nothing to wait for.
    const qint64 endedPid = gone.processId();
    gone.waitForFinished();

    QProcess script;
    // With sh -c the first word after the script's text becomes $0. The process id, the new tree,
    // the installed tree and the temporary folder follow as $1 to $4.
    script.start("/bin/sh",
        { "-c", SwapScript::text(), "wirloom-swap", QString::number(endedPid),
            work.filePath("vanished/Wirloom"), sandbox.root(), sandbox.temporaryFolder() });
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_NE(script.exitCode(), 0);
    // Gives something the script may have left running time to act before the tree is compared.
    runEventLoopFor(500);
    EXPECT_EQ(UpdateSandbox::snapshot(sandbox.root()), oldTree);
    // These names lie beside the tree, where the snapshot of the tree itself would not show them.
    EXPECT_FALSE(QFile::exists(sandbox.root() + ".new"));
    EXPECT_FALSE(QFile::exists(sandbox.root() + ".old"));
    EXPECT_FALSE(QFile::exists(sandbox.root() + "/started"));
}
} // namespace
