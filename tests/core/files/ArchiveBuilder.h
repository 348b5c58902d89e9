#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <initializer_list>
#include <plist/plist.h>
#include <utility>

// Builds keyed archives in memory for the reader's tests: an object table whose entry 0 is
// "$null", objects added in order, written as a binary property list.
class ArchiveBuilder {
public:
    ArchiveBuilder()
        : m_objects(plist_new_array())
    {
        plist_array_append_item(m_objects, plist_new_string("$null"));
    }
    ~ArchiveBuilder() { plist_free(m_objects); }
    ArchiveBuilder(const ArchiveBuilder &) = delete;
    ArchiveBuilder &operator=(const ArchiveBuilder &) = delete;

    // Appends an object (taking ownership) and returns its index.
    quint64 add(plist_t object)
    {
        plist_array_append_item(m_objects, object);
        return plist_array_get_size(m_objects) - 1;
    }

    // Replaces an entry, for objects that must refer to entries added after them.
    void set(quint64 index, plist_t object)
    {
        plist_array_set_item(m_objects, object, uint32_t(index));
    }

    QByteArray bytes() const
    {
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(top, "$version", plist_new_uint(100000));
        plist_t table = plist_new_dict();
        plist_dict_set_item(table, "root", plist_new_uid(1));
        plist_dict_set_item(top, "$top", table);
        plist_dict_set_item(top, "$objects", plist_copy(m_objects));
        const QByteArray result = binary(top);
        plist_free(top);
        return result;
    }

    static QByteArray binary(plist_t plist)
    {
        char *data = nullptr;
        uint32_t length = 0;
        plist_to_bin(plist, &data, &length);
        const QByteArray result(data, qsizetype(length));
        plist_to_bin_free(data);
        return result;
    }

private:
    plist_t m_objects;
};

inline plist_t uid(quint64 index)
{
    return plist_new_uid(index);
}

inline plist_t text(const char *value)
{
    return plist_new_string(value);
}

inline plist_t dict(std::initializer_list<std::pair<const char *, plist_t>> entries)
{
    plist_t result = plist_new_dict();
    for (const auto &[key, value] : entries)
        plist_dict_set_item(result, key, value);
    return result;
}

inline plist_t array(std::initializer_list<plist_t> entries)
{
    plist_t result = plist_new_array();
    for (plist_t entry : entries)
        plist_array_append_item(result, entry);
    return result;
}

// A binary plist written byte by byte, for structures no well-behaved writer produces: objects
// are given as their encoded bytes; offsets and references are four bytes wide.
inline QByteArray rawBinaryPlist(const QList<QByteArray> &objects, quint64 topObject = 0)
{
    auto bigEndian = [](quint64 value, int width) {
        QByteArray bytes;
        for (int i = width - 1; i >= 0; --i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
        return bytes;
    };
    QByteArray file("bplist00");
    QByteArray offsets;
    for (const QByteArray &object : objects) {
        offsets += bigEndian(quint64(file.size()), 4);
        file += object;
    }
    const quint64 offsetTable = quint64(file.size());
    file += offsets;
    file += QByteArray(6, '\0') + char(4) + char(4);
    file += bigEndian(quint64(objects.size()), 8) + bigEndian(topObject, 8)
        + bigEndian(offsetTable, 8);
    return file;
}

// An encoded array object of four-byte references (fewer than 15 entries).
inline QByteArray rawArray(std::initializer_list<quint32> references)
{
    QByteArray bytes(1, char(0xA0 | references.size()));
    for (quint32 reference : references) {
        for (int i = 3; i >= 0; --i)
            bytes.append(char((reference >> (8 * i)) & 0xFF));
    }
    return bytes;
}
