#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The plain-text labels of the routes table and the welcome view, in one font and colour.
namespace TableLabel {
QLabel *make(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
void setColour(QLabel &label, const QColor &colour);
} // namespace TableLabel
