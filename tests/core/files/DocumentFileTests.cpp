/*
 * Saves, loads and imports documents in a temporary folder and compares the results as values and
 * as raw bytes. Most tests write a file with ConnectionDocumentFile::save or writeBytes, load it
 * back, then look at the document, the error or the bytes on disk. Committed fixtures pin the
 * native format and supply the files to import. The last test covers FileAccess::readAll alone,
 * with its size limit.
 */
#include "SampleDocument.h"
#include "files/ConnectionDocumentFile.h"
#include "files/FileAccess.h"
#include "files/ImportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A file that can't be opened reads as empty, the same as an empty file, so callers that depend on
// real content must check for it.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A fatal assertion needs a function returning void and leaves only this helper: the failure
    // is recorded, but the calling test carries on. The file is flushed and closed when it goes
    // out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString fixture(const char *name)
{
    // The directory macro must expand to a string literal, because it is joined to "/" while
    // compiling.
    return QStringLiteral(WIRLOOM_FIXTURES_DIR "/") + QString::fromUtf8(name);
}

// The keys of every object in the indented text, checked in order: a key must sort after the
// previous key of the same object. Leaving an object (a line indented less) forgets its keys.
bool keysSortedAtEveryLevel(const QString &text, QString *offending)
{
    // Captures the leading spaces and the key, stepping over escaped characters so that a quote
    // inside a key doesn't end it. The key is compared in its escaped form.
    static const QRegularExpression keyLine(QStringLiteral("^( *)\"((?:[^\"\\\\]|\\\\.)*)\":"));
    QMap<qsizetype, QString> lastKeyByIndent;
    for (const QString &line : text.split(u'\n')) {
        // The number of leading spaces, found by stripping them from a copy and comparing lengths.
        const qsizetype indent
            = line.size() - QString(line).remove(QRegularExpression("^ +")).size();
        // Runs before the key match so that closing braces count too. With keys stored at indents
        // 1 and 2, a "}" at indent 1 drops the entry for 2 and keeps the one for 1, so the next
        // nested object starts afresh.
        lastKeyByIndent.erase(lastKeyByIndent.upperBound(indent), lastKeyByIndent.end());
        const auto match = keyLine.match(line);
        if (!match.hasMatch())
            continue;
        const QString key = match.captured(2);
        // Requiring strictly less also rejects a key repeated within one object.
        if (lastKeyByIndent.contains(indent) && !(lastKeyByIndent.value(indent) < key)) {
            *offending = key;
            return false;
        }
        lastKeyByIndent.insert(indent, key);
    }
    return true;
}

class DocumentFileTest : public testing::Test {
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    // Each test gets its own fixture object and so its own folder, which is removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(DocumentFileTest, RoundTripsThroughAnIndentedSortedFile)
{
    const QString file = path(QStringLiteral("show.wirloom"));
    ASSERT_EQ(ConnectionDocumentFile::save(sampleDocument(), file), std::nullopt);
    const auto first = ConnectionDocumentFile::load(file);
    ASSERT_TRUE(first.ok()) << first.error().english.toStdString();
    const QString second = path(QStringLiteral("again.wirloom"));
    ASSERT_EQ(ConnectionDocumentFile::save(first.value(), second), std::nullopt);
    const auto reloaded = ConnectionDocumentFile::load(second);
    ASSERT_TRUE(reloaded.ok());
    // Compared with the first loaded document, not with sampleDocument(), because loading can fill
    // in last values that the file doesn't hold.
    EXPECT_EQ(reloaded.value(), first.value());
    EXPECT_EQ(readBytes(second), readBytes(file));

    const QString text = QString::fromUtf8(readBytes(file));
    // One space after the first newline: each level is indented by a single space.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\n ")));
    QString offending;
    EXPECT_TRUE(keysSortedAtEveryLevel(text, &offending)) << offending.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"/kinevo/Tool/size\"")));
    // JSON allows "/" to be written as "\/"; the file must keep the plain form so that OSC
    // addresses stay readable.
    EXPECT_FALSE(text.contains(QStringLiteral("\\/")));
    EXPECT_FALSE(text.contains(QStringLiteral("lastInputValue")));
    EXPECT_FALSE(text.contains(QStringLiteral("lastOutputValue")));
    EXPECT_FALSE(text.contains(QStringLiteral("lastTriggeredAt")));
}

