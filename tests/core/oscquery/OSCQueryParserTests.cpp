/*
 * Feeds OSCQueryParser literal JSON and checks what comes out: the flat, sorted list of writable
 * parameters, the host information, and the order of search hits. Searches run on pairs of server
 * name and parameter, once directly and once over a prepared index. The remaining tests cover the
 * values themselves: ranges, categories, badges and JSON of a parameter, and the identity and
 * target matching of a server. LanguageScope sets the interface language where a result could
 * depend on it.
 */
#include "../model/LanguageScope.h"
#include "protocols/oscquery/OSCQueryParser.h"
#include "protocols/oscquery/OSCQueryServer.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Arguments left out mean a field that is absent, so an expected value states just what the parser
// should have found. A null description equals an empty one, as QString compares them.
OSCQueryParameter p(const QString &path, const QString &typeTag, std::optional<double> min = {},
    std::optional<double> max = {}, const QString &description = {},
    std::optional<double> currentValue = {})
{
    return { path, typeTag, min, max, description, currentValue };
}

QStringList paths(const QList<OSCQueryParameter> &parameters)
{
    QStringList result;
    for (const auto &parameter : parameters)
        result.append(parameter.path);
    return result;
}

struct WalkCase {
    // The name becomes part of the test's name, so it must be unique and consist of letters,
    // digits and underscores.
    const char *name;
    const char *json;
    QList<OSCQueryParameter> expected;
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

// ACCESS is read as bits, 1 for reading and 2 for writing, and allows both when it is text. A node
// without the write bit is left out, but its children are still walked. An untyped leaf needs an
// explicit ACCESS to become a trigger; an untyped container with ACCESS 3 also needs a
// description.
class NamespaceReading : public testing::TestWithParam<WalkCase> { };

TEST_P(NamespaceReading, YieldsTheWritableParameters)
{
    const auto read = OSCQueryParser::parameters(QByteArray(GetParam().json));
    ASSERT_EQ(read.size(), GetParam().expected.size()) << paths(read).join(' ').toStdString();
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i], GetParam().expected[i]) << read[i].path.toStdString();
    }
}

