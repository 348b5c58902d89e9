/*
 * Puts one module section at the top of a bare page and paints the page into an image, so tests
 * can drive the section and save how it looks.
 */
#include "SectionHost.h"

#include "views/inputs/ModuleSections.h"
#include "views/kit/Theme.h"

#include <QVBoxLayout>

SectionHost::SectionHost(AppModel &model, const ConnectionRoute &route, int width)
    : m_section(ModuleSections::forDocumentRoute(model, route, this))
{
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Theme::panel());
    setPalette(page);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->addWidget(m_section);
    column->addStretch(1);
    // The layout's size hint counts the section only once it is in the column.
    resize(width, sizeHint().height());
}

QImage SectionHost::render()
{
    QImage image(size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    image.fill(Theme::panel());
    QWidget::render(&image);
    return image;
}
