/*
 * Checks how a version, a build and a build date are read, put into words and asked for on the
 * command line. Hand-made dictionaries go through fromInfoDictionary, which trims the texts and
 * replaces unusable ones by fallbacks, while current() is held against the BuildInfo constants.
 * The text lines and the build number are tested on AppVersion values built directly, so they do
 * not depend on that reading. The build date falls back to the executable's modification time, so
 * those checks compare with the helper's own answer or with a pattern instead of a fixed date.
 */
#include "BuildInfo.h"
#include "shell/AppVersion.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
const QString versionKey = QStringLiteral("CFBundleShortVersionString");
const QString buildKey = QStringLiteral("CFBundleVersion");
const QString dateKey = QStringLiteral("CFBundleBuildDate");

// One dictionary and what should be read from it. A missing dictionary and an empty one are
// separate cases, and an empty build means that none is reported.
struct InfoCase {
    const char *name;
    std::optional<QVariantMap> info;
    QString version;
    std::optional<QString> build;
};

TEST(AppVersion, ReadsTheInformationDictionaryWithItsFallbacks)
{
    // Texts are trimmed first, then refused if they are empty or begin with an at sign, so "
    // @BUILD@" is refused despite its leading blank while "3.0@beta" passes. A refused version
    // becomes "1.0.0" and a refused build is absent. A build stored as a number instead of a text
    // is absent too.
    const InfoCase cases[] = {
        { "no dictionary", std::nullopt, "1.0.0", std::nullopt },
        { "empty dictionary", QVariantMap {}, "1.0.0", std::nullopt },
        { "plain values", QVariantMap { { versionKey, "2.3.1" }, { buildKey, "412" } }, "2.3.1",
            QStringLiteral("412") },
        { "blanks and line breaks only", QVariantMap { { versionKey, " \n\t \r\n" } }, "1.0.0",
            std::nullopt },
        { "trimmed", QVariantMap { { versionKey, "\n 2.0 \n" }, { buildKey, "  7\n" } }, "2.0",
            QStringLiteral("7") },
        { "unexpanded placeholders",
            QVariantMap { { versionKey, "@PROJECT_VERSION@" }, { buildKey, " @BUILD@" } }, "1.0.0",
            std::nullopt },
        { "at sign further on", QVariantMap { { versionKey, "3.0@beta" } }, "3.0@beta",
            std::nullopt },
        { "numeric build", QVariantMap { { versionKey, "1.4" }, { buildKey, 412 } }, "1.4",
            std::nullopt },
    };
    for (const InfoCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AppVersion version = AppVersion::fromInfoDictionary(testCase.info);
        EXPECT_EQ(version.version, testCase.version);
        EXPECT_EQ(version.build, testCase.build);
        // None of the cases has a date key, so each one takes the executable's date.
        EXPECT_EQ(version.buildDate, AppVersion::executableModificationDateString());
    }
}

TEST(AppVersion, BuildDateComesFromTheDictionaryElseFromTheExecutable)
{
    const AppVersion stamped
        = AppVersion::fromInfoDictionary(QVariantMap { { dateKey, " 2025-03-01 14:05 " } });
    EXPECT_EQ(stamped.buildDate, QStringLiteral("2025-03-01 14:05"));

    const std::optional<QString> modified = AppVersion::executableModificationDateString();
    ASSERT_TRUE(modified.has_value());
    const QRegularExpression minutePrecision(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
    EXPECT_TRUE(minutePrecision.match(*modified).hasMatch()) << modified->toStdString();
}

TEST(AppVersion, CurrentIsTheConfiguredVersionAndBuild)
{
    const AppVersion &current = AppVersion::current();
    EXPECT_EQ(current.version, QString::fromUtf8(BuildInfo::version));
    EXPECT_EQ(current.build, QString::fromUtf8(BuildInfo::buildNumber));
    EXPECT_TRUE(current.buildDate.has_value());
    // The same address twice: current() hands out one shared object, not a new one for each call.
    EXPECT_EQ(&current, &AppVersion::current());
}

struct LineCase {
    std::optional<QString> build;
    std::optional<QString> buildDate;
    QString cliLine;
    QString buildDateLabel;
};

TEST(AppVersion, LinesLeaveOutWhatIsAbsent)
{
    // The build and the date drop out independently, each with its own punctuation. The label
    // keeps the word "Build" in front of a lone date, but is empty when both are absent.
    const LineCase cases[] = {
        { "42", "2025-03-01 14:05", "Wirloom 1.2.0 (42) — 2025-03-01 14:05",
            "Build 42 · 2025-03-01 14:05" },
        { "42", std::nullopt, "Wirloom 1.2.0 (42)", "Build 42" },
        { std::nullopt, "2025-03-01 14:05", "Wirloom 1.2.0 — 2025-03-01 14:05",
            "Build · 2025-03-01 14:05" },
        { std::nullopt, std::nullopt, "Wirloom 1.2.0", "" },
    };
    for (const LineCase &testCase : cases) {
        const AppVersion version { "1.2.0", testCase.build, testCase.buildDate };
        EXPECT_EQ(version.cliLine(), testCase.cliLine);
        EXPECT_EQ(version.buildDateLabel(), testCase.buildDateLabel);
    }
}

// The updater compares builds as numbers: a build text that is no decimal integer, or does not
// fit one, counts as build 1.
TEST(AppVersion, BuildNumberReadsTheBuildTextOrFallsBackToOne)
{
    // A sign and leading zeros are accepted, so "0042" gives 42. 2147483647 is the largest 32-bit
    // int; one more does not fit and gives 1 rather than a wrapped or clamped number.
    const std::pair<std::optional<QString>, int> cases[] = {
        { std::nullopt, 1 },
        { "412", 412 },
        { "+7", 7 },
        { "-3", -3 },
        { "0042", 42 },
        { "2147483647", 2147483647 },
        { "2147483648", 1 },
        { "-99999999999", 1 },
        { "12a", 1 },
        { "1.5", 1 },
        { "0x1A", 1 },
        { "+", 1 },
    };
    for (const auto &[build, number] : cases) {
        SCOPED_TRACE(build.value_or("absent").toStdString());
        const AppVersion version { "1.0", build, std::nullopt };
        EXPECT_EQ(version.buildNumber(), number);
    }
}

TEST(AppVersion, IsRequestedByTheExactFlagsAnywhere)
{
    EXPECT_TRUE(AppVersion::isRequested({ "Wirloom", "show.wirloom", "--lang", "en", "-v" }));
    EXPECT_TRUE(AppVersion::isRequested({ "Wirloom", "--version", "--help" }));
    // Arguments are compared whole and with their case, so a flag with a value attached or a
    // doubled letter does not count.
    EXPECT_FALSE(AppVersion::isRequested({ "Wirloom", "-V", "--Version", "--version=1", "-vv" }));
    EXPECT_FALSE(AppVersion::isRequested({}));
}
} // namespace
