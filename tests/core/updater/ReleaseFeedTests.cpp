/*
 * Feeds JSON texts to Updater::parseRelease and compares the error code or the ReleaseInfo that
 * comes back. Two table-driven suites cover failures and successes, for both a plain manifest and
 * the release form with a tag and assets. Small builders write the feed and the expected result
 * together, so a case states just what is special about it. The remaining tests cover notes by
 * language, version parsing and ordering, and the SHA-256 text.
 */
#include "../model/LanguageScope.h"
#include "UpdaterPrinters.h"
#include "updater/Updater.h"

#include <QJsonParseError>
#include <gtest/gtest.h>

namespace {
const QString bundleID = QStringLiteral("org.wirloom.Wirloom");
const QString appName = QStringLiteral("Wirloom");
// 16 digits repeated four times make the 64 hex digits of a SHA-256. The upper-case twin shows
// where the parser keeps the case and where it changes it.
const QString hashLower = QStringLiteral("0123456789abcdef").repeated(4);
const QString hashUpper = hashLower.toUpper();

// An empty architecture stands for x86_64, so cases that don't depend on the machine can leave it
// out.
Result<ReleaseInfo, UpdaterError> parse(const QByteArray &feed, const QString &architecture = {})
{
    return Updater::parseRelease(
        feed, bundleID, appName, architecture.isEmpty() ? QStringLiteral("x86_64") : architecture);
}

// Leaves the other fields at their defaults, so a comparison also proves that the parser did not
// fill them in.
ReleaseInfo release(const QString &version, const QString &url)
{
    ReleaseInfo info;
    info.version = version;
    info.downloadURL = QUrl(url);
    return info;
}

struct FailureCase {
    const char *name;
    QByteArray feed;
    // Either a QJsonParseError value, when the text is not a JSON document, or one of the
    // updater's own codes 1 to 3.
    int code;
};

// Prints the name alone, so that a failure does not dump the whole feed.
void PrintTo(const FailureCase &entry, std::ostream *out)
{
    *out << entry.name;
}

class FeedFailures : public testing::TestWithParam<FailureCase> { };

TEST_P(FeedFailures, GiveTheirCode)
{
    const auto result = parse(GetParam().feed);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, GetParam().code);
    EXPECT_FALSE(result.error().message().isEmpty());
}

// Code 2 covers feeds with no usable archive, code 3 a manifest whose version or address is
// unusable. In "invalidUrlNotReplaced" the text under "url" is taken even though it is no address,
// so the good "download_url" does not rescue it. One non-object among the assets fails the whole
// list, although a usable zip stands beside it.
INSTANTIATE_TEST_SUITE_P(ReleaseFeed, FeedFailures,
    testing::Values(FailureCase { "arrayRoot", "[1, 2]", 1 },
        FailureCase { "emptyBody", "", QJsonParseError::IllegalValue },
        FailureCase { "bareNumber", "3", QJsonParseError::IllegalValue },
        FailureCase { "notJson", "<html>rate limited</html>", QJsonParseError::IllegalValue },
        FailureCase { "emptyObject", "{}", 2 },
        FailureCase { "rateLimitAnswer", R"({"message": "API rate limit exceeded"})", 2 },
        FailureCase { "versionWithoutArchive", R"({"version": "2.0"})", 2 },
        FailureCase { "versionNotText", R"({"version": 2, "url": "https://x.org/a.zip"})", 3 },
        FailureCase { "emptyNestedManifest", R"({"Wirloom": {}})", 3 },
        FailureCase { "invalidUrlNotReplaced",
            R"({"version": "2", "url": "not a url", "download_url": "https://x.org/a.zip"})", 3 },
        FailureCase { "plainHTTPArchive", R"({"version": "2", "url": "http://x.org/a.zip"})", 3 },
        FailureCase { "releaseWithoutZip",
            R"({"tag_name": "v2", "assets": [{"name": "notes.txt",
                "browser_download_url": "https://x.org/notes.txt"}]})",
            2 },
        FailureCase {
            "assetWithoutUrl", R"({"tag_name": "v2", "assets": [{"name": "a.zip"}]})", 2 },
        FailureCase { "assetOverPlainHTTP",
            R"({"tag_name": "v2", "assets": [{"name": "a.zip",
                "browser_download_url": "http://x.org/a.zip"}]})",
            2 },
        FailureCase { "assetsHoldingANonObject",
            R"({"tag_name": "v2", "assets": [{"name": "a.zip",
                "browser_download_url": "https://x.org/a.zip"}, 3]})",
            2 }),
    [](const auto &info) { return std::string(info.param.name); });

