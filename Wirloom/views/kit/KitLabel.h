#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Labels of the interface: plain text (never read as markup) in the kit's font and a colour of
// the theme, cut with an ellipsis when squeezed (`FitLabel`), and the one-pixel separator line
// between parts of a view.
namespace KitLabel {
QLabel *make(const QString &text, qreal size, const QColor &colour,
    QFont::Weight weight = QFont::Normal, bool monospaced = false, QWidget *parent = nullptr);
QWidget *separator(QWidget *parent = nullptr);
} // namespace KitLabel
