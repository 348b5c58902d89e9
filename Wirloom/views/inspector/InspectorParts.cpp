/*
 * Prepares labels, fills and number fields for the inspector and disposes of widgets it no longer
 * needs; new widgets have no parent until the caller places them.
 */
#include "InspectorParts.h"

#include "views/kit/CommitField.h"
#include "views/kit/PlainText.h"

#include <QLabel>

namespace InspectorParts {

QLabel *label(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    PlainText::makePlain(label);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QWidget *filled(QWidget *widget, const QColor &colour)
{
    // A child widget paints its Window colour only with this on; the palette alone would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

CommitField *numberField(int width)
{
    auto *field = new CommitField(QString());
    field->setMonospaced(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(width);
    return field;
}

void retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Detaching takes effect at once, while deleteLater waits for the event loop.
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace InspectorParts