struct ReleaseCase {
    const char *name;
    QByteArray feed;
    ReleaseInfo expected;
    // Left empty by manifestCase, which parse turns into x86_64.
    QString architecture;
};

void PrintTo(const ReleaseCase &entry, std::ostream *out)
{
    *out << entry.name;
}

class FeedReleases : public testing::TestWithParam<ReleaseCase> { };

TEST_P(FeedReleases, ReadAsExpected)
{
    const auto result = parse(GetParam().feed, GetParam().architecture);
    // Has to stop the test on failure, because the lines below read the value.
    ASSERT_TRUE(result.ok()) << result.error().message().toStdString();
    const ReleaseInfo &got = result.value();
    const ReleaseInfo &expected = GetParam().expected;
    EXPECT_EQ(got.version, expected.version);
    EXPECT_EQ(got.build, expected.build);
    EXPECT_EQ(got.downloadURL, expected.downloadURL);
    EXPECT_EQ(got.sha256, expected.sha256);
    EXPECT_EQ(got.notesFR, expected.notesFR);
    EXPECT_EQ(got.notesEN, expected.notesEN);
    EXPECT_EQ(got.htmlURL, expected.htmlURL);
    EXPECT_EQ(got.signature, expected.signature);
    EXPECT_EQ(got.signatureURL, expected.signatureURL);
}

// Starts from version 2.0 and a.zip and lets edit change the fields that differ. An empty edit
// therefore says that nothing else in the feed may show up in the result.
ReleaseCase manifestCase(const char *name, QByteArray feed, std::function<void(ReleaseInfo &)> edit)
{
    ReleaseInfo expected = release(QStringLiteral("2.0"), QStringLiteral("https://x.org/a.zip"));
    edit(expected);
    return { name, std::move(feed), expected, {} };
}

// The tag is always "v2.0" and the expected version 2.0, so these cases also check that the
// leading "v" goes. What varies is which asset's address is chosen.
ReleaseCase releaseFormCase(const char *name, const QByteArray &assets, const char *url,
    const char *architecture = "x86_64")
{
    ReleaseInfo expected = release(QStringLiteral("2.0"), QString::fromLatin1(url));
    return { name, R"({"tag_name": "v2.0", "assets": )" + assets + "}", expected,
        QString::fromLatin1(architecture) };
}

