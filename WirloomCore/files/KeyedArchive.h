#pragma once

#include "PlistNode.h"
#include "model/LocalizedError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A keyed archive (the object graph of NSKeyedArchiver) read as a plain property list and walked
// by hand through its object table. Only opening can fail; every read afterwards gives nothing,
// an empty list or an empty text for whatever is missing, malformed or out of range.
class KeyedArchive {
public:
    // How many "$0" wrappers a list read follows before giving up on the chain as a cycle.
    static constexpr int maximumWrapperDepth = 32;

    // Parses a binary property list and finds its object table ("$objects") and root object
    // (entry 1). Fails with the import errors' texts.
    static Result<KeyedArchive> open(const QByteArray &bytes);

    PlistNode root() const { return m_root; }
    qsizetype objectCount() const { return m_objects.count(); }
    PlistNode object(qsizetype index) const { return m_objects.at(index); }

    // Follows at most one reference: nothing for nothing and for "$null", the text of a
    // mutable-string object, the referenced entry, or the value itself.
    PlistNode resolve(PlistNode value) const;
    std::optional<QString> resolveString(PlistNode value) const;
    // resolve() kept only when it gives a dictionary: an "object read".
    PlistNode resolveObject(PlistNode value) const;
    // The entries of a list object ("NS.objects"), through "$0" wrappers, without "$null"s.
    QList<PlistNode> resolveArray(PlistNode value) const;
    // The "$classname" of the object's class record, or the empty text.
    QString className(PlistNode object) const;

    // The object index a reference names: a typed UID, or a {"CF$UID": n} dictionary as
    // converters write them. A string never counts as a reference.
    static std::optional<quint64> extractUID(PlistNode value);

private:
    QList<PlistNode> resolveArray(PlistNode value, int depth) const;

    std::shared_ptr<void> m_plist;
    PlistNode m_objects;
    PlistNode m_root;
};
