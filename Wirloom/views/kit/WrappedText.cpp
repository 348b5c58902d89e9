#include "WrappedText.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {
// The width a line takes when nothing forces it narrower.
constexpr int preferredWidth = 400;

// Lays the text out in lines `width` wide and returns their height.
qreal layOut(QTextLayout &layout, qreal width)
{
    QTextOption option(Qt::AlignLeading | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Line breaks of the text end lines; the layout knows them only as line separators.
QString forLayout(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}
} // namespace

WrappedText::WrappedText(
    const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
{
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappedText::heightForWidth(int width) const
{
    QTextLayout layout(forLayout(m_text), font());
    return qMax(qCeil(QFontMetricsF(font()).lineSpacing()), qCeil(layOut(layout, qMax(1, width))));
}

QSize WrappedText::sizeHint() const
{
    return { preferredWidth, heightForWidth(preferredWidth) };
}

QSize WrappedText::minimumSizeHint() const
{
    return { 1, qCeil(QFontMetricsF(font()).lineSpacing()) };
}

void WrappedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    QTextLayout layout(forLayout(m_text), font());
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}
