/*
 * Pins how OSC messages become bytes, how packets are read back, and how one argument reads as a
 * number, a flag or a text. Larger tests are tables: each row has a name, an input and the
 * expected result, and a loop checks them with EXPECT, so one failing row does not hide the next.
 * Encoding is compared with fixed bytes and decoding with packets assembled piece by piece,
 * because a round trip alone would miss a mistake made the same way in both directions. The
 * process locale is the one global state touched, and the test that changes it puts it back.
 */
#include "ProtocolTestSupport.h"
#include "protocols/osc/OSCCodec.h"

#include <QRandomGenerator>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ProtocolTest;
using OSCCodec::Message;
using OSCCodec::Value;

namespace OSCCodec {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Message.
// The count is printed because the summary alone is ambiguous: the text "a b" followed by false
// reads "/t a b 0", which looks like three arguments but is two.
void PrintTo(const Message &message, std::ostream *out)
{
    *out << message.summary().toStdString() << " (" << message.arguments.size() << " args)";
}
} // namespace OSCCodec

namespace {

constexpr float nan32 = std::numeric_limits<float>::quiet_NaN();
constexpr float inf32 = std::numeric_limits<float>::infinity();

// Takes the address as UTF-8 and does not check it, so that cases can also build addresses without
// a leading slash.
Message msg(const char *address, QList<Value> arguments = {})
{
    return Message { QString::fromUtf8(address), std::move(arguments) };
}

// One message and the exact bytes it must become; the name is printed when the row fails.
struct EncodeCase {
    const char *name;
    Message message;
    QByteArray expected;
};

// Strings end with at least one zero byte and are filled to a multiple of four, so "hey" takes 4
// bytes and "abcd" takes 8. The tag string follows the same rule: ",iTsf" is five characters and
// takes 8. In that mixed row T adds no data, so the 7 is followed directly by "x" and -1.0. Both
// sides are turned into hex to make a failure readable.
TEST(OSCCodecEncode, WritesTheWireFormatByteForByte)
{
    const EncodeCase cases[] = {
        { "one int", msg("/a", { Value(1) }), hex("2F610000 2C690000 00000001") },
        { "no arguments", msg("/abc"), hex("2F616263 00000000 2C000000") },
        { "negative int", msg("/a", { Value(-2) }), hex("2F610000 2C690000 FFFFFFFE") },
        { "float", msg("/f", { Value(0.5f) }), hex("2F660000 2C660000 3F000000") },
        { "string of 3 takes 4", msg("/s", { Value("hey") }), hex("2F730000 2C730000 68657900") },
        { "string of 4 takes 8", msg("/s", { Value("abcd") }),
            hex("2F730000 2C730000 61626364 00000000") },
        { "flags carry no data", msg("/b", { Value(true), Value(false) }),
            hex("2F620000 2C544600") },
        { "address without slash written unchanged", msg("abc"), hex("61626300 2C000000") },
        { "utf-8 text", msg("/é", { Value("ü") }), hex("2FC3A900 2C730000 C3BC0000") },
        { "mixed", msg("/m", { Value(7), Value(true), Value("x"), Value(-1.0f) }),
            hex("2F6D0000 2C695473 66000000 00000007 78000000 BF800000") },
    };
    for (const EncodeCase &c : cases)
        EXPECT_EQ(OSCCodec::encode(c.message).toHex(' '), c.expected.toHex(' ')) << c.name;
}

// Covers the values most easily lost on the way: the empty string, which still occupies four
// bytes, non-ASCII text, and the smallest 32-bit integer, which has only its sign bit set.
TEST(OSCCodecEncode, RoundTripsEveryWrittenKind)
{
    const Message original = msg("/round/trip",
        { Value(-123456), Value(3.25f), Value("text é"), Value(true), Value(false), Value(""),
            Value(std::numeric_limits<qint32>::min()) });
    const QList<Message> decoded = OSCCodec::decode(OSCCodec::encode(original));
    // Must be an ASSERT, since first() may not be called on an empty list.
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded.first(), original);
}

// A packet and the messages it must yield, in order; an empty list means that nothing is
// delivered.
struct DecodeCase {
    const char *name;
    QByteArray packet;
    QList<Message> expected;
};

