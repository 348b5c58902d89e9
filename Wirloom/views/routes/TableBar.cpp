/*
 * Lays out and paints a bar of the routes table, whose colours can be replaced later without
 * rebuilding its items.
 */
#include "TableBar.h"

#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

TableBar::TableBar(int height, const QColor &fill, const QColor &bottomLine, int spacing,
    int horizontalPadding, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_bottomLine(bottomLine)
    , m_items(new QHBoxLayout(this))
{
    setFixedHeight(height);
    // The bottom margin of 1 keeps the items off the line painted there.
    m_items->setContentsMargins(horizontalPadding, 0, horizontalPadding, 1);
    m_items->setSpacing(spacing);
}

void TableBar::setColours(const QColor &fill, const QColor &bottomLine)
{
    m_fill = fill;
    m_bottomLine = bottomLine;
    update();
}

void TableBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The opaque base comes first, so that a translucent fill blends with the table's background.
    // The line goes last, or the fill would cover it.
    painter.fillRect(rect(), Theme::background());
    painter.fillRect(rect(), m_fill);
    painter.fillRect(QRect(0, height() - 1, width(), 1), m_bottomLine);
}

QWidget *makeBarDivider(QWidget *parent)
{
    auto *divider = new QWidget(parent);
    divider->setFixedSize(1, 14);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, Theme::separator());
    divider->setPalette(palette);
    return divider;
}