// The address ends in the asset's name, so the resulting download address tells which asset won.
// The name goes into the JSON unescaped and must not contain quotes or backslashes.
QByteArray asset(const char *name)
{
    return QByteArray(R"({"name": ")") + name + R"(", "browser_download_url": "https://x.org/)"
        + name + "\"}";
}

// A manifest nested under the bundle identifier beats the fields at the root: 2.0 is read, not
// 9.9. A build of "4.2" or a blank checksum is left unset instead of failing the feed. Among
// assets, the order of preference counts and not the order in the list: "Wirloom-1.0.zip" wins
// although "Other-1.0.zip" comes first, and "arm64" selects the aarch64 archive.
INSTANTIATE_TEST_SUITE_P(ReleaseFeed, FeedReleases,
    testing::Values(
        manifestCase("fullManifest",
            R"({"version": "v2.0", "url": "https://x.org/a.zip", "build": 42,
                "sha256": "  )"
                + hashUpper.toLatin1() + R"(\n", "notes_fr": "Corrections", "notes_en": "Fixes",
                "html_url": "https://x.org/release", "ed25519": " c2lnbmF0dXJl "})",
            [](ReleaseInfo &r) {
                r.build = 42;
                // The spaces and the newline around the checksum are trimmed, but its upper case
                // is kept.
                r.sha256 = hashUpper;
                r.notesFR = QStringLiteral("Corrections");
                r.notesEN = QStringLiteral("Fixes");
                r.htmlURL = QUrl(QStringLiteral("https://x.org/release"));
                r.signature = QStringLiteral("c2lnbmF0dXJl");
            }),
        manifestCase("nestedUnderIdentifierWins",
            R"({"version": "9.9", "url": "https://x.org/z.zip",
                "org.wirloom.Wirloom": {"version": "2.0", "download_url": "https://x.org/a.zip"}})",
            [](ReleaseInfo &) {}),
        manifestCase("nestedTextIgnored",
            R"({"org.wirloom.Wirloom": "2.0", "Wirloom": {"version": "2.0", "url": "https://x.org/a.zip"}})",
            [](ReleaseInfo &) {}),
        manifestCase("buildAsText",
            R"({"version": "2.0", "url": "https://x.org/a.zip", "build": "42"})",
            [](ReleaseInfo &r) { r.build = 42; }),
        manifestCase("buildNotWhole",
            R"({"version": "2.0", "url": "https://x.org/a.zip", "build": "4.2", "sha256": "   "})",
            [](ReleaseInfo &) {}),
        manifestCase("urlNotTextFallsBack",
            R"({"version": "2.0", "url": 7, "download_url": "https://x.org/a.zip"})",
            [](ReleaseInfo &) {}),
        manifestCase("loopbackHTTPAllowed",
            R"({"version": "2.0", "url": "http://127.0.0.1:8080/a.zip"})",
            [](ReleaseInfo &r) {
                // Plain HTTP is accepted for a loopback address; the same scheme with another host
                // is a failure case above.
                r.downloadURL = QUrl(QStringLiteral("http://127.0.0.1:8080/a.zip"));
            }),
        manifestCase("sharedNotes",
            R"({"version": "2.0", "url": "https://x.org/a.zip", "notes": "Both", "notes_fr": "FR"})",
            [](ReleaseInfo &r) {
                // "notes" fills the language that has no text of its own, so "notes_fr" keeps
                // priority for French and English gets "Both".
                r.notesFR = QStringLiteral("FR");
                r.notesEN = QStringLiteral("Both");
            }),
        releaseFormCase("applicationArchiveBeforeOther",
            "[" + asset("Other-1.0.zip") + "," + asset("Wirloom-1.0.zip") + "]",
            "https://x.org/Wirloom-1.0.zip"),
        releaseFormCase("anyArchiveLast",
            "[" + asset("readme.txt") + "," + asset("Build.ZIP") + "]", "https://x.org/Build.ZIP"),
        releaseFormCase("linuxArchiveOfThisMachineFirst",
            "[" + asset("Wirloom-2.0-macos.zip") + "," + asset("Wirloom-2.0-linux-aarch64.zip")
                + "," + asset("Wirloom-2.0-linux-x86_64.zip") + "]",
            "https://x.org/Wirloom-2.0-linux-x86_64.zip"),
        releaseFormCase("otherArchitecture",
            "[" + asset("Wirloom-2.0-linux-x86_64.zip") + ","
                + asset("Wirloom-2.0-linux-aarch64.zip") + "]",
            "https://x.org/Wirloom-2.0-linux-aarch64.zip", "arm64")),
    [](const auto &info) { return std::string(info.param.name); });

// Only one leading "v" is removed, so "Vv2.0" becomes "v2.0". The body has 64 hex digits followed
// by an extra "f": the first 64 are taken and put in lower case, and the later, too short "sha256:
// 1234" does not replace them. The body serves as the notes of both languages.
TEST(ReleaseFeed, ReleaseFormReadsBodyPageAndSignatureAsset)
{
    const QByteArray feed = R"({"tag_name": "Vv2.0", "html_url": "https://x.org/r",
        "body": "New.\nSHA256 = )"
        + hashUpper.toLatin1() + R"(f\nsha256: 1234",
        "assets": [)"
        + asset("Wirloom-linux-x86_64.zip") + "," + asset("Wirloom-linux-x86_64.zip.sig") + "]}";
    const auto result = parse(feed);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().version, "v2.0");
    EXPECT_EQ(result.value().build, std::nullopt);
    EXPECT_EQ(result.value().sha256, hashLower);
    EXPECT_EQ(result.value().notesFR, result.value().notesEN);
    EXPECT_TRUE(result.value().notesEN->startsWith("New."));
    EXPECT_EQ(result.value().htmlURL, QUrl("https://x.org/r"));
    EXPECT_EQ(result.value().signatureURL, QUrl("https://x.org/Wirloom-linux-x86_64.zip.sig"));
}

