/*
 * Turns messages into OSC packets and packets back into messages, and converts single arguments to
 * numbers, flags or display text. Encoding writes address, type tags and data in turn, each field
 * padded to four bytes. Decoding tells bundles from messages, recurses into bundle elements and
 * walks the tags and the data side by side with one shared index. Input that is cut short or
 * unknown ends or thins out the result, while whatever was read before it is kept.
 */
#include "protocols/osc/OSCCodec.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace OSCCodec {
namespace {

// Deeper bundles than this are not real traffic; refusing them bounds the recursion.
constexpr int maxBundleDepth = 16;
constexpr char bundleTag[] = "#bundle";
// The zero-terminated tag takes 8 bytes and the time tag another 8; the time tag is skipped
// unread, so elements are delivered at once.
constexpr qsizetype bundleHeaderSize = 16;

// Appends one to four zeros, since a text needs its terminator even when it already fills a word:
// 3 bytes become 4, but 4 become 8. It measures the whole buffer, so each field must start on a
// multiple of four.
void padToWord(QByteArray &buffer)
{
    buffer.append('\0');
    while (buffer.size() % 4 != 0)
        buffer.append('\0');
}

void appendPadded(QByteArray &buffer, QByteArrayView bytes)
{
    buffer.append(bytes);
    padToWord(buffer);
}

// Addresses are nearly always ASCII: written as they are, without a UTF-8 copy of their own.
void appendPaddedText(QByteArray &buffer, const QString &text)
{
    const bool ascii
        = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        appendPadded(buffer, text.toUtf8());
        return;
    }
    for (const QChar c : text)
        buffer.append(static_cast<char>(c.unicode()));
    padToWord(buffer);
}

void appendUInt32(QByteArray &buffer, quint32 word)
{
    const quint32 bigEndian = qToBigEndian(word);
    buffer.append(reinterpret_cast<const char *>(&bigEndian), 4);
}

// A boolean lives entirely in its tag, T or F, which is why appendData writes nothing for it. The
// two switches must agree, or a reader would take the following data for the wrong argument.
char typeTag(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::int32:
        return 'i';
    case Value::Kind::float32:
        return 'f';
    case Value::Kind::string:
        return 's';
    case Value::Kind::boolean:
        return std::get<bool>(value.payload) ? 'T' : 'F';
    }
    return 'F';
}

void appendData(QByteArray &buffer, const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::int32:
        appendUInt32(buffer, static_cast<quint32>(std::get<qint32>(value.payload)));
        break;
    case Value::Kind::float32:
        appendUInt32(buffer, std::bit_cast<quint32>(std::get<float>(value.payload)));
        break;
    case Value::Kind::string:
        appendPaddedText(buffer, std::get<QString>(value.payload));
        break;
    case Value::Kind::boolean:
        break;
    }
}

// The caller guarantees that four bytes are available at `at`.
quint32 readUInt32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

// Reads the bytes of a zero-terminated, zero-padded string and moves past its padding (never
// beyond the end). A string without its zero runs to the end of the packet.
std::optional<QByteArrayView> readPaddedBytes(QByteArrayView bytes, qsizetype &index)
{
    // Reached, for example, when a message ends right after its address and has no tag string.
    if (index >= bytes.size())
        return std::nullopt;
    const char *start = bytes.data() + index;
    const qsizetype available = bytes.size() - index;
    const void *zero = std::memchr(start, 0, static_cast<size_t>(available));
    const qsizetype length = zero ? static_cast<const char *>(zero) - start : available;
    // Rounds up past at least one zero: length 3 moves the index by 4, length 4 by 8, length 0 by
    // 4. The limit matters when the zeros are missing at the end of the packet.
    index = std::min(bytes.size(), index + ((length + 4) & ~qsizetype(3)));
    return QByteArrayView(start, length);
}

std::optional<QString> readPaddedString(QByteArrayView bytes, qsizetype &index)
{
    const auto text = readPaddedBytes(bytes, index);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(*text);
}

