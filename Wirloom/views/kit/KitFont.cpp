/*
 * Makes fonts from pixel sizes, using the primary screen's vertical resolution, or 96 when there
 * is no screen.
 */
#include "KitFont.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
qreal logicalDotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

namespace KitFont {
QFont make(qreal size, QFont::Weight weight, bool monospaced)
{
    QFont font(monospaced ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(monospaced ? QFont::Monospace : QFont::SansSerif);
    // At 96 dots per inch, 12 pixels become 9 points.
    font.setPointSizeF(size * 72.0 / logicalDotsPerInch());
    font.setWeight(weight);
    return font;
}
} // namespace KitFont
