/*
 * Walks the object graph of a binary plist without building it, and refuses input whose structure,
 * nesting or expanded size is out of bounds. The trailer comes first, because later steps rely on
 * its validated widths, counts and table offset. The walk is a depth-first traversal with its own
 * stack of frames: entering an object checks its shape and marks it, finishing it stores its
 * totals, and those are added to the parent's frame. The stored totals serve later references too,
 * so a shared object is walked once.
 */
#include "BinaryPlistCheck.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {
constexpr int headerSize = 8;
constexpr int trailerSize = 32;
// Keeps every count below 32 bits; the reader takes no more than that anyway.
constexpr quint64 maximumSize = quint64(1) << 30;

// Once readTrailer() succeeds, both widths are 1 to 8, topObject is below objectCount, and the
// offset table lies between the header and the trailer.
struct Trailer {
    int offsetSize = 0;
    int referenceSize = 0;
    quint64 objectCount = 0;
    quint64 topObject = 0;
    quint64 offsetTable = 0;
};

// Where an object's contents begin and how many references a container holds.
struct ObjectShape {
    quint64 referencesStart = 0;
    // A dictionary counts keys and values separately. Zero for anything that is not a container,
    // so its frame finishes at once.
    quint64 referenceCount = 0;
};

class Scanner {
public:
    explicit Scanner(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    bool run()
    {
        if (!readTrailer())
            return false;
        // objectCount is already bounded by the bytes of the offset table, so these arrays take at
        // most five bytes per byte of table.
        m_expanded.assign(m_trailer.objectCount, unvisited);
        m_height.assign(m_trailer.objectCount, 0);
        return walk();
    }

private:
    // Per object, in little memory: its expanded node count once done, or one of these marks.
    static constexpr quint32 unvisited = 0;
    // Cannot collide with a finished count: the largest file allows 2 * 2^30 + 64 nodes, well
    // below 2^32 - 1. Nor can `unvisited`, since an object counts at least itself.
    static constexpr quint32 inProgress = std::numeric_limits<quint32>::max();

    struct Frame {
        quint64 object = 0;
        ObjectShape shape;
        quint64 nextReference = 0;
        quint64 expanded = 1;
        quint8 height = 0;
    };

    quint64 size() const { return quint64(m_bytes.size()); }

    std::optional<quint64> bigEndian(quint64 offset, int width) const
    {
        // Subtracting from the size, not adding to the offset, keeps a huge offset from wrapping
        // round and passing.
        if (width < 1 || width > 8 || offset > size() || size() - offset < quint64(width))
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(m_bytes.at(qsizetype(offset) + i));
        return value;
    }

    bool readTrailer()
    {
        if (size() < quint64(headerSize + trailerSize) || size() > maximumSize
            || !m_bytes.startsWith("bplist00"))
            return false;
        const quint64 start = size() - trailerSize;
        m_trailer.offsetSize = quint8(m_bytes.at(qsizetype(start) + 6));
        m_trailer.referenceSize = quint8(m_bytes.at(qsizetype(start) + 7));
        // These reads cannot come back empty: the last one ends at start + 32, which is the end of
        // the file.
        m_trailer.objectCount = *bigEndian(start + 8, 8);
        m_trailer.topObject = *bigEndian(start + 16, 8);
        m_trailer.offsetTable = *bigEndian(start + 24, 8);
        const auto &t = m_trailer;
        if (t.offsetSize < 1 || t.offsetSize > 8 || t.referenceSize < 1 || t.referenceSize > 8)
            return false;
        if (t.objectCount == 0 || t.topObject >= t.objectCount)
            return false;
        if (t.offsetTable < quint64(headerSize) || t.offsetTable > start)
            return false;
        // Dividing avoids an overflowing product. With start 68, table 50 and 2-byte offsets, at
        // most (68 - 50) / 2 = 9 objects are accepted.
        return t.objectCount <= (start - t.offsetTable) / quint64(t.offsetSize);
    }

    // Needs object < objectCount. The result lies between the header and the offset table, so the
    // marker byte there can be read without another check.
    std::optional<quint64> objectOffset(quint64 object) const
    {
        const auto offset = bigEndian(
            m_trailer.offsetTable + object * quint64(m_trailer.offsetSize), m_trailer.offsetSize);
        if (!offset || *offset < quint64(headerSize) || *offset >= m_trailer.offsetTable)
            return std::nullopt;
        return offset;
    }

    // Reads the length of a variable-size object; `position` moves past any extended length.
    std::optional<quint64> length(quint8 marker, quint64 &position) const
    {
        // A low nibble of 15 means that an integer object with the length follows. For 0x5F 0x10
        // 0x14, the width is 1, the length is 20 and `position` advances by 2.
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        const auto lengthMarker = bigEndian(position, 1);
        if (!lengthMarker || (*lengthMarker & 0xF0) != 0x10 || (*lengthMarker & 0x0F) > 3)
            return std::nullopt;
        const int width = 1 << (*lengthMarker & 0x0F);
        const auto value = bigEndian(position + 1, width);
        position += 1 + quint64(width);
        return value;
    }

    // True when `count` items of `unit` bytes starting at `position` end before the offset table.
    bool fits(quint64 position, quint64 count, quint64 unit) const
    {
        // Without this test the unsigned subtraction below would wrap and accept almost any count.
        if (position > m_trailer.offsetTable)
            return false;
        return count <= (m_trailer.offsetTable - position) / unit;
    }

    std::optional<ObjectShape> shape(quint64 object) const
    {
        const auto offset = objectOffset(object);
        if (!offset)
            return std::nullopt;
        const quint8 marker = quint8(m_bytes.at(qsizetype(*offset)));
        quint64 position = *offset + 1;
        const int type = marker >> 4;
        if (type == 0x0 || type == 0x1 || type == 0x2 || type == 0x3 || type == 0x8) {
            // UIDs store their width minus one, dates take 8 bytes, and null and booleans have no
            // contents. Integers and reals store a power of two: 0x13 gives 1 << 3 = 8 bytes.
            const quint64 width = type == 0x8 ? (marker & 0x0F) + 1
                : type == 0x3                 ? 8
                : type == 0x0                 ? 0
                                              : quint64(1) << std::min(marker & 0x0F, 7);
            return fits(position, width, 1) ? std::optional(ObjectShape {}) : std::nullopt;
        }
        const auto count = length(marker, position);
        if (!count)
            return std::nullopt;
        switch (type) {
        case 0x4:
        case 0x5:
            return fits(position, *count, 1) ? std::optional(ObjectShape {}) : std::nullopt;
        case 0x6:
            return fits(position, *count, 2) ? std::optional(ObjectShape {}) : std::nullopt;
        case 0xA:
        case 0xC:
            return containerShape(position, *count);
        case 0xD:
            // A length can fill 64 bits. Doubling 2^63 would wrap to 0 and pass as an empty
            // dictionary.
            if (*count > std::numeric_limits<quint64>::max() / 2)
                return std::nullopt;
            return containerShape(position, *count * 2);
        default:
            return std::nullopt;
        }
    }

    std::optional<ObjectShape> containerShape(quint64 position, quint64 references) const
    {
        if (!fits(position, references, quint64(m_trailer.referenceSize)))
            return std::nullopt;
        return ObjectShape { position, references };
    }

    // Every reachable node counts once per path that reaches it, as the reader will copy it.
    quint64 expansionLimit() const { return 2 * size() + 64; }

    bool enter(std::vector<Frame> &stack, quint64 object)
    {
        const auto objectShape = shape(object);
        if (!objectShape)
            return false;
        // Marked until finish() replaces it, so a reference that meets this mark leads back to an
        // object still on the stack.
        m_expanded[object] = inProgress;
        stack.push_back(Frame { object, *objectShape, 0, 1, 0 });
        return true;
    }

    bool finish(std::vector<Frame> &stack)
    {
        // Copied, because pop_back() destroys the original.
        const Frame frame = stack.back();
        stack.pop_back();
        m_expanded[frame.object] = quint32(frame.expanded);
        m_height[frame.object] = frame.height;
        if (stack.empty())
            return true;
        return adopt(stack.back(), frame.object);
    }

    // Runs for each reference to a finished child, whether just walked or met earlier. If every
    // object refers twice to the next, the totals run 1, 3, 7, 15 from the bottom up, so the limit
    // is reached without walking anything twice.
    bool adopt(Frame &parent, quint64 child)
    {
        parent.expanded += m_expanded[child];
        // Compared as int before narrowing; accepted heights end at 128, which fits in quint8.
        if (m_height[child] + 1 > BinaryPlistCheck::maximumDepth)
            return false;
        parent.height = std::max(parent.height, quint8(m_height[child] + 1));
        return parent.expanded <= expansionLimit();
    }

    bool walk()
    {
        std::vector<Frame> stack;
        if (!enter(stack, m_trailer.topObject))
            return false;
        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.nextReference == frame.shape.referenceCount) {
                if (!finish(stack))
                    return false;
                continue;
            }
            const auto child = bigEndian(frame.shape.referencesStart
                    + frame.nextReference * quint64(m_trailer.referenceSize),
                m_trailer.referenceSize);
            // Advanced before enter(), whose push can reallocate the stack and leave `frame`
            // dangling.
            ++frame.nextReference;
            if (!child || *child >= m_trailer.objectCount)
                return false;
            if (m_expanded[*child] == inProgress)
                return false;
            // A finished child only adds its totals. A new one needs room on the stack, which
            // holds the top object and up to 128 levels below it.
            if (m_expanded[*child] != unvisited) {
                if (!adopt(frame, *child))
                    return false;
            } else if (stack.size() > std::size_t(BinaryPlistCheck::maximumDepth)
                || !enter(stack, *child)) {
                return false;
            }
        }
        return true;
    }

    // Held by reference, so the bytes must outlive the scanner.
    const QByteArray &m_bytes;
    Trailer m_trailer;
    std::vector<quint32> m_expanded;
    std::vector<quint8> m_height;
};
} // namespace

namespace BinaryPlistCheck {
bool isSafeToParse(const QByteArray &bytes)
{
    return Scanner(bytes).run();
}
} // namespace BinaryPlistCheck