// In rangesMergeAcrossArguments the ends are min(0, -1) = -1 and max(1, 5) = 5; the bare 7 and the
// VALS entry add nothing. Equal ends count as no range, while a lone MIN is kept. VALUE has to be
// an array: [0.25,9] gives 0.25 and [true] gives 1, but a plain 0.25 gives nothing. A node without
// FULL_PATH takes its parent's path plus its key, so /layer/1 and opacity make /layer/1/opacity.
INSTANTIATE_TEST_SUITE_P(Cases, NamespaceReading,
    testing::Values(
        WalkCase { "typedRootIsNoParameterButItsChildrenAre",
            R"({"FULL_PATH":"/","TYPE":"f","CONTENTS":{"gain":{"FULL_PATH":"/gain","TYPE":"f"}}})",
            { p("/gain", "f") } },
        WalkCase { "readOnlyNodeIsSkippedButWalked",
            R"({"CONTENTS":{"ro":{"FULL_PATH":"/ro","TYPE":"f","ACCESS":1,
                "CONTENTS":{"w":{"FULL_PATH":"/ro/w","TYPE":"i","ACCESS":2}}}}})",
            { p("/ro/w", "i") } },
        WalkCase { "untypedWritableLeafIsATrigger",
            R"({"CONTENTS":{"go":{"FULL_PATH":"/go","ACCESS":2}}})", { p("/go", "") } },
        WalkCase {
            "untypedLeafWithoutAccessIsNothing", R"({"CONTENTS":{"go":{"FULL_PATH":"/go"}}})", {} },
        WalkCase { "untypedContainerCountsOnlyWithADescription",
            R"({"CONTENTS":{
                "a":{"FULL_PATH":"/a","ACCESS":3,"CONTENTS":{"x":{"FULL_PATH":"/a/x","TYPE":"f"}}},
                "b":{"FULL_PATH":"/b","ACCESS":3,"DESCRIPTION":"Bee","CONTENTS":{}}}})",
            { p("/a/x", "f"), p("/b", "", std::nullopt, std::nullopt, "Bee") } },
        WalkCase { "booleanAccessCountsAsANumber",
            R"({"CONTENTS":{"t":{"FULL_PATH":"/t","TYPE":"f","ACCESS":true}}})", {} },
        WalkCase { "accessOfTheWrongTypeDefaultsToReadWrite",
            R"({"CONTENTS":{"t":{"FULL_PATH":"/t","TYPE":"f","ACCESS":"1"}}})", { p("/t", "f") } },
        WalkCase { "rangesMergeAcrossArguments",
            R"({"CONTENTS":{"v":{"FULL_PATH":"/v","TYPE":"ff",
                "RANGE":[{"MIN":0,"MAX":1},{"MIN":-1,"MAX":5},7,{"VALS":[1,2]}]}}})",
            { p("/v", "ff", -1.0, 5.0) } },
        WalkCase { "emptyRangeIsDropped",
            R"({"CONTENTS":{"v":{"FULL_PATH":"/v","TYPE":"f","RANGE":[{"MIN":0.5,"MAX":0.5}]}}})",
            { p("/v", "f") } },
        WalkCase { "halfRangeKeepsItsEnd",
            R"({"CONTENTS":{"v":{"FULL_PATH":"/v","TYPE":"f","RANGE":[{"MIN":3}],"DESCRIPTION":7}}})",
            { p("/v", "f", 3.0) } },
        WalkCase { "rangeOfTheWrongShapeIsIgnored",
            R"({"CONTENTS":{"v":{"FULL_PATH":"/v","TYPE":"f","RANGE":{"MIN":0,"MAX":2}}}})",
            { p("/v", "f") } },
        WalkCase { "valueComesFromTheFirstArrayElement",
            R"({"CONTENTS":{
                "a":{"FULL_PATH":"/a","TYPE":"f","VALUE":[0.25,9],"DESCRIPTION":"A"},
                "b":{"FULL_PATH":"/b","TYPE":"f","VALUE":0.25},
                "c":{"FULL_PATH":"/c","TYPE":"s","VALUE":["x"]},
                "d":{"FULL_PATH":"/d","TYPE":"T","VALUE":[true]}}})",
            { p("/a", "f", std::nullopt, std::nullopt, "A", 0.25), p("/b", "f"), p("/c", "s"),
                p("/d", "T", std::nullopt, std::nullopt, "", 1.0) } },
        WalkCase { "missingFullPathsFollowTheKeys",
            R"({"CONTENTS":{"opacity":{"TYPE":"f"},
                "layer":{"FULL_PATH":"/layer/1","CONTENTS":{"opacity":{"TYPE":"f"},"junk":5}}}})",
            { p("/layer/1/opacity", "f"), p("/opacity", "f") } },
        WalkCase { "bodyThatIsNoObject", "[1,2,3]", {} },
        WalkCase { "bodyThatIsNoJSON", "<html>Not Found</html>", {} },
        WalkCase { "emptyBody", "", {} }),
    [](const testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

QByteArray namespaceOf(const QStringList &leafPaths)
{
    QByteArray json = R"({"CONTENTS":{)";
    for (qsizetype i = 0; i < leafPaths.size(); ++i) {
        // The key is the index, written at first without its opening quote. The insert below finds
        // the entry by its index and adds the quote: for i = 1, ,1":{ becomes ,"1":{.
        json += (i ? "," : "") + QByteArray::number(i) + R"(":{"FULL_PATH":")"
            + leafPaths[i].toUtf8() + R"(","TYPE":"f"})";
        json.insert(json.lastIndexOf(QByteArray::number(i) + R"(":{)"), '"');
    }
    return json + "}}";
}

TEST(OSCQueryParser, SortsPathsNaturallyWhateverTheProcessLocale)
{
    // Digits compare as numbers and case is ignored: 1a, 1b, 2, 3, 10. Plain byte order would put
    // /Ch/3 first and /ch/10 ahead of /ch/1a.
    const QByteArray json = namespaceOf({ "/ch/10", "/ch/2", "/Ch/3", "/ch/1b", "/ch/1a" });
    const QStringList expected { "/ch/1a", "/ch/1b", "/ch/2", "/Ch/3", "/ch/10" };
    const QLocale previous;
    for (const AppLanguage language : { AppLanguage::fr, AppLanguage::en, AppLanguage::system }) {
        const LanguageScope scope(language);
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(paths(OSCQueryParser::parameters(json)), expected);
    }
    QLocale::setDefault(previous);
}

// Each level adds two nested objects, the node and its CONTENTS, and thus needs two closing
// braces. The innermost node is empty and yields no parameter; depth 2 gives /n and /n/n.
QByteArray nestedNamespace(int depth)
{
    QByteArray json;
    QByteArray path;
    for (int level = 0; level < depth; ++level) {
        path += "/n";
        json += R"({"FULL_PATH":")" + path + R"(","TYPE":"f","CONTENTS":{"n":)";
    }
    json += "{}";
    for (int level = 0; level < depth; ++level)
        json += "}}";
    return json;
}

TEST(OSCQueryParser, DeepNamespacesAreCutShortWithoutExhaustingTheStack)
{
    // 500 levels make 1001 nested objects, which the JSON reader still accepts, so here it is the
    // walk that stops early. The outermost node is called /n rather than /, so it counts as a
    // parameter.
    const auto deep = OSCQueryParser::parameters(nestedNamespace(500));
    ASSERT_FALSE(deep.isEmpty());
    EXPECT_EQ(deep.first().path, "/n");
    EXPECT_LT(deep.size(), 500);

    // Beyond the JSON reader's own nesting limit the body is simply not an object.
    const int tooDeep = 100000;
    const QByteArray unreadable = QByteArray(R"({"TYPE":"f","CONTENTS":{"n":)").repeated(tooDeep)
        + "{}" + QByteArray("}}").repeated(tooDeep);
    EXPECT_TRUE(OSCQueryParser::parameters(unreadable).isEmpty());
}

// No expected value stands for a body that is not a JSON object; fields that are absent or of the
// wrong type only leave their defaults.
struct HostInfoCase {
    const char *json;
    std::optional<OSCQueryHostInfo> expected;
};

TEST(OSCQueryParser, ReadsHostInformation)
{
    // The port is cut to a whole number, so 9000.75 gives 9000, and true counts as 1, while the
    // text "9000" is ignored. The last field is true for udp and when no transport is named, and
    // false for TCP.
    const HostInfoCase cases[] = {
        { R"({"NAME":"Kinevo","OSC_IP":"10.0.0.2","OSC_PORT":9000,"OSC_TRANSPORT":"udp"})",
            OSCQueryHostInfo { "Kinevo", "10.0.0.2", 9000, true } },
        { R"({"OSC_TRANSPORT":"TCP","OSC_PORT":9000.75})",
            OSCQueryHostInfo { std::nullopt, std::nullopt, 9000, false } },
        { R"({"NAME":5,"OSC_IP":null,"OSC_PORT":"9000","OSC_TRANSPORT":1})", OSCQueryHostInfo {} },
        { R"({"OSC_PORT":true})", OSCQueryHostInfo { std::nullopt, std::nullopt, 1, true } },
        { R"(["NAME"])", std::nullopt },
        { "not json", std::nullopt },
    };
    for (const HostInfoCase &c : cases)
        EXPECT_EQ(OSCQueryParser::hostInfo(c.json), c.expected) << c.json;
}

QList<OSCQueryParser::SearchPair> pairsOf(const QList<OSCQueryServer> &servers)
{
    QList<OSCQueryParser::SearchPair> pairs;
    for (const OSCQueryServer &server : servers) {
        for (const OSCQueryParameter &parameter : server.parameters)
            pairs.append({ server.name, parameter });
    }
    return pairs;
}

// Every search below also runs over a prepared index, which must rank exactly alike.
QStringList searchedPaths(const QString &query, const QList<OSCQueryParser::SearchPair> &pairs)
{
    // A mismatch between the two searches fails the calling test but does not stop it. A hit reads
    // as server name and path run together, such as Kinevo/currentlayeropacity.
    const QList<OSCQueryParser::SearchPair> found = OSCQueryParser::search(query, pairs);
    EXPECT_EQ(OSCQueryParser::search(query, OSCQueryParser::SearchIndex(pairs)), found)
        << query.toStdString();
    QStringList result;
    for (const auto &pair : found)
        result.append(pair.server + pair.parameter.path);
    return result;
}

TEST(OSCQuerySearch, QueryWithoutWordsReturnsTheInputUnchanged)
{
    const auto pairs = pairsOf(SimulatedOSCQueryCatalog::defaultServers());
    const OSCQueryParser::SearchIndex index(pairs);
    for (const QString &query : { QString(), QStringLiteral("  / //  ") }) {
        EXPECT_EQ(OSCQueryParser::search(query, pairs), pairs);
        EXPECT_EQ(OSCQueryParser::search(query, index), pairs);
    }
}

TEST(OSCQuerySearch, RanksTheCatalogAsDocumented)
{
    const auto pairs = pairsOf(SimulatedOSCQueryCatalog::defaultServers());

    const QStringList opacity = searchedPaths("opacity", pairs);
    // Leaf equal to the word first, shorter paths before longer; a leaf that merely contains
    // the word comes after them.
    EXPECT_EQ(opacity.mid(0, 4),
        QStringList({ "Millumin/layer:vidéo/opacity", "Millumin/layer:Kinevo/opacity",
            "Millumin/layer:cam iPhone/opacity", "Kinevo/currentlayeropacity" }));

    EXPECT_EQ(searchedPaths("toolSize", pairs).first(), "Kinevo/setCurrentToolSize");
    EXPECT_EQ(searchedPaths("layer opacity", pairs).first(), "Millumin/layer:vidéo/opacity");
    // Both words must match somewhere.
    EXPECT_TRUE(searchedPaths("opacity zebra", pairs).isEmpty());
}

TEST(OSCQuerySearch, ScoresFollowTheRules)
{
    const QList<OSCQueryParser::SearchPair> pairs {
        { "Stage", p("/a/gainstage", "f") }, // leaf contains "stage": 40
        { "Stage", p("/stage/level", "f") }, // path only: 12
        { "Other", p("/stageleft", "f") }, // leaf starts with "stage": 60
        { "Other", p("/x/STAGE", "f") }, // leaf equals "stage": 100
        { "Stage", p("/zz", "f") }, // server name only: 12
        { "Other", p("/zz", "f") }, // no match
    };
    // Only the best match of a pair counts. Added up, Stage/stage/level would reach 12 + 12 = 24
    // and pass Stage/zz; as it is, both have 12 and the shorter path goes first, 3 characters
    // against 12. The last pair matches nothing and is dropped.
    EXPECT_EQ(searchedPaths("stage", pairs),
        QStringList({ "Other/x/STAGE", "Other/stageleft", "Stage/a/gainstage", "Stage/zz",
            "Stage/stage/level" }));
}

TEST(OSCQuerySearch, EqualRanksKeepTheirInputOrder)
{
    const QList<OSCQueryParser::SearchPair> pairs { { "B", p("/gain", "f") },
        { "A", p("/gain", "f") }, { "C", p("/gain", "f") } };
    EXPECT_EQ(searchedPaths("gain", pairs), QStringList({ "B/gain", "A/gain", "C/gain" }));
}

TEST(OSCQuerySearch, TreatsCanonicallyEquivalentTextAsEqual)
{
    // Here é is spelled as e plus a combining accent. Matching must see through this in both path
    // and query, while the hit keeps the spelling it came with.
    const QString decomposed = QStringLiteral("/layer:vide\u0301o/opacity");
    const QList<OSCQueryParser::SearchPair> pairs {
        { "S", p(decomposed, "f") },
        { "S", p("/layer:vidéo/opacityy", "f") },
    };
    // The decomposed path is as long as the composed one, so it stays ahead on length.
    EXPECT_EQ(
        searchedPaths("VIDÉO", pairs), QStringList({ "S" + decomposed, "S/layer:vidéo/opacityy" }));
    EXPECT_EQ(searchedPaths(QStringLiteral("vide\u0301o opacity"), pairs).size(), 2);
    // A tab does not separate words.
    EXPECT_TRUE(searchedPaths("layer\topacity", pairs).isEmpty());
}

TEST(OSCQueryParameter, LeafCategoryAndRange)
{
    const LanguageScope english(AppLanguage::en);
    const OSCQueryParameter nested = p("/layer/1/opacity", "f", 5.0, 5.0);
    EXPECT_EQ(nested.leaf(), "opacity");
    EXPECT_EQ(nested.category(), "layer");
    EXPECT_EQ(nested.effectiveRange(), std::make_pair(0.0, 1.0));

    const OSCQueryParameter reversed = p("/gain", "f", 10.0, -2.0);
    EXPECT_EQ(reversed.leaf(), "gain");
    EXPECT_EQ(reversed.category(), "General");
    EXPECT_EQ(reversed.effectiveRange(), std::make_pair(10.0, -2.0));

    EXPECT_EQ(p("/", "").leaf(), "/");
    EXPECT_EQ(p("", "").leaf(), "");
    EXPECT_EQ(OSCQueryParameter(p("/a", "f", 1.0)).effectiveRange(), std::make_pair(0.0, 1.0));
    // The category is worked out on each call, so the same object answers in French now.
    // Destroying the scopes in reverse order brings back English, then the language from before
    // the test.
    const LanguageScope french(AppLanguage::fr);
    EXPECT_EQ(reversed.category(), "Général");
}

TEST(OSCQueryParameter, JSONRoundTripAndStrictReading)
{
    const OSCQueryParameter full = p("/a", "f", -1.0, 1.0, "A", 0.5);
    const OSCQueryParameter bare = p("/b", "", std::nullopt, std::nullopt, "");
    for (const OSCQueryParameter &parameter : { full, bare }) {
        const auto read = OSCQueryParameter::fromJson(parameter.toJson());
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value(), parameter);
    }
    // Absent values are left out of the JSON, not written as null; the three fields below must be
    // present, even when they are empty.
    EXPECT_FALSE(bare.toJson().contains("min"));
    EXPECT_FALSE(bare.toJson().contains("currentValue"));
    for (const char *missing : { "path", "typeTag", "description" }) {
        QJsonObject json = full.toJson();
        json.remove(missing);
        EXPECT_FALSE(OSCQueryParameter::fromJson(json).ok()) << missing;
    }
}

TEST(OSCQueryServer, DefaultIdentityAndHostKeys)
{
    const OSCQueryServer server = OSCQueryServer::make(
        std::nullopt, "Kinevo", "10.0.0.5", 2338, "127.0.0.1", 2337, {}, false, std::nullopt);
    EXPECT_EQ(server.id, "Kinevo|127.0.0.1:2337");

    const std::pair<QString, QString> hosts[] = {
        { " Studio-Mac.local. \n", "studio-mac" },
        { "[::1]", "localhost" },
        { "127.0.1.1", "localhost" },
        { "LOCALHOST", "localhost" },
        { "0.0.0.0", "localhost" },
        { "fe80::1%en0", "fe80::1" },
        { "[fe80::2%lo]", "fe80::2" },
        { "192.168.1.20", "192.168.1.20" },
        { "stage.example.org.", "stage.example.org" },
    };
    for (const auto &[host, key] : hosts)
        EXPECT_EQ(OSCQueryServer::canonicalHost(host), key) << host.toStdString();
}

} // namespace