// With 63 digits the checksum stays unset, yet the feed still parses; value() relies on that.
TEST(ReleaseFeed, ChecksumNeedsAllSixtyFourDigits)
{
    const QByteArray feed = R"({"tag_name": "2.0", "body": "sha256: )"
        + hashLower.left(63).toLatin1() + R"(", "assets": [)" + asset("a.zip") + "]}";
    EXPECT_EQ(parse(feed).value().sha256, std::nullopt);
}

// English notes without text give way to the French ones, and a release with no notes at all gets
// a default sentence. The inner braces end the English scope before the French one begins.
TEST(ReleaseFeed, NotesFollowTheLanguageWithADefault)
{
    ReleaseInfo info;
    info.notesFR = QStringLiteral("Corrections");
    info.notesEN = QString();
    {
        LanguageScope english(AppLanguage::en);
        EXPECT_EQ(info.localizedNotes(), "Corrections");
        EXPECT_EQ(ReleaseInfo().localizedNotes(), "Maintenance and feature update.");
    }
    LanguageScope french(AppLanguage::fr);
    info.notesEN = QStringLiteral("Fixes");
    EXPECT_EQ(info.localizedNotes(), "Corrections");
}

struct VersionCase {
    const char *text;
    QList<qint64> components;
};

// A hyphen after the number cuts off the rest, so " 2.0-beta.1 " gives 2, 0, but a leading one
// does not: "-1.5" gives 1, 5. Empty components disappear, as in "1..4". A component that is not
// wholly a number counts as 0, so "1.2a" gives 1, 0 and not 1, 2.
TEST(ReleaseFeed, NormalizeVersion)
{
    const VersionCase cases[] = {
        { "v1.2.3", { 1, 2, 3 } },
        { " 2.0-beta.1 ", { 2, 0 } },
        { "1..4", { 1, 4 } },
        { "", {} },
        { "--", { 0 } },
        { "1.2a", { 1, 0 } },
        { "+3.rc1", { 3, 0 } },
        { "-1.5", { 1, 5 } },
    };
    for (const VersionCase &entry : cases) {
        EXPECT_EQ(Updater::normalizeVersion(QString::fromLatin1(entry.text)), entry.components)
            << entry.text;
    }
}

struct NewerCase {
    const char *candidate;
    std::optional<int> candidateBuild;
    const char *current;
    std::optional<int> currentBuild;
    bool newer;
};

TEST(ReleaseFeed, IsNewer)
{
    const NewerCase cases[] = {
        { "1.2.10", {}, "1.2.9", {}, true },
        { "1.10", {}, "1.9", {}, true },
        { "1.2", {}, "1.2.0", {}, false },
        { "1.2", 8, "1.2.0", 7, true },
        { "1.2", 7, "1.2.0", 8, false },
        { "1.2", 8, "1.2", {}, false },
        { "1.2", {}, "1.2", 7, false },
        { "1.2a", {}, "1.1", {}, false },
        { "1.3-beta", {}, "1.3", {}, false },
        { "1.3-beta", {}, "1.2.9", {}, true },
        { "2.0", {}, "10.0", {}, false },
    };
    for (const NewerCase &entry : cases) {
        EXPECT_EQ(Updater::isNewer(QString::fromLatin1(entry.candidate), entry.candidateBuild,
                      QString::fromLatin1(entry.current), entry.currentBuild),
            entry.newer)
            << entry.candidate << " against " << entry.current;
    }
}

// The comparison is with text, so it also fixes the form: 64 hex digits in lower case, without
// separators.
TEST(ReleaseFeed, Sha256Hex)
{
    EXPECT_EQ(
        Updater::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Updater::sha256Hex("abc"),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
} // namespace
