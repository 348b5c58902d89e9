/*
 * Builds labels and separator lines, colouring each through a changed copy of its own palette so
 * that the other colour roles stay as they were.
 */
#include "KitLabel.h"

#include "FitLabel.h"
#include "KitFont.h"
#include "PlainText.h"
#include "Theme.h"

#include <QLabel>

namespace KitLabel {
QLabel *make(const QString &text, qreal size, const QColor &colour, QFont::Weight weight,
    bool monospaced, QWidget *parent)
{
    auto *label = new FitLabel(text, parent);
    label->setFont(KitFont::make(size, weight, monospaced));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QWidget *separator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain child widget paints no background by itself, so the colour set below would not show.
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, Theme::separator());
    line->setPalette(colours);
    return line;
}
} // namespace KitLabel