// Narrows without the undefined behaviour of converting an out-of-range double.
float narrowToFloat(double number)
{
    // Only finite numbers need this: 1e39 becomes infinity here, while NaN and infinity pass
    // through the cast below unchanged.
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
        return std::signbit(number) ? -std::numeric_limits<float>::infinity()
                                    : std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

// The high word comes first. The caller guarantees eight bytes at `at`.
double readDouble(QByteArrayView bytes, qsizetype at)
{
    const quint64 high = readUInt32(bytes, at);
    const quint64 low = readUInt32(bytes, at + 4);
    return std::bit_cast<double>((high << 32) | low);
}

// Moves past an argument this system does not deliver. Returns false when the rest of the
// arguments cannot be located.
bool skipArgument(char tag, QByteArrayView bytes, qsizetype &index)
{
    const qsizetype remaining = bytes.size() - index;
    qsizetype size = 0;
    switch (tag) {
    case 'N':
    // These tags carry no data. Brackets are dropped too, so the elements of an array arrive as
    // plain arguments: `[ii]` gives two integers.
    case 'I':
    case '[':
    case ']':
        return true;
    case 'c':
    case 'r':
    case 'm':
        size = 4;
        break;
    case 'h':
    case 't':
        size = 8;
        break;
    case 'b':
        if (remaining < 4) {
            index = bytes.size();
            return true;
        }
        // A blob is a four-byte count, then its bytes padded to a word: a count of 5 takes 4 + 8 =
        // 12 bytes.
        size = 4 + ((qsizetype(readUInt32(bytes, index)) + 3) & ~qsizetype(3));
        break;
    default:
        return false;
    }
    // Incomplete data: nothing after it can be trusted, but flags still follow.
    index = size > remaining ? bytes.size() : index + size;
    return true;
}

// Expects tags to begin with the comma, which is skipped. A number without enough bytes is left
// out and the loop goes on, so `,iT` without any data still yields the flag.
void readArguments(
    QByteArrayView tags, QByteArrayView bytes, qsizetype index, QList<Value> &arguments)
{
    for (const char tag : tags.sliced(1)) {
        const qsizetype remaining = bytes.size() - index;
        switch (tag) {
        case 'i':
            if (remaining >= 4) {
                arguments.append(Value(static_cast<qint32>(readUInt32(bytes, index))));
                index += 4;
            }
            break;
        case 'f':
            if (remaining >= 4) {
                arguments.append(Value(std::bit_cast<float>(readUInt32(bytes, index))));
                index += 4;
            }
            break;
        case 'd':
            if (remaining >= 8) {
                arguments.append(Value(narrowToFloat(readDouble(bytes, index))));
                index += 8;
            }
            break;
        case 's':
        case 'S':
            if (const auto text = readPaddedString(bytes, index))
                arguments.append(Value(*text));
            break;
        case 'T':
            arguments.append(Value(true));
            break;
        case 'F':
            arguments.append(Value(false));
            break;
        default:
            // The size of an unknown argument cannot be told, so reading stops here; the arguments
            // before it are kept.
            if (!skipArgument(tag, bytes, index))
                return;
        }
    }
}

std::optional<Message> decodeMessage(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.front() != '/')
        return std::nullopt;
    qsizetype index = 0;
    Message message { readPaddedString(bytes, index).value_or(QString()), {} };
    const auto tags = readPaddedBytes(bytes, index);
    // Without a tag string the data cannot be interpreted, so the message keeps its address and
    // has no arguments.
    if (tags && tags->startsWith(','))
        readArguments(*tags, bytes, index, message.arguments);
    return message;
}

bool isBundle(QByteArrayView bytes)
{
    // A shorter packet falls through to decodeMessage, which refuses it because it does not start
    // with a slash.
    return bytes.size() >= bundleHeaderSize && bytes.first(7) == QByteArrayView(bundleTag);
}

// Declared ahead because decodeBundle and decodeInto call each other.
void decodeInto(QByteArrayView bytes, int depth, QList<Message> &messages);

void decodeBundle(QByteArrayView bytes, int depth, QList<Message> &messages)
{
    // The outermost bundle has depth 0, so 16 levels are read. A deeper one is skipped alone; its
    // siblings are still decoded.
    if (depth >= maxBundleDepth)
        return;
    qsizetype sizeAt = bundleHeaderSize;
    while (bytes.size() - sizeAt >= 4) {
        const qsizetype size = readUInt32(bytes, sizeAt);
        const qsizetype start = sizeAt + 4;
        // A size that is zero or runs past the end makes the position of later elements
        // unreliable. Elements already decoded stay in the list.
        if (size == 0 || size > bytes.size() - start)
            return;
        decodeInto(bytes.sliced(start, size), depth + 1, messages);
        // With a size of 12 at offset 16, the element starts at 20 and the next size is read at
        // 32.
        sizeAt = start + size;
    }
}