namespace {

struct TypeCase {
    const char *typeTag;
    std::optional<double> min;
    std::optional<double> max;
    OutputValueType type;
    const char *badge;
};

TEST(OSCQueryParameter, OutputTypeAndBadgeFollowTheTypeTags)
{
    // Brackets, commas and spaces in the tag are ignored, so [f,f] counts as ff. An integer is a
    // boolean only with a declared range of 0 to 1; 5 to 5 stays an integer although its badge
    // shows the fallback 0…1. Badges print whole numbers bare and others with two decimals, 0.125
    // as 0.13. -0.0000001 shows as 0 without a sign, and 1e19 and 1e20 keep their decimals.
    const TypeCase cases[] = {
        { "", std::nullopt, std::nullopt, OutputValueType::trigger, "BANG" },
        { "fff", 0.0, 1.0, OutputValueType::vec3f, "3×f [0…1]" },
        { "[f,f]", -1.0, 1.0, OutputValueType::vec2f, "2×f [-1…1]" },
        { "f f", 0.5, 2.5, OutputValueType::vec2f, "2×f [0.50…2.50]" },
        { "TF", std::nullopt, std::nullopt, OutputValueType::bool_, "0…1" },
        { "T", std::nullopt, std::nullopt, OutputValueType::bool_, "0…1" },
        { "f", 0.0, 10.0, OutputValueType::float_, "0…10" },
        { "d", std::nullopt, std::nullopt, OutputValueType::float_, "0…1" },
        { "s", std::nullopt, std::nullopt, OutputValueType::float_, "0…1" },
        { "fi", 0.0, 127.0, OutputValueType::float_, "0…127" },
        { "ffff", 0.0, 1.0, OutputValueType::float_, "0…1" },
        { "i", 0.0, 1.0, OutputValueType::bool_, "0…1" },
        { "[i]", 0.0, 127.0, OutputValueType::int_, "0…127" },
        { "h", std::nullopt, 1.0, OutputValueType::int_, "0…1" },
        { "i", 5.0, 5.0, OutputValueType::int_, "0…1" },
        { "f", -0.0000001, 1e20, OutputValueType::float_, "0…100000000000000000000.00" },
        { "f", 0.125, 1e19, OutputValueType::float_, "0.13…10000000000000000000.00" },
    };
    for (const TypeCase &c : cases) {
        const OSCQueryParameter parameter = p("/x", c.typeTag, c.min, c.max);
        EXPECT_EQ(parameter.inferredOutputType(), c.type) << c.typeTag;
        EXPECT_EQ(parameter.rangeBadge(), QString::fromUtf8(c.badge)) << c.typeTag;
        EXPECT_EQ(parameter.isTripleFloat(), c.type == OutputValueType::vec3f);
        EXPECT_EQ(parameter.isDoubleFloat(), c.type == OutputValueType::vec2f);
    }
}

TEST(OSCQueryServer, MatchesTargetsByEndpointOrName)
{
    const OSCQueryServer kinevo = OSCQueryServer::make(
        std::nullopt, "Kinevo", "127.0.0.1", 2338, "127.0.0.1", 2337, {}, false, std::nullopt);
    const auto target = [](const QString &name, const QString &host, quint16 port) {
        OSCTarget t;
        t.name = name;
        t.host = host;
        t.port = port;
        return t;
    };
    EXPECT_TRUE(kinevo.matches(target("Lights", "LOCALHOST", 2337)));
    EXPECT_TRUE(kinevo.matches(target("kinevo", "10.0.0.9", 9999)));
    EXPECT_TRUE(kinevo.matches(target("KINEVO", "", 1)));
    EXPECT_FALSE(kinevo.matches(target("Lights", "LOCALHOST", 2338)));
    EXPECT_FALSE(kinevo.matches(target("Lights", "10.0.0.9", 2337)));

    const OSCQueryServer studio = OSCQueryServer::make(
        std::nullopt, "Vidéo", "studio.local", 80, "Studio.local.", 9000, {}, false, std::nullopt);
    EXPECT_TRUE(studio.matches(target("x", "studio", 9000)));
    EXPECT_TRUE(studio.matches(target(QStringLiteral("VIDE\u0301O"), "elsewhere", 1)));
}

} // namespace
