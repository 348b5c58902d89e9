#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

// What the table's selection gestures make of the selection. The selection may hold routes the
// filter hides; each gesture says whether they survive.
namespace RouteTableSelection {
// A group counts as selected when it is not empty and every one of its routes is selected.
bool isAllSelected(const QList<QUuid> &group, const QSet<QUuid> &selection);

// The header checkbox: all visible selected clears everything, hidden routes included; otherwise
// exactly the visible routes, hidden ones dropped.
QSet<QUuid> afterSelectAll(const QList<QUuid> &visible, const QSet<QUuid> &selection);

// A section's group button: removes the section's routes when all are selected, else adds them.
// Other routes keep their state.
QSet<QUuid> afterGroupToggle(const QList<QUuid> &section, const QSet<QUuid> &selection);
} // namespace RouteTableSelection
