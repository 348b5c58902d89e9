/*
 * Opens an NSKeyedArchiver archive and follows the references between its objects. open() checks
 * the bytes, parses them and keeps the object table and root; the resolve methods then turn a
 * reference into the object it points to, unwrapping strings and arrays on the way. Missing or
 * mistyped data gives an empty result, not an error.
 */
#include "KeyedArchive.h"

#include "BinaryPlistCheck.h"
#include "ImportError.h"

#include <plist/plist.h>

namespace {
bool isNullMarker(PlistNode value)
{
    return value.string() == QStringLiteral("$null");
}

std::shared_ptr<void> parse(const QByteArray &bytes)
{
    // Must come before the parser runs. Its size cap also keeps the cast to uint32_t below from
    // losing bits.
    if (!BinaryPlistCheck::isSafeToParse(bytes))
        return nullptr;
    plist_t plist = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &plist);
    if (!plist)
        return nullptr;
    // Frees the whole tree with the last copy of the archive; nodes are made from the bare pointer
    // and do not keep it alive.
    return std::shared_ptr<void>(plist, [](void *node) { plist_free(node); });
}
} // namespace

Result<KeyedArchive> KeyedArchive::open(const QByteArray &bytes)
{
    using OSCulatorImporter::ImportError;
    KeyedArchive archive;
    archive.m_plist = parse(bytes);
    const PlistNode top(archive.m_plist.get());
    if (!top.isDictionary())
        return OSCulatorImporter::localizedError(ImportError::invalidPropertyList);
    archive.m_objects = top.value("$objects");
    // Entry 0 of the table is the "$null" placeholder by convention, so the root is entry 1.
    archive.m_root = archive.m_objects.at(1);
    if (!archive.m_objects.isArray() || !archive.m_root.isDictionary())
        return OSCulatorImporter::localizedError(ImportError::missingKeyedArchiverObjects);
    return archive;
}

PlistNode KeyedArchive::resolve(PlistNode value) const
{
    if (value.isNull() || isNullMarker(value))
        return {};
    const auto index = extractUID(value);
    // A plain value, or an index past the table, is returned as it came.
    if (!index || *index >= quint64(objectCount()))
        return value;
    const PlistNode entry = object(qsizetype(*index));
    if (isNullMarker(entry))
        return {};
    const PlistNode text = entry.value("NS.string");
    return text.isString() ? text : entry;
}

std::optional<QString> KeyedArchive::resolveString(PlistNode value) const
{
    return resolve(value).string();
}

PlistNode KeyedArchive::resolveObject(PlistNode value) const
{
    const PlistNode object = resolve(value);
    return object.isDictionary() ? object : PlistNode();
}

QList<PlistNode> KeyedArchive::resolveArray(PlistNode value) const
{
    return resolveArray(value, 0);
}

QList<PlistNode> KeyedArchive::resolveArray(PlistNode value, int depth) const
{
    const PlistNode list = resolveObject(value);
    if (list.isNull())
        return {};
    // Wrappers can nest or refer back to themselves, so the depth limit is what ends the
    // recursion.
    if (list.contains("$0")) {
        if (depth >= maximumWrapperDepth)
            return {};
        return resolveArray(list.value("$0"), depth + 1);
    }
    const PlistNode entries = list.value("NS.objects");
    QList<PlistNode> result;
    for (qsizetype i = 0; i < entries.count(); ++i) {
        const PlistNode entry = resolve(entries.at(i));
        // Null entries are dropped, so positions in the result may differ from those in the
        // archive.
        if (!entry.isNull())
            result.append(entry);
    }
    return result;
}

QString KeyedArchive::className(PlistNode object) const
{
    return resolveObject(object.value("$class")).value("$classname").string().value_or(QString());
}

std::optional<quint64> KeyedArchive::extractUID(PlistNode value)
{
    if (const auto uid = value.uid())
        return uid;
    const PlistNode converted = value.value("CF$UID");
    // A reference may also be a dictionary such as { CF$UID: 7 }. Requiring exactly one key keeps
    // a larger object that has this key from being taken for one.
    if (value.keyCount() != 1 || !converted.isInteger() || *converted.integer() < 0)
        return std::nullopt;
    return quint64(*converted.integer());
}
