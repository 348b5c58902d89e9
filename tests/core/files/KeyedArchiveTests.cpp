/*
 * Checks how a keyed archive is opened and walked, using archives and raw binary plists built in
 * memory. The opening tests feed in damaged, oversized or wrongly shaped input and compare the
 * error that comes back. The walking tests share a fixture whose root has one key per shape, so a
 * test picks a shape by key and passes it to the resolving methods. Entry order matters
 * throughout, because references are plain indexes into the object table: 0 is the null entry and
 * 1 is the root.
 */
#include "ArchiveBuilder.h"
#include "files/ImportError.h"
#include "files/KeyedArchive.h"
#include "model/Localization.h"

#include <gtest/gtest.h>

using OSCulatorImporter::ImportError;

namespace {
QByteArray minimalArchive()
{
    ArchiveBuilder builder;
    builder.add(dict({ { "name", text("root") } }));
    return builder.bytes();
}

// Freeing the outer dictionary also frees `objects`, so the caller must not use or free that node
// afterwards.
QByteArray withObjects(plist_t objects)
{
    plist_t top = dict({ { "$objects", objects } });
    const QByteArray bytes = ArchiveBuilder::binary(top);
    plist_free(top);
    return bytes;
}

// Frees `value` once it is written out, so a node can be built right in the call.
QByteArray topLevel(plist_t value)
{
    const QByteArray bytes = ArchiveBuilder::binary(value);
    plist_free(value);
    return bytes;
}

// Arrays nested `depth` deep, each holding the next one twice: tiny on disk, 2^depth when copied.
QByteArray sharedReferenceBomb(quint32 depth)
{
    // Object i names object i + 1 twice, and a one-byte leaf ends the chain. A depth of 40
    // therefore takes 41 small objects, yet 2^40 paths lead to the leaf.
    QList<QByteArray> objects;
    for (quint32 i = 0; i < depth; ++i)
        objects.append(rawArray({ i + 1, i + 1 }));
    objects.append(QByteArray(1, char(0x08)));
    return rawBinaryPlist(objects);
}

// A chain without sharing: each array holds just the next one and the last is empty. This tests
// depth alone, where the bomb above tests the number of copies.
QByteArray nestedArrays(quint32 depth)
{
    QList<QByteArray> objects;
    for (quint32 i = 0; i < depth; ++i)
        objects.append(rawArray({ i + 1 }));
    objects.append(rawArray({}));
    return rawBinaryPlist(objects);
}

// One input that must not open, with the error it must give. The name also becomes the suffix of
// the generated test, so it has to be unique and made of letters, digits or underscores.
struct OpenCase {
    const char *name;
    QByteArray bytes;
    ImportError expected;
};

// GoogleTest finds this by overload and prints the name when a case fails, instead of dumping the
// bytes of the struct.
void PrintTo(const OpenCase &openCase, std::ostream *out)
{
    *out << openCase.name;
}

class KeyedArchiveOpenTest : public testing::TestWithParam<OpenCase> { };

TEST_P(KeyedArchiveOpenTest, FailsWithTheImportError)
{
    const auto result = KeyedArchive::open(GetParam().bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), OSCulatorImporter::localizedError(GetParam().expected));
}

