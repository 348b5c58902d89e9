#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class CommitField;
class QLabel;
class QWidget;

// Small pieces the inspector's panes share.
namespace InspectorParts {
// A label that shows its text verbatim.
QLabel *label(const QString &text, const QFont &font, const QColor &colour);
// The widget filled with a colour of its own.
QWidget *filled(QWidget *widget, const QColor &colour);
// A centred monospaced field for a number.
CommitField *numberField(int width);
// A widget that may be running the click that made it obsolete goes once that click is over.
void retire(QWidget *widget);
} // namespace InspectorParts
