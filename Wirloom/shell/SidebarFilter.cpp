/*
 * Builds filters by starting from a case with default payloads and setting the one field that case
 * uses, so that filters made alike compare equal.
 */
#include "SidebarFilter.h"

SidebarFilter SidebarFilter::kind(SourceKind kind)
{
    SidebarFilter filter(Case::kind);
    filter.m_kind = kind;
    return filter;
}

SidebarFilter SidebarFilter::device(const QString &deviceID)
{
    SidebarFilter filter(Case::device);
    filter.m_text = deviceID;
    return filter;
}

SidebarFilter SidebarFilter::target(const QUuid &targetID)
{
    SidebarFilter filter(Case::target);
    filter.m_targetID = targetID;
    return filter;
}

SidebarFilter SidebarFilter::tag(const QString &word)
{
    SidebarFilter filter(Case::tag);
    filter.m_text = word;
    return filter;
}

// Choosing a different filter switches to it directly, without passing through `all`.
SidebarFilter SidebarFilter::toggled(const SidebarFilter &current, const SidebarFilter &chosen)
{
    return current == chosen ? all() : chosen;
}

// Covers the same four members as the defaulted comparison, so equal filters hash equally under
// one seed.
size_t qHash(const SidebarFilter &filter, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(filter.which()), static_cast<int>(filter.sourceKind()),
        filter.text(), filter.targetID());
}
