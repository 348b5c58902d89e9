#pragma once

#include "model/SourceKind.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

// The route filter chosen in the sidebar. Two filters are equal when they are the same case with
// equal payloads; what each case lets through is the route list's business.
class SidebarFilter {
public:
    enum class Case { all, midiOnly, sensorsOnly, oscOnly, kind, device, target, tag };

    static SidebarFilter all() { return SidebarFilter(Case::all); }
    static SidebarFilter midiOnly() { return SidebarFilter(Case::midiOnly); }
    static SidebarFilter sensorsOnly() { return SidebarFilter(Case::sensorsOnly); }
    static SidebarFilter oscOnly() { return SidebarFilter(Case::oscOnly); }
    static SidebarFilter kind(SourceKind kind);
    // A device identifier.
    static SidebarFilter device(const QString &deviceID);
    // An `OSCTarget` identifier.
    static SidebarFilter target(const QUuid &targetID);
    // A tag word.
    static SidebarFilter tag(const QString &word);

    // What pressing a filter that toggles does: back to `all` when `chosen` is already the
    // filter, else `chosen`.
    static SidebarFilter toggled(const SidebarFilter &current, const SidebarFilter &chosen);

    Case which() const { return m_case; }
    // The payload of `kind`.
    SourceKind sourceKind() const { return m_kind; }
    // The payload of `device` (the identifier) and `tag` (the word).
    const QString &text() const { return m_text; }
    // The payload of `target`.
    const QUuid &targetID() const { return m_targetID; }

    bool operator==(const SidebarFilter &) const = default;

private:
    explicit SidebarFilter(Case which)
        : m_case(which)
    {
    }

    Case m_case;
    // Unused payloads keep their defaults, so that the defaulted comparison compares cases and
    // the one payload that matters.
    SourceKind m_kind = SourceKind::midiCC;
    QString m_text;
    QUuid m_targetID;
};

size_t qHash(const SidebarFilter &filter, size_t seed = 0);