// The cases fall into two groups. Up to "TooDeep" the bytes give no usable top-level dictionary,
// so the error is invalidPropertyList. From "NoObjects" on there is a dictionary, but its
// "$objects" is absent, is not an array, or has no dictionary at index 1, where the root belongs.
// "OneObject" stops at index 0, and "RootIsAString" has text at index 1.
INSTANTIATE_TEST_SUITE_P(Malformed, KeyedArchiveOpenTest,
    testing::Values(OpenCase { "Empty", QByteArray(), ImportError::invalidPropertyList },
        OpenCase { "NotAPlist", "{\"name\": \"show\"}", ImportError::invalidPropertyList },
        OpenCase { "SevenBytes", "bplist0", ImportError::invalidPropertyList },
        OpenCase { "Truncated", minimalArchive().left(minimalArchive().size() / 2),
            ImportError::invalidPropertyList },
        OpenCase { "TopLevelArray", topLevel(array({ text("$null"), dict({}) })),
            ImportError::invalidPropertyList },
        OpenCase { "TopLevelString", topLevel(text("bplist")), ImportError::invalidPropertyList },
        OpenCase {
            "TopLevelNumber", topLevel(plist_new_uint(7)), ImportError::invalidPropertyList },
        OpenCase { "ReferenceCycle", rawBinaryPlist({ rawArray({ 1 }), rawArray({ 0 }) }),
            ImportError::invalidPropertyList },
        OpenCase {
            "SharedReferenceBomb", sharedReferenceBomb(40), ImportError::invalidPropertyList },
        OpenCase { "TooDeep", nestedArrays(100000), ImportError::invalidPropertyList },
        OpenCase { "NoObjects", topLevel(dict({ { "$top", dict({}) } })),
            ImportError::missingKeyedArchiverObjects },
        OpenCase { "ObjectsIsAString", withObjects(text("$null")),
            ImportError::missingKeyedArchiverObjects },
        OpenCase { "OneObject", withObjects(array({ text("$null") })),
            ImportError::missingKeyedArchiverObjects },
        OpenCase { "RootIsAString", withObjects(array({ text("$null"), text("root") })),
            ImportError::missingKeyedArchiverObjects }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeyedArchiveOpen, HugeDeclaredCountsAreRefusedWithoutAllocating)
{
    // An array that claims 2^62 entries, and a trailer that claims 2^60 objects.
    QByteArray hugeArray("\xAF\x13\x40\x00\x00\x00\x00\x00\x00\x00", 10);
    // The explicit length of 10 above is needed because the literal contains zero bytes, which
    // would otherwise end the array early.
    EXPECT_FALSE(KeyedArchive::open(rawBinaryPlist({ hugeArray })).ok());
    QByteArray hugeTable = rawBinaryPlist({ rawArray({}) });
    // A binary plist ends in a 32-byte trailer whose object count is a big-endian 64-bit number
    // starting 24 bytes before the end. Setting its top byte to 0x10 adds 2^60 to the real count.
    hugeTable[hugeTable.size() - 24] = char(0x10);
    EXPECT_FALSE(KeyedArchive::open(hugeTable).ok());
}

// "$top" points at index 9 although the table has two entries. Opening still succeeds and the root
// is the dictionary at index 1, which shows that "$top" is not used to find it.
TEST(KeyedArchiveOpen, OpensWhateverTheTopTableSays)
{
    plist_t objects = array({ text("$null"), dict({ { "x", plist_new_uint(1) } }) });
    plist_t top = dict({ { "$top", dict({ { "root", uid(9) } }) }, { "$objects", objects } });
    const QByteArray bytes = ArchiveBuilder::binary(top);
    plist_free(top);
    const auto archive = KeyedArchive::open(bytes);
    ASSERT_TRUE(archive.ok());
    EXPECT_EQ(archive.value().root().value("x").integer(), 1);
}

// The error carries its text in both languages and message() picks one when called, so the same
// `error` object changes from French to English after the switch. The test ends with French as the
// current language.
TEST(KeyedArchiveOpen, ErrorTextsFollowTheLanguage)
{
    const auto error = OSCulatorImporter::localizedError(ImportError::missingKeyedArchiverObjects);
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(error.message(), "Structure NSKeyedArchiver introuvable dans le fichier.");
    Localization::setCurrent(AppLanguage::en);
    EXPECT_EQ(error.message(), "NSKeyedArchiver structure not found in file.");
    EXPECT_EQ(OSCulatorImporter::localizedError(ImportError::invalidPropertyList).message(),
        "The file is not a valid binary plist archive.");
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(OSCulatorImporter::localizedError(ImportError::invalidPropertyList).message(),
        "Le fichier n'est pas une archive binaire plist valide.");
}

// One archive holding every shape the walk meets.
class KeyedArchiveWalk : public testing::Test {
protected:
    // Entries that take part in a cycle, and the root, are first added as placeholder text to
    // reserve their index. set() puts the real content in once the indexes it refers to are known.
    void SetUp() override
    {
        ArchiveBuilder b;
        // This has to be the first entry added: it gets index 1, which open() takes as the root.
        const quint64 root = b.add(text("placeholder"));
        const quint64 plain = b.add(text("Intro"));
        const quint64 mutableText = b.add(dict({ { "NS.string", text("Outro") } }));
        const quint64 listClass = b.add(dict({ { "$classname", text("NSMutableArray") } }));
        // Three references, of which the middle one is the null entry. Reading the list must drop
        // it and return two items.
        const quint64 list
            = b.add(dict({ { "NS.objects", array({ uid(plain), uid(0), uid(mutableText) }) },
                { "$class", uid(listClass) } }));
        const quint64 wrapper = b.add(dict({ { "$0", uid(list) } }));
        const quint64 selfWrapper = b.add(text("placeholder"));
        // An entry that wraps itself. The pair after it, loopA and loopB, makes a cycle of two
        // steps, which a check for direct self-reference alone would not catch.
        b.set(selfWrapper, dict({ { "$0", uid(selfWrapper) } }));
        const quint64 loopA = b.add(text("placeholder"));
        const quint64 loopB = b.add(dict({ { "$0", uid(loopA) } }));
        b.set(loopA, dict({ { "$0", uid(loopB) } }));
        // A keyed dictionary has its values in NS.objects, next to NS.keys. Read as a list it
        // gives the values, so "Outro" and not "Intro".
        const quint64 dictionary = b.add(dict({ { "NS.keys", array({ uid(plain) }) },
            { "NS.objects", array({ uid(mutableText) }) } }));
        // Here the reference is a dictionary with a CF$UID number, the form a UID takes in an XML
        // plist. It must resolve like a native one.
        const quint64 converted = b.add(
            dict({ { "NS.objects", array({ dict({ { "CF$UID", plist_new_uint(plain) } }) }) } }));
        // This class record has a number for its name. The next three entries point their "$class"
        // at it, at an index far out of range, and at a plain string. They must stay the last
        // entries before "last", because probe() counts back from the end: they sit at 13, 14 and
        // 15, and with 17 objects 17 - 4 gives 13.
        const quint64 nameless = b.add(dict({ { "$classname", plist_new_uint(3) } }));
        b.add(dict({ { "$class", uid(nameless) } }));
        b.add(dict({ { "$class", uid(10000) } }));
        b.add(dict({ { "$class", uid(plain) } }));
        // Filled last, since it refers to nearly everything above. The "last" entry is added while
        // this dictionary is being built, so its index plus one is exactly one past the end. An
        // entry added later would turn "outOfRange" into a valid reference.
        b.set(root,
            dict({ { "negative", plist_new_uint(quint64(-5)) }, { "real", plist_new_real(-3.7) },
                { "flag", plist_new_bool(1) }, { "nan", plist_new_real(std::nan("")) },
                { "huge", plist_new_real(1e300) }, { "number", plist_new_uint(42) },
                { "bytes", plist_new_data("\x01\x02", 2) },
                { "uidText", text("<CFKeyedArchiverUID 0x6000>{value = 2}") },
                { "inlineList", array({ uid(plain) }) }, { "nullText", text("$null") },
                { "outOfRange", uid(b.add(text("last")) + 1) }, { "toNull", uid(0) },
                { "string", uid(plain) }, { "mutable", uid(mutableText) }, { "list", uid(list) },
                { "wrapper", uid(wrapper) }, { "selfWrapper", uid(selfWrapper) },
                { "loop", uid(loopA) }, { "dictionary", uid(dictionary) },
                { "converted", uid(converted) }, { "$class", uid(listClass) } }));
        auto opened = KeyedArchive::open(b.bytes());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // archive that did not open.
        ASSERT_TRUE(opened.ok());
        archive = std::move(opened).value();
    }

    // A key that the root lacks gives a node whose number readers return nullopt, as at("missing")
    // shows below.
    PlistNode at(const char *key) const { return archive.root().value(key); }
    // The three class-name probes sit just before the final "last" entry.
    PlistNode probe(int index) const { return archive.object(archive.objectCount() - 4 + index); }

    KeyedArchive archive;
};

// Three things resolve to null: an absent node, a reference to index 0 and the text "$null". A
// reference past the end comes back unchanged rather than as null, and then reads as neither a
// string nor a list. Values that are not references also come back as they are.
TEST_F(KeyedArchiveWalk, ResolveFollowsOneReference)
{
    EXPECT_TRUE(archive.resolve(PlistNode()).isNull());
    EXPECT_TRUE(archive.resolve(at("toNull")).isNull());
    EXPECT_TRUE(archive.resolve(at("nullText")).isNull());
    EXPECT_EQ(archive.resolveString(at("string")), "Intro");
    EXPECT_EQ(archive.resolveString(at("mutable")), "Outro");
    EXPECT_EQ(archive.resolve(at("outOfRange")), at("outOfRange"));
    EXPECT_EQ(archive.resolveString(at("outOfRange")), std::nullopt);
    EXPECT_TRUE(archive.resolveArray(at("outOfRange")).isEmpty());
    for (const char *key : { "number", "flag", "bytes" })
        EXPECT_EQ(archive.resolve(at(key)), at(key)) << key;
}

// The text looks like a printed reference to index 2, yet it must remain text. A plain integer is
// not a reference either, so the 42 under "number" gives nullopt.
TEST_F(KeyedArchiveWalk, StringsNeverCountAsReferences)
{
    EXPECT_EQ(KeyedArchive::extractUID(at("uidText")), std::nullopt);
    EXPECT_EQ(archive.resolveString(at("uidText")), "<CFKeyedArchiverUID 0x6000>{value = 2}");
    EXPECT_EQ(KeyedArchive::extractUID(at("string")), 2u);
    EXPECT_EQ(KeyedArchive::extractUID(at("number")), std::nullopt);
}

TEST_F(KeyedArchiveWalk, ReadsLists)
{
    const auto list = archive.resolveArray(at("list"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].string(), "Intro");
    EXPECT_EQ(list[1].string(), "Outro");
    // The wrapper has no NS.objects of its own. Its "$0" leads to the list, so both calls must
    // give the same items.
    EXPECT_EQ(archive.resolveArray(at("wrapper")), list);
    const auto values = archive.resolveArray(at("dictionary"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].string(), "Outro");
    const auto converted = archive.resolveArray(at("converted"));
    ASSERT_EQ(converted.size(), 1);
    EXPECT_EQ(converted[0].string(), "Intro");
    // An array placed directly in the root is not a keyed list object, so it reads as empty, as
    // does a reference to a string.
    EXPECT_TRUE(archive.resolveArray(at("inlineList")).isEmpty());
    EXPECT_TRUE(archive.resolveArray(at("string")).isEmpty());
}

// Following "$0" must end when it comes back to an entry already met. Without that, these two
// calls would never return.
TEST_F(KeyedArchiveWalk, WrapperCyclesEndAsEmptyLists)
{
    EXPECT_TRUE(archive.resolveArray(at("selfWrapper")).isEmpty());
    EXPECT_TRUE(archive.resolveArray(at("loop")).isEmpty());
}

// A class name that cannot be found is an empty string, whatever the cause: a name that is not
// text, an index out of range, a class that is a string, or an object with no class.
TEST_F(KeyedArchiveWalk, ReadsClassNames)
{
    EXPECT_EQ(archive.className(archive.root()), "NSMutableArray");
    for (int probeIndex = 0; probeIndex < 3; ++probeIndex)
        EXPECT_EQ(archive.className(probe(probeIndex)), "") << probeIndex;
    EXPECT_EQ(archive.className(archive.resolve(at("string"))), "");
}

// Integers drop the fraction towards zero, so -3.7 gives -3. NaN gives 0, and 1e300 is held at the
// largest 64-bit value. The -5 was stored as its unsigned 64-bit pattern and must come back
// signed. Text, data and missing keys give nullopt, which keeps them apart from a real 0.
TEST_F(KeyedArchiveWalk, ReadsScalarsAsNumbers)
{
    EXPECT_EQ(at("negative").integer(), -5);
    EXPECT_EQ(at("real").integer(), -3);
    EXPECT_DOUBLE_EQ(*at("real").real(), -3.7);
    EXPECT_EQ(at("flag").integer(), 1);
    EXPECT_EQ(at("number").boolean(), true);
    EXPECT_EQ(at("nan").integer(), 0);
    EXPECT_EQ(at("huge").integer(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(at("string").integer(), std::nullopt);
    EXPECT_EQ(at("bytes").real(), std::nullopt);
    EXPECT_EQ(at("missing").boolean(), std::nullopt);
}
} // namespace
