/*
 * Answers typed questions about a libplist node without changing it. The type tests, container
 * lookups and reads go through typeOf, so a null handle or a node of the wrong kind gives false,
 * zero, a null handle or nullopt. Lookups can therefore be chained and checked once at the end.
 * The three number reads borrow from one another: each unpacks one stored type itself and converts
 * the other two.
 */
#include "PlistNode.h"

#include <cmath>
#include <limits>
#include <plist/plist.h>

namespace {
plist_type typeOf(void *node)
{
    return node ? plist_get_node_type(node) : PLIST_NONE;
}

// Converting an out-of-range double to an integer is undefined behaviour in C++, so the limits are
// tested before the cast. For example, -2.7 gives -2 and 1e19 gives 9223372036854775807.
qint64 truncatedToInteger(double value)
{
    // NaN compares false with both limits and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, because -2^63 itself fits, while +2^63 is already one too large.
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}
} // namespace

bool PlistNode::isDictionary() const
{
    return typeOf(m_node) == PLIST_DICT;
}

bool PlistNode::isArray() const
{
    return typeOf(m_node) == PLIST_ARRAY;
}

bool PlistNode::isString() const
{
    return typeOf(m_node) == PLIST_STRING;
}

bool PlistNode::isData() const
{
    return typeOf(m_node) == PLIST_DATA;
}

bool PlistNode::isUid() const
{
    return typeOf(m_node) == PLIST_UID;
}

bool PlistNode::isInteger() const
{
    return typeOf(m_node) == PLIST_UINT;
}

bool PlistNode::isNumber() const
{
    const plist_type type = typeOf(m_node);
    return type == PLIST_UINT || type == PLIST_REAL || type == PLIST_BOOLEAN;
}

PlistNode PlistNode::value(const char *key) const
{
    if (!isDictionary())
        return {};
    return PlistNode(plist_dict_get_item(m_node, key));
}

qsizetype PlistNode::keyCount() const
{
    return isDictionary() ? qsizetype(plist_dict_get_size(m_node)) : 0;
}

qsizetype PlistNode::count() const
{
    return isArray() ? qsizetype(plist_array_get_size(m_node)) : 0;
}

PlistNode PlistNode::at(qsizetype index) const
{
    // A node that is no array has a count of 0, so this rejects it too. It must precede the
    // narrowing below, where index 4294967296 would wrap to 0.
    if (index < 0 || index >= count())
        return {};
    return PlistNode(plist_array_get_item(m_node, uint32_t(index)));
}

std::optional<QString> PlistNode::string() const
{
    if (!isString())
        return std::nullopt;
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(m_node, &length);
    if (!text)
        return QString();
    return QString::fromUtf8(text, qsizetype(length));
}

std::optional<QByteArray> PlistNode::data() const
{
    if (!isData())
        return std::nullopt;
    uint64_t length = 0;
    const char *bytes = plist_get_data_ptr(m_node, &length);
    if (!bytes)
        return QByteArray();
    return QByteArray(bytes, qsizetype(length));
}

std::optional<quint64> PlistNode::uid() const
{
    if (!isUid())
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uid_val(m_node, &value);
    return value;
}

std::optional<qint64> PlistNode::integer() const
{
    switch (typeOf(m_node)) {
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(m_node, &value);
        // The 64 bits are reread as signed, so a stored 18446744073709551615 comes out as -1.
        return qint64(value);
    }
    case PLIST_REAL:
        return truncatedToInteger(*real());
    case PLIST_BOOLEAN:
        return *boolean() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

std::optional<double> PlistNode::real() const
{
    switch (typeOf(m_node)) {
    case PLIST_UINT:
        // Goes through integer() to keep the sign: -1 becomes -1.0.
        return double(*integer());
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(m_node, &value);
        return value;
    }
    case PLIST_BOOLEAN:
        return *boolean() ? 1.0 : 0.0;
    default:
        return std::nullopt;
    }
}

std::optional<bool> PlistNode::boolean() const
{
    switch (typeOf(m_node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(m_node, &value);
        return value != 0;
    }
    case PLIST_UINT:
        return *integer() != 0;
    case PLIST_REAL:
        // Tests the untruncated value, so 0.5 is true although integer() reads it as 0.
        return *real() != 0.0;
    default:
        return std::nullopt;
    }
}
