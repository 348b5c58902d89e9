/*
 * Paints a bar of fixed height with a separator on one edge and keeps that edge's pixel free of
 * children through the row's margins. The static helpers make small pieces for such rows.
 */
#include "ChromeBar.h"

#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

ChromeBar::ChromeBar(int height, const QColor &fill, Edge line, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_line(line)
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(height);
    // Qt doesn't clear the background first, so paintEvent() has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const int top = line == Edge::top ? 1 : 0;
    // A line at the top gives margins of 1 above and 0 below, a line at the bottom the reverse.
    m_row->setContentsMargins(12, top, 12, 1 - top);
    m_row->setSpacing(8);
}

QWidget *ChromeBar::divider(int height, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedSize(1, height);
    // A plain QWidget paints its Window colour only with this set.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, KitPaint::white(0.1));
    line->setPalette(palette);
    return line;
}

QLabel *ChromeBar::plainLabel(
    const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    return PlainText::label(text, font, colour, parent);
}

const QColor &ChromeBar::audioOrange()
{
    static const QColor colour(255, 149, 0);
    return colour;
}

void ChromeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    const int y = m_line == Edge::top ? 0 : height() - 1;
    painter.fillRect(QRect(0, y, width(), 1), Theme::separator());
}
