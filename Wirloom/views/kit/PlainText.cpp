/*
 * Keeps text literal by a different means for each kind of widget: doubled ampersands, escaped
 * HTML, or a label's plain-text format.
 */
#include "PlainText.h"

#include "FitLabel.h"

#include <QLabel>
#include <QTextDocument>

namespace PlainText {
QString escapeAmpersands(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

QString toolTip(const QString &text)
{
    // An empty tooltip shows nothing, whereas an empty text wrapped in a paragraph would no longer
    // count as empty.
    if (text.isEmpty())
        return text;
    // Escaped and wrapped in a paragraph, the text is rich text that renders as itself.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void makePlain(QLabel *label)
{
    // The default format guesses, and would render a name such as "<b>A</b>" as bold.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
}

QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new FitLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
} // namespace PlainText