// Tags and data are walked side by side. A tag whose data runs short gives no argument, but the
// walk goes on, because T and F need no data: ",iTF" with two bytes left still yields true and
// false. Kinds that are not delivered must still move the data position: ",hti" steps over 16
// bytes before it reads the 9. An unknown tag has no known size, so nothing behind it can be
// located and ",iXi" yields only the first integer.
TEST(OSCCodecDecode, ReadsMessagesAndSkipsWhatItDoesNotDeliver)
{
    const DecodeCase cases[] = {
        { "empty packet", {}, {} },
        { "no type tags", padded("/a"), { msg("/a") } },
        { "tags without comma", message("/a", "is", be32(1)), { msg("/a") } },
        { "address without slash", message("abc", ","), {} },
        { "double narrowed to float", message("/d", ",d", beDouble(0.25)),
            { msg("/d", { Value(0.25f) }) } },
        { "double with 4 bytes left is skipped", message("/d", ",dT", be32(0)),
            { msg("/d", { Value(true) }) } },
        { "alternate string tag", message("/s", ",S", padded("sym")),
            { msg("/s", { Value("sym") }) } },
        { "int, string, T with only the int present", message("/x", ",isT", be32(5)),
            { msg("/x", { Value(5), Value(true) }) } },
        { "truncated int keeps later flags", message("/x", ",iTF", QByteArray("\0\1", 2)),
            { msg("/x", { Value(true), Value(false) }) } },
        { "string without zero runs to the end", message("/s", ",s", "abc"),
            { msg("/s", { Value("abc") }) } },
        { "blob skipped by its size",
            message("/b", ",bi", be32(3) + QByteArray("xyz\0", 4) + be32(7)),
            { msg("/b", { Value(7) }) } },
        { "empty blob", message("/b", ",bi", be32(0) + be32(7)), { msg("/b", { Value(7) }) } },
        { "blob past the end keeps later flags", message("/b", ",bTi", be32(100) + "ab"),
            { msg("/b", { Value(true) }) } },
        { "int64 and time tag take 8 bytes",
            message("/h", ",hti", QByteArray(16, '\x7f') + be32(9)), { msg("/h", { Value(9) }) } },
        { "char, colour and midi take 4 bytes",
            message("/c", ",crmf", QByteArray(12, '\x41') + beFloat(1.5f)),
            { msg("/c", { Value(1.5f) }) } },
        { "nil, impulse and array marks carry nothing", message("/n", ",NI[i]", be32(4)),
            { msg("/n", { Value(4) }) } },
        { "unknown tag ends the walk", message("/u", ",iXi", be32(1) + be32(2)),
            { msg("/u", { Value(1) }) } },
        { "invalid utf-8 replaced", message("/\xff", ",s", padded("a\xfe")),
            { msg("/\xEF\xBF\xBD", { Value("a\xEF\xBF\xBD") }) } },
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(OSCCodec::decode(c.packet), c.expected) << c.name;
}

// Dropping such an argument would shift those after it, and the 5 would no longer be at index 2.
// The double 1e300 exceeds the float range of about 3.4e38 and arrives as infinity. Both values
// keep their kind but give no number through doubleValue().
TEST(OSCCodecDecode, KeepsANonFiniteArgumentInItsPlace)
{
    const QList<Message> decoded
        = OSCCodec::decode(message("/d", ",dfi", beDouble(1e300) + beFloat(nan32) + be32(5)));
    ASSERT_EQ(decoded.size(), 1);
    const QList<Value> &arguments = decoded.first().arguments;
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments[0], Value(inf32));
    EXPECT_EQ(arguments[1].kind(), Value::Kind::float32);
    // NaN is unequal to itself, so comparing with Value(nan32) would fail even for a correct
    // result.
    EXPECT_TRUE(std::isnan(std::get<float>(arguments[1].payload)));
    EXPECT_EQ(arguments[2], Value(5));
    EXPECT_EQ(arguments[0].doubleValue(), std::nullopt);
    EXPECT_EQ(arguments[1].doubleValue(), std::nullopt);
}

