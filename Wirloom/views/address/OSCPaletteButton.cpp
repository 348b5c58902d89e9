/*
 * Draws a small tool button by hand: a tinted rounded square, a symbol in its middle and a focus
 * ring when the keyboard focus is to be shown. The paint handler doesn't call QToolButton's, so
 * only the base class's behaviour is kept, not its look.
 */
#include "OSCPaletteButton.h"

#include "model/Localization.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QPainter>

namespace {
constexpr int side = 20;
constexpr qreal cornerRadius = 4.0;
constexpr qreal symbolSize = 10.0;
} // namespace

OSCPaletteButton::OSCPaletteButton(QWidget *parent)
    : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(PlainText::toolTip(L(QStringLiteral("Parcourir l'arbre OSCQuery avec filtre par "
                                                   "mots-clés ou saisir une nouvelle adresse "
                                                   "(Ctrl+K)"),
        QStringLiteral("Browse OSCQuery tree with word filter or enter a new address (Ctrl+K)"))));
    setAccessibleName(L(QStringLiteral("Palette OSCQuery"), QStringLiteral("OSCQuery palette")));
}

QSize OSCPaletteButton::sizeHint() const
{
    return { side, side };
}

void OSCPaletteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The square keeps its size and is centred when the widget is larger: a width of 30 puts its
    // left edge at 5.
    const QRectF body((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::withOpacity(Theme::osc(), 0.14));
    painter.drawPath(KitPaint::roundedRect(body, cornerRadius));
    const qreal box = SymbolIcon::boxFor(symbolSize);
    const QPixmap symbol
        = SymbolIcon::get(QStringLiteral("sparkle.magnifyingglass"), box, Theme::osc());
    // The source rectangle counts the pixmap's own pixels and the target widget units, so a pixmap
    // of higher density still fills the same box.
    painter.drawPixmap(QRectF(body.center().x() - box / 2, body.center().y() - box / 2, box, box),
        symbol, QRectF(symbol.rect()));
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, body, cornerRadius);
}
