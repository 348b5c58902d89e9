#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Walks every visible widget under a window as it is laid out now and reports what an operator
// would read as broken: a text drawn wider (or taller) than the room its widget has on screen,
// a text shortened with an ellipsis whose widget does not show the whole text in its tooltip, and
// two visible sibling widgets that cover each other. Texts are caught where they are drawn (each
// widget is painted alone into a recording device), so self-drawn controls are checked like
// labels. Left alone: texts a scroll area's viewport cuts at its edge (they scroll into sight),
// texts an item view's delegate elides (its rows are not widgets), editable fields with the
// focus, the placeholders Qt cuts in empty fields, and siblings that let the pointer through
// (drawings laid over on purpose, such as an edge fade). One fault per line, naming the widget by
// its class, object name and parents.
namespace LayoutWalk {
QStringList faults(QWidget &window);
} // namespace LayoutWalk