// Each element is preceded by its size, which limits the damage of a broken one. In the last row
// the nested bundle loses 3 bytes, so its second element declares 8 bytes with 5 left and is
// dropped, while the outer bundle still finds the next element and delivers it. A size of zero or
// beyond the end leaves no reliable next position, so that bundle ends there.
TEST(OSCCodecDecode, FlattensBundlesAndStopsAtABrokenElement)
{
    const QByteArray a = message("/a", ",i", be32(1));
    const QByteArray b = message("/b", ",T");
    const QByteArray c = message("/c", ",s", padded("c"));
    const Message ma = msg("/a", { Value(1) });
    const Message mb = msg("/b", { Value(true) });
    const Message mc = msg("/c", { Value("c") });
    // The length 8 takes in the literal's own terminator. With the 8 time tag bytes the header is
    // 16 bytes long; one byte less and the packet is read as a message, whose address lacks the
    // slash.
    const QByteArray header = QByteArray("#bundle", 8) + QByteArray(8, '\0');

    const DecodeCase cases[] = {
        { "three messages in order", bundle({ a, b, c }), { ma, mb, mc } },
        { "nested bundle in place", bundle({ a, bundle({ b, bundle({ c }) }), a }),
            { ma, mb, mc, ma } },
        { "empty bundle", bundle({}), {} },
        { "bundle of 19 bytes", header + QByteArray(3, '\0'), {} },
        { "15 bytes read as a message", header.first(15), {} },
        { "eighth byte may hold anything",
            QByteArray("#bundleX") + QByteArray(8, '\0') + be32(a.size()) + a, { ma } },
        { "zero size ends the bundle", bundle({ a }) + be32(0) + be32(b.size()) + b, { ma } },
        { "oversize element ends the bundle", bundle({ a }) + be32(1000) + b, { ma } },
        { "element size past 4 GB", bundle({ a }) + be32(0xFFFFFFFF) + b, { ma } },
        { "trailing bytes shorter than a size", bundle({ a }) + QByteArray(2, '\0'), { ma } },
        { "garbage element yields nothing", bundle({ "xyz!", b }), { mb } },
        { "truncated nested bundle", bundle({ bundle({ a, b }).chopped(3), c }), { ma, mc } },
    };
    for (const DecodeCase &cs : cases)
        EXPECT_EQ(OSCCodec::decode(cs.packet), cs.expected) << cs.name;
}

// Pins only that 8 levels are accepted and 1000 are refused, not where the limit lies.
TEST(OSCCodecDecode, RefusesAbsurdNesting)
{
    QByteArray shallow = message("/deep", ",");
    for (int level = 0; level < 8; ++level)
        shallow = bundle({ shallow });
    EXPECT_EQ(OSCCodec::decode(shallow).size(), 1);

    // Each level adds just 20 bytes, a 16-byte header and a size, so 1000 levels make about 20 KB,
    // which fits in a single UDP datagram.
    QByteArray deep = message("/deep", ",");
    for (int level = 0; level < 1000; ++level)
        deep = bundle({ deep });
    EXPECT_TRUE(OSCCodec::decode(deep).isEmpty());
}

// Every prefix and many random corruptions of a rich packet: nothing may crash or hang, and a
// cut packet never yields more messages than the whole one.
TEST(OSCCodecDecode, SurvivesTruncatedAndCorruptedPackets)
{
    // Mixes data of 4 and 8 bytes, a padded string, a blob, tags without data and a nested bundle,
    // so that cuts and changed bytes hit each of these paths.
    const QByteArray whole
        = bundle({ message("/a", ",ifsdbhTFN",
                       be32(1) + beFloat(2) + padded("three") + beDouble(4) + be32(2)
                           + QByteArray("xy\0\0", 4) + QByteArray(8, '\0')),
            bundle({ message("/b", ",S", padded("sym")) }) });
    const qsizetype wholeCount = OSCCodec::decode(whole).size();
    ASSERT_EQ(wholeCount, 2);
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_LE(OSCCodec::decode(whole.first(length)).size(), wholeCount) << length;

    // The fixed seed repeats the same corruptions on each run, so a failure can be reproduced.
    QRandomGenerator random(1234);
    for (int round = 0; round < 20000; ++round) {
        QByteArray corrupted = whole;
        // The upper bound is exclusive: one to five bytes are overwritten.
        for (int flips = random.bounded(1, 6); flips > 0; --flips)
            corrupted[random.bounded(corrupted.size())] = char(random.bounded(256));
        // The result is ignored, since a changed byte may legitimately alter what is delivered.
        OSCCodec::decode(corrupted);
    }
}

// One argument and its three readings; nullopt means that the value has no such reading.
struct ReadingCase {
    const char *name;
    Value value;
    std::optional<double> number;
    std::optional<bool> flag;
    QString text;
};

