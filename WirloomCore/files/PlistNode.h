#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A read-only handle on one value of a parsed property list. It owns nothing: it is valid while
// the archive it came from lives. A default handle stands for "nothing".
class PlistNode {
public:
    PlistNode() = default;
    explicit PlistNode(void *node)
        : m_node(node)
    {
    }

    bool isNull() const { return m_node == nullptr; }
    bool isDictionary() const;
    bool isArray() const;
    bool isString() const;
    bool isData() const;
    bool isUid() const;
    bool isInteger() const;
    // A property-list integer, real or boolean: what the scalar reads accept.
    bool isNumber() const;

    // A dictionary's value for the key; nothing when this is no dictionary or lacks the key.
    PlistNode value(const char *key) const;
    bool contains(const char *key) const { return !value(key).isNull(); }
    // A dictionary's number of keys.
    qsizetype keyCount() const;

    // An array's length and entries (bounds-checked: nothing outside 0..count-1).
    qsizetype count() const;
    PlistNode at(qsizetype index) const;

    std::optional<QString> string() const;
    std::optional<QByteArray> data() const;
    std::optional<quint64> uid() const;

    // Number reads. Integers are signed; a real read as an integer is truncated toward zero and
    // held within the 64-bit range (NaN gives 0); booleans read as 0 or 1 and numbers as booleans
    // are true when not zero.
    std::optional<qint64> integer() const;
    std::optional<double> real() const;
    std::optional<bool> boolean() const;

    bool operator==(const PlistNode &) const = default;

private:
    void *m_node = nullptr;
};
