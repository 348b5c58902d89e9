/*
 * Builds the sheet's coloured panels, thin separator lines and empty text labels; both kinds of
 * line are panels from filled with one dimension fixed.
 */
#include "SheetWidgets.h"

#include "views/kit/PlainText.h"

#include <QLabel>
#include <QWidget>

namespace SheetWidgets {
QWidget *filled(const QColor &colour, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    // A plain QWidget does not paint its palette's Window colour by itself; without this flag the
    // colour set below would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

QWidget *horizontalLine(QWidget *parent, const QColor &colour, int thickness)
{
    QWidget *line = filled(colour, parent);
    line->setFixedHeight(thickness);
    return line;
}

QWidget *verticalLine(QWidget *parent, const QColor &colour)
{
    QWidget *line = filled(colour, parent);
    line->setFixedWidth(1);
    return line;
}

QLabel *plainLabel(const QFont &font, const QColor &colour, QWidget *parent)
{
    // The label starts empty, and the caller sets its text.
    return PlainText::label(QString(), font, colour, parent);
}
} // namespace SheetWidgets
