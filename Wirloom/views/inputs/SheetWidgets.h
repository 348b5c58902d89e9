#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// The plain pieces the inputs sheet is laid out with.
namespace SheetWidgets {
// A widget whose background is `colour`.
QWidget *filled(const QColor &colour, QWidget *parent);
// A divider `thickness` pixels across, in `colour`.
QWidget *horizontalLine(QWidget *parent, const QColor &colour, int thickness = 1);
QWidget *verticalLine(QWidget *parent, const QColor &colour);
// A label that never reads markup, in `font` and `colour`.
QLabel *plainLabel(const QFont &font, const QColor &colour, QWidget *parent);
} // namespace SheetWidgets