void decodeInto(QByteArrayView bytes, int depth, QList<Message> &messages)
{
    if (isBundle(bytes)) {
        decodeBundle(bytes, depth, messages);
    } else if (auto message = decodeMessage(bytes)) {
        messages.append(std::move(*message));
    }
}

// strtod without the process locale: OSC text numbers always use a point.
std::optional<double> parseCNumber(const QString &text)
{
    // Created once, on first use, and shared by all threads; it is never freed.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    char *end = nullptr;
    const double number = strtod_l(bytes.constData(), &end, cLocale);
    // The whole text must be consumed, so `12abc` is no number. strtod also accepts `inf` and
    // `nan`, which doubleValue filters out afterwards.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return number;
}

std::optional<double> finite(double number)
{
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString fixed(double number, int decimals)
{
    // Large enough for any float with three decimals: a sign, 39 digits, the point and 3 decimals
    // make 44 characters.
    char text[64];
    const auto result
        = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, decimals);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace

std::optional<double> Value::doubleValue() const
{
    switch (kind()) {
    case Kind::int32:
        return std::get<qint32>(payload);
    case Kind::float32:
        return finite(std::get<float>(payload));
    case Kind::string: {
        // A decimal comma is accepted, so `1,5` gives 1.5. Commas are never thousands separators:
        // `1,000` gives 1, and `1,000.5` gives none because it ends up with two points.
        const QString text = std::get<QString>(payload).trimmed().replace(u',', u'.');
        const auto number = parseCNumber(text);
        return number ? finite(*number) : std::nullopt;
    }
    case Kind::boolean:
        return std::get<bool>(payload) ? 1.0 : 0.0;
    }
    return std::nullopt;
}

std::optional<bool> Value::boolValue() const
{
    switch (kind()) {
    case Kind::int32:
        return std::get<qint32>(payload) != 0;
    case Kind::float32:
        // NaN differs from zero and so counts as true; -0 counts as false.
        return std::get<float>(payload) != 0.0f;
    case Kind::string: {
        // Case and surrounding blanks are ignored. Text is matched by word and not by value: the
        // text `2` gives none, though the integer 2 is true.
        const QString word = std::get<QString>(payload).toLower().trimmed();
        if (word == u"1" || word == u"true" || word == u"on" || word == u"yes")
            return true;
        if (word == u"0" || word == u"false" || word == u"off" || word == u"no")
            return false;
        return std::nullopt;
    }
    case Kind::boolean:
        return std::get<bool>(payload);
    }
    return std::nullopt;
}

QString Value::stringValue() const
{
    switch (kind()) {
    case Kind::int32:
        return QString::number(std::get<qint32>(payload));
    case Kind::float32: {
        const float number = std::get<float>(payload);
        // Near-whole floats get one decimal, others three: 2 shows as `2.0`, 0.25 as `0.250`. For
        // NaN and infinity the distance is NaN, the comparison fails, and the name is printed
        // without decimals.
        const float distance = std::fabs(number - std::round(number));
        return fixed(number, distance < 0.00001f ? 1 : 3);
    }
    case Kind::string:
        return std::get<QString>(payload);
    case Kind::boolean:
        return std::get<bool>(payload) ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

QString Message::summary() const
{
    QString text = address;
    for (const Value &argument : arguments) {
        text += u' ';
        text += argument.stringValue();
    }
    return text;
}

QByteArray encode(const Message &message)
{
    QByteArray buffer;
    // Only an estimate to save reallocations; long text arguments still make the buffer grow.
    buffer.reserve(
        message.address.size() + 2 * message.arguments.size() + 16 + 4 * message.arguments.size());
    appendPaddedText(buffer, message.address);
    // Written even without arguments, giving a comma and three zeros. For `/a` with the integer 1,
    // address, tags and data take 4 bytes each, 12 in all.
    buffer.append(',');
    for (const Value &argument : message.arguments)
        buffer.append(typeTag(argument));
    padToWord(buffer);
    for (const Value &argument : message.arguments)
        appendData(buffer, argument);
    return buffer;
}

// The messages hold their own copies of all text, so the packet may be released afterwards. An
// empty packet gives an empty list.
QList<Message> decode(QByteArrayView packet)
{
    QList<Message> messages;
    decodeInto(packet, 0, messages);
    return messages;
}

} // namespace OSCCodec