// Numbers are true unless zero, so NaN counts as true although it gives no number. Text is a flag
// only for certain words, ignoring case and outer blanks: "1" is true, but " 12\n" is a number
// without a flag. Near-whole floats print one decimal and others three, so 1.23456 becomes
// "1.235". A string's text comes back unchanged, blanks included. Since -0.0 equals 0.0, only the
// text column checks the sign of minus zero.
TEST(OSCCodecValue, ReadsArgumentsAsNumberFlagAndText)
{
    const ReadingCase cases[] = {
        { "int", Value(-5), -5.0, true, "-5" },
        { "int zero", Value(0), 0.0, false, "0" },
        { "whole float", Value(3.0f), 3.0, true, "3.0" },
        { "nearly whole float", Value(2.000001f), double(2.000001f), true, "2.0" },
        { "half", Value(0.5f), 0.5, true, "0.500" },
        { "negative quarter", Value(-0.25f), -0.25, true, "-0.250" },
        { "rounded to three decimals", Value(1.23456f), double(1.23456f), true, "1.235" },
        { "minus zero is false", Value(-0.0f), -0.0, false, "-0.0" },
        { "float NaN", Value(nan32), std::nullopt, true, "nan" },
        { "float infinity", Value(inf32), std::nullopt, true, "inf" },
        { "true", Value(true), 1.0, true, "1" },
        { "false", Value(false), 0.0, false, "0" },
        { "number between blanks", Value(" 12\n"), 12.0, std::nullopt, " 12\n" },
        { "decimal comma", Value("0,75"), 0.75, std::nullopt, "0,75" },
        { "thousands separator", Value("1,000.5"), std::nullopt, std::nullopt, "1,000.5" },
        { "exponent", Value("-1.5e2"), -150.0, std::nullopt, "-1.5e2" },
        { "hexadecimal", Value("0x10"), 16.0, std::nullopt, "0x10" },
        { "empty", Value(""), std::nullopt, std::nullopt, "" },
        { "trailing text", Value("12abc"), std::nullopt, std::nullopt, "12abc" },
        { "nan text", Value("nan"), std::nullopt, std::nullopt, "nan" },
        { "inf text", Value("-inf"), std::nullopt, std::nullopt, "-inf" },
        { "overflowing text", Value("1e999"), std::nullopt, std::nullopt, "1e999" },
        { "yes between blanks", Value("  YES "), std::nullopt, true, "  YES " },
        { "one", Value("1"), 1.0, true, "1" },
        { "On", Value("On"), std::nullopt, true, "On" },
        { "off", Value("off"), std::nullopt, false, "off" },
        { "No", Value("No"), std::nullopt, false, "No" },
        { "other word", Value("maybe"), std::nullopt, std::nullopt, "maybe" },
    };
    for (const ReadingCase &c : cases) {
        EXPECT_EQ(c.value.doubleValue(), c.number) << c.name;
        EXPECT_EQ(c.value.boolValue(), c.flag) << c.name;
        EXPECT_EQ(c.value.stringValue(), c.text) << c.name;
    }
}

// Equality never converts between kinds, so 1, 1.0f, true and "1" all differ. Within the float
// kind the usual float rules hold.
TEST(OSCCodecValue, ComparesByKindAndPayload)
{
    EXPECT_NE(Value(nan32), Value(nan32));
    EXPECT_EQ(Value(0.0f), Value(-0.0f));
    EXPECT_NE(Value(1), Value(1.0f));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(msg("/a", { Value(1) }), msg("/a", { Value(1), Value(1) }));
    EXPECT_NE(msg("/a"), msg("/b"));
}

// Arguments appear as stringValue() gives them, hence "0.500" for 0.5 and "0" for false.
TEST(OSCCodecValue, SummaryJoinsArgumentTexts)
{
    EXPECT_EQ(msg("/fader/1", { Value(0.5f), Value(3) }).summary(), "/fader/1 0.500 3");
    EXPECT_EQ(msg("/go").summary(), "/go");
    EXPECT_EQ(msg("/t", { Value("a b"), Value(false) }).summary(), "/t a b 0");
}

// Numbers on the wire and in texts never follow the process locale.
TEST(OSCCodecValue, IgnoresTheProcessLocale)
{
    // Copied into a string because the returned pointer may become invalid with the next setlocale
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // French writes a decimal comma, which locale-dependent conversions would follow. A failed
    // call leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "the fr_FR.UTF-8 locale is not installed";
    EXPECT_EQ(Value("0.5").doubleValue(), 0.5);
    EXPECT_EQ(Value(0.5f).stringValue(), "0.500");
    // The locale belongs to the whole process and would otherwise leak into later tests. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
