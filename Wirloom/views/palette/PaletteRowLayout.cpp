/*
 * Computes the rectangles of a row's parts and finds the part at a point. The left side is placed
 * from the left edge and the right side from the right edge, and the address takes what remains
 * between them. Optional parts that are absent keep empty rectangles, which the painting code
 * tests for.
 */
#include "PaletteRowLayout.h"

#include "model/Format.h"
#include "views/kit/KitFont.h"
#include "views/kit/SymbolIcon.h"

#include <QFontMetricsF>

namespace {
constexpr qreal badgeHeight = 17;
constexpr qreal kindBadgeWidth = 44;
constexpr qreal fanOutBadgeWidth = 40;
constexpr qreal badgeSpacing = 3;
constexpr qreal textLineSpacing = 1;
constexpr qreal minimumGap = 8;
constexpr qreal serverPadding[] = { 7, 2 };

// Centres a box vertically: a badge 17 high in a row from 100 to 132 has its middle at 116 and its
// top at 107.5.
QRectF centredBox(qreal left, qreal width, qreal height, const QRectF &row)
{
    return { left, row.center().y() - height / 2, width, height };
}
} // namespace

const PaletteRowLayout::Fonts &PaletteRowLayout::Fonts::shared()
{
    // Built on the first call, when the application's font system is up. The values follow the
    // order of the fields in Fonts; swapping two still compiles but gives the texts the wrong
    // fonts.
    static const Fonts fonts {
        KitFont::make(12.5, QFont::Normal, true),
        KitFont::make(12.5, QFont::DemiBold, true),
        KitFont::make(10.5),
        KitFont::make(10.5),
        KitFont::make(10, QFont::Medium),
        KitFont::make(9.5, QFont::Bold),
        KitFont::make(9, QFont::Bold),
    };
    return fonts;
}

qreal PaletteRowLayout::heightOf(const OSCQueryParameter &parameter)
{
    // The same test decides between one and two lines in the layout below, so the two must change
    // together.
    return parameter.description.isEmpty() ? plainHeight : describedHeight;
}

QString PaletteRowLayout::rangeText(const OSCQueryParameter &parameter)
{
    // Tests whether the bounds are present, not their values: a bound of 0 counts.
    if (!parameter.min || !parameter.max)
        return {};
    return Format::number(*parameter.min) + QStringLiteral(" … ") + Format::number(*parameter.max);
}

PaletteRowLayout PaletteRowLayout::of(
    const QRectF &row, const PaletteModel::Row &content, bool bound)
{
    const Fonts &fonts = Fonts::shared();
    PaletteRowLayout layout;
    layout.fill = row.adjusted(fillInset, 0, -fillInset, 0);
    const QRectF inner = row.adjusted(padding, 0, -padding, 0);

    const qreal checkboxSide = SymbolIcon::boxFor(13);
    layout.checkbox = centredBox(inner.left(), checkboxSide, checkboxSide, row);
    layout.kindBadge
        = centredBox(layout.checkbox.right() + spacing, kindBadgeWidth, badgeHeight, row);
    layout.fanOutBadge
        = centredBox(layout.kindBadge.right() + badgeSpacing, fanOutBadgeWidth, badgeHeight, row);

    // From the right end inwards: the server's name, the range, the bound mark.
    const QFontMetricsF serverMetrics(fonts.server);
    const qreal serverWidth
        = serverMetrics.horizontalAdvance(content.server.name) + 2 * serverPadding[0];
    layout.server = centredBox(inner.right() - serverWidth, serverWidth,
        serverMetrics.height() + 2 * serverPadding[1], row);
    // The left edge of what has been placed so far. Absent parts do not move it, so they leave no
    // hole.
    qreal right = layout.server.left();
    const QString range = rangeText(content.parameter);
    if (!range.isEmpty()) {
        const QFontMetricsF metrics(fonts.range);
        const qreal width = metrics.horizontalAdvance(range);
        layout.range = centredBox(right - spacing - width, width, metrics.height(), row);
        right = layout.range.left();
    }
    if (bound) {
        const qreal side = SymbolIcon::boxFor(10);
        layout.checkmark = centredBox(right - spacing - side, side, side, row);
        right = layout.checkmark.left();
    }

    const qreal textLeft = layout.fanOutBadge.right() + spacing;
    // Keeps 10 + 8 + 10 = 28 units clear of the right-hand parts. With right at 400 and textLeft
    // at 135 the text gets 237; a row too narrow gets 0, never a negative width.
    const qreal textWidth = std::max(0.0, right - spacing - minimumGap - spacing - textLeft);
    const qreal addressHeight = QFontMetricsF(fonts.addressLeaf).height();
    if (content.parameter.description.isEmpty()) {
        layout.address = centredBox(textLeft, textWidth, addressHeight, row);
        return layout;
    }
    const qreal descriptionHeight = QFontMetricsF(fonts.description).height();
    // Centres both lines as one block: heights of 16 and 13 with 1 between make 30, which starts 6
    // below the top of a row 42 high.
    const qreal top = row.center().y() - (addressHeight + textLineSpacing + descriptionHeight) / 2;
    layout.address = QRectF(textLeft, top, textWidth, addressHeight);
    layout.description
        = QRectF(textLeft, layout.address.bottom() + textLineSpacing, textWidth, descriptionHeight);
    return layout;
}

PaletteRowLayout::Part PaletteRowLayout::partAt(const QPointF &position) const
{
    // A little slack around the small targets; the rest of the row is the row.
    const auto hits
        = [&](const QRectF &part) { return part.adjusted(-2, -2, 2, 2).contains(position); };
    if (hits(checkbox))
        return Part::checkbox;
    // The badges stand 3 apart and each grows by 2, so their targets overlap by 1; the kind badge
    // is tested first and wins there.
    if (hits(kindBadge))
        return Part::kindBadge;
    if (hits(fanOutBadge))
        return Part::fanOutBadge;
    return Part::row;
}