TEST_F(DocumentFileTest, ACommittedDocumentLoadsAndSavesToTheSameBytes)
{
    const QString original = fixture("fixed-document.wirloom");
    const auto loaded = ConnectionDocumentFile::load(original);
    ASSERT_TRUE(loaded.ok()) << loaded.error().english.toStdString();
    ConnectionDocument expected = fixedDocument();
    // The file holds no last values, so loading works them out: input 64 gives 64 / 127 × 0.25,
    // about 0.126. The byte comparison below then shows that saving leaves them out again.
    expected.routes[0].lastInputValue = 64;
    expected.routes[0].lastOutputValue = 64.0 / 127.0 * 0.25;
    EXPECT_EQ(loaded.value(), expected);
    const QString copy = path(QStringLiteral("copy.wirloom"));
    ASSERT_EQ(ConnectionDocumentFile::save(loaded.value(), copy), std::nullopt);
    EXPECT_EQ(readBytes(copy), readBytes(original));
}

TEST_F(DocumentFileTest, AFailedSaveLeavesTheOldFileUntouched)
{
    const QString file = path(QStringLiteral("show.wirloom"));
    ASSERT_EQ(ConnectionDocumentFile::save(sampleDocument(), file), std::nullopt);
    const QByteArray before = readBytes(file);

    constexpr double infinity = std::numeric_limits<double>::infinity();
    // JSON has no number for any of these three, so encoding must fail, and saving must fail
    // before the existing file is touched.
    for (double bad : { std::nan(""), infinity, -infinity }) {
        ConnectionDocument broken = sampleDocument();
        broken.routes[0].destinations[0].outMax = bad;
        EXPECT_FALSE(ConnectionDocumentFile::encode(broken).ok());
        EXPECT_NE(ConnectionDocumentFile::save(broken, file), std::nullopt);
        EXPECT_EQ(readBytes(file), before);
    }
    // The folder must hold exactly the one file, so a leftover under any other name fails the
    // test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "show.wirloom" })
        << "no temporary file is left behind";
    // The parent folder doesn't exist, and saving must report that rather than succeed.
    EXPECT_NE(
        ConnectionDocumentFile::save(sampleDocument(), path("missing/show.wirloom")), std::nullopt);
}

TEST_F(DocumentFileTest, RestoresLastValuesFromTheActivePreset)
{
    ConnectionDocument document = sampleDocument();
    // A copy of the first route with its own id, another controller number and no destinations, to
    // show that a last output is worked out even with nothing to send to.
    ConnectionRoute bare = document.routes[0];
    bare.id = QUuid::createUuid();
    bare.source.midiNumber = 8;
    bare.destinations.clear();
    ConnectionRoute otherCase = document.routes[1];
    // Differs from the stored key "/fader/x" in case alone, so it must find no value.
    otherCase.source.oscAddress = QStringLiteral("/Fader/X");
    document.routes = { document.routes[0], bare, otherCase };
    document.snapshots[0].storedValues = { { document.routes[0].source.oscEquivalentPath(), 64 },
        { bare.source.oscEquivalentPath(), 64 }, { QStringLiteral("/fader/x"), 3 } };
    const QString file = path(QStringLiteral("values.wirloom"));
    ASSERT_EQ(ConnectionDocumentFile::save(document, file), std::nullopt);

    const auto loaded = ConnectionDocumentFile::load(file);
    ASSERT_TRUE(loaded.ok());
    const auto &routes = loaded.value().routes;
    for (int i : { 0, 1 }) {
        EXPECT_EQ(routes[i].lastInputValue, 64.0) << i;
        ASSERT_TRUE(routes[i].lastOutputValue) << i;
        // Both routes give 64 / 127, about 0.504: the first through its destination, the second
        // without one.
        EXPECT_DOUBLE_EQ(*routes[i].lastOutputValue, 64.0 / 127.0) << i;
        EXPECT_EQ(routes[i].lastTriggeredAt, std::nullopt);
    }
    EXPECT_EQ(routes[2].lastInputValue, std::nullopt) << "keys match case-sensitively";
}

TEST_F(DocumentFileTest, WithoutAnActivePresetLastValuesStayAbsent)
{
    for (bool hasPresets : { false, true }) {
        ConnectionDocument document = sampleDocument();
        // The new id matches no stored preset, so this case has presets but none active. The other
        // case has no presets at all.
        if (hasPresets)
            document.activeSnapshotID = QUuid::createUuid();
        else
            document.snapshots.clear();
        const QString file = path(QStringLiteral("plain.wirloom"));
        ASSERT_EQ(ConnectionDocumentFile::save(document, file), std::nullopt);
        const auto loaded = ConnectionDocumentFile::load(file);
        ASSERT_TRUE(loaded.ok());
        for (const ConnectionRoute &route : loaded.value().routes) {
            EXPECT_EQ(route.lastInputValue, std::nullopt);
            EXPECT_EQ(route.lastOutputValue, std::nullopt);
        }
    }
}

