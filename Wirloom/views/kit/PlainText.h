#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QWidget;

// Names typed by users (devices, presets, routes) must show exactly as typed, wherever Qt would
// otherwise read markup into them.
namespace PlainText {
// QAction, QMenu and QPushButton texts take a single "&" as a mnemonic marker; doubled, it shows.
QString escapeAmpersands(const QString &name);

// Tooltips are read as HTML whenever they look like it; this one always shows `text` verbatim.
QString toolTip(const QString &text);

// A label that never interprets its text as rich text.
void makePlain(QLabel *label);
// A new such label in a font and a text colour.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
} // namespace PlainText
