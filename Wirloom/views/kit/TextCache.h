#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Single-line texts measured and drawn once, then reused. Shaping a text (finding its glyphs and
// their places) costs tens of microseconds, and the interface shows the same short texts again
// and again: every row of the routes table has its "0" and "1" badges, its type, curve and rate,
// and a scroll paints rows it painted a moment ago. Widths and cut texts are kept by font and
// text, pictures also by colour and by where the line starts within a pixel; each kind is kept
// in a bounded cache. Only the interface's thread keeps anything.
namespace TextCache {
// The text's advance in `font`, as QFontMetricsF::horizontalAdvance gives it.
qreal advance(const QFont &font, const QString &text);

// `text` as it fits in `width` pixels: itself when it fits, else cut with "…" by `mode`.
QString elided(const QFont &font, const QString &text, Qt::TextElideMode mode, qreal width);

// Draws `text` as QPainter::drawText(rect, flags, text) would, in the painter's font and pen
// colour, to the pixel: through a picture of the line where it can (one line that fits its
// rectangle, on a raster painter only moved, not scaled), the picture kept from the line's second
// drawing on; else through drawText itself.
void draw(QPainter &painter, const QRectF &rect, int flags, const QString &text);
} // namespace TextCache