TEST_F(DocumentFileTest, PicksTheImporterByExtensionAndSignature)
{
    const QByteArray osc3 = readBytes(fixture("concert.osc3"));
    const QByteArray millumin = readBytes(fixture("projet.millumin"));
    ASSERT_FALSE(osc3.isEmpty());
    // Extensions match in any case, and exported archives are recognised by content under .json or
    // no extension. The last row puts one program's data under the other's extension: the content
    // decides which importer's result comes back.
    const struct {
        const char *file;
        const QByteArray &bytes;
        const char *firstTarget;
    } cases[] = {
        { "Show.OSC3", osc3, "KINEVO" },
        { "set.json", osc3, "KINEVO" },
        { "noextension", osc3, "KINEVO" },
        { "Show.Millumin", millumin, "Millumin" },
        { "projet.osc3", millumin, "Millumin" },
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromUtf8(c.file));
        writeBytes(file, c.bytes);
        const auto loaded = ConnectionDocumentFile::load(file);
        ASSERT_TRUE(loaded.ok()) << c.file;
        // The document takes its name from the file, so "Show.OSC3" becomes "Show".
        EXPECT_EQ(loaded.value().name, QFileInfo(file).completeBaseName()) << c.file;
        EXPECT_EQ(loaded.value().targets.first().name, QString::fromUtf8(c.firstTarget)) << c.file;
    }
}

TEST_F(DocumentFileTest, ReportsEachFailureUnchanged)
{
    const auto invalid
        = OSCulatorImporter::localizedError(OSCulatorImporter::ImportError::invalidPropertyList);
    // One character short of the "bplist00" signature. The .osc3 extension still sends it to the
    // importer, while .json leaves it to the JSON decoder, so the same bytes must give different
    // errors.
    writeBytes(path("short.osc3"), "bplist0");
    writeBytes(path("short.json"), "bplist0");
    writeBytes(path("notjson.wirloom"), "{ routes: oops");
    // Valid JSON, but the extension alone selects the importer, which must reject it as no
    // property list.
    writeBytes(path("fake.millumin"), "{}");

    const auto shortOSC3 = ConnectionDocumentFile::load(path("short.osc3"));
    ASSERT_FALSE(shortOSC3.ok());
    EXPECT_EQ(shortOSC3.error(), invalid);
    EXPECT_EQ(ConnectionDocumentFile::load(path("fake.millumin")).error(), invalid);
    for (const char *name : { "short.json", "notjson.wirloom" }) {
        const auto decoded = ConnectionDocumentFile::load(path(QString::fromUtf8(name)));
        ASSERT_FALSE(decoded.ok()) << name;
        EXPECT_NE(decoded.error(), invalid) << "decoded as JSON, not imported: " << name;
    }
    EXPECT_FALSE(ConnectionDocumentFile::load(path("missing.wirloom")).ok());
    // A path that exists but is a directory must fail like a missing file.
    EXPECT_FALSE(ConnectionDocumentFile::load(folder.path()).ok());
}

// Files are read in bounded steps up to the limit and no further. The size a file states bounds
// the read without being trusted: kernel files state none, and some of them read on for ever.
TEST_F(DocumentFileTest, ReadsAWholeFileUpToTheLimitAndNoMore)
{
    // 3,145,733 bytes. The odd 5 keeps the limit off a round size, so the last read must be cut
    // short exactly, and the message still says 3 MB.
    constexpr qint64 limit = 3 * 1024 * 1024 + 5;
    writeBytes(path("at-limit"), QByteArray(limit, 'a'));
    writeBytes(path("past-limit"), QByteArray(limit + 1, 'b'));
    // For a case that expects an error the bytes are left empty and never compared. The last two
    // rows read Linux kernel files, so this test needs /proc.
    const struct {
        const char *label;
        QString file;
        QByteArray bytes;
        const char *error; // the English message, "%1" for the path; none when read
    } cases[] = {
        { "exactly at the limit", path("at-limit"), QByteArray(limit, 'a'), nullptr },
        { "one byte past it", path("past-limit"), {},
            "Cannot read “%1”: the file is larger than 3 MB." },
        { "states no size but has a little text", "/proc/self/cmdline",
            readBytes("/proc/self/cmdline"), nullptr },
        { "states no size and reads on for ever", "/proc/self/pagemap", {},
            "Cannot read “%1”: the file reads on far past its stated size." },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const Result<QByteArray> read = FileAccess::readAll(testCase.file, limit);
        if (testCase.error) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().english, QString::fromUtf8(testCase.error).arg(testCase.file));
        } else {
            ASSERT_TRUE(read.ok()) << read.error().english.toStdString();
            // readBytes also gives an empty array on failure, so without this check two empty
            // results would pass as equal.
            EXPECT_FALSE(read.value().isEmpty());
            EXPECT_EQ(read.value(), testCase.bytes);
        }
    }
}
} // namespace
