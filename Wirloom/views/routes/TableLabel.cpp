/*
 * Makes the table's labels and recolours them through their palette.
 */
#include "TableLabel.h"

#include "views/kit/FitLabel.h"

#include <QLabel>

namespace TableLabel {
QLabel *make(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new FitLabel(text, parent);
    label->setFont(font);
    setColour(*label, colour);
    return label;
}

void setColour(QLabel &label, const QColor &colour)
{
    QPalette palette = label.palette();
    // Setting a palette makes Qt notify and repaint the label, so an unchanged colour stops here.
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}
} // namespace TableLabel
