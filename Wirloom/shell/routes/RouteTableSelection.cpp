/*
 * Pure functions that derive a new selection from a list of routes and the current one, without
 * changing their arguments; both gestures choose between selecting and clearing through
 * isAllSelected.
 */
#include "RouteTableSelection.h"

namespace RouteTableSelection {
bool isAllSelected(const QList<QUuid> &group, const QSet<QUuid> &selection)
{
    if (group.isEmpty())
        return false;
    for (const QUuid &id : group) {
        if (!selection.contains(id))
            return false;
    }
    return true;
}

QSet<QUuid> afterSelectAll(const QList<QUuid> &visible, const QSet<QUuid> &selection)
{
    if (isAllSelected(visible, selection))
        return {};
    return QSet<QUuid>(visible.begin(), visible.end());
}

QSet<QUuid> afterGroupToggle(const QList<QUuid> &section, const QSet<QUuid> &selection)
{
    QSet<QUuid> result = selection;
    // Decided once from the old selection: with A selected and B not, the section ends with both
    // selected instead of the two swapped.
    const bool allSelected = isAllSelected(section, selection);
    for (const QUuid &id : section) {
        if (allSelected)
            result.remove(id);
        else
            result.insert(id);
    }
    return result;
}
} // namespace RouteTableSelection
