#include "TextCache.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QtMath>

namespace {
// Room around a picture's text for glyphs that reach past their advance or their line.
constexpr int margin = 2;
// Widths and cut texts kept, each costing one: a few screens of every view's texts.
constexpr int keptMeasures = 20000;
// Pictures kept, in kilobytes.
constexpr int keptPictureKilobytes = 8 * 1024;
// Wider texts are drawn each time: few, and each would take much of what is kept.
constexpr qreal widestPicture = 2048;

bool onInterfaceThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// A font compares by what it asks for, which is cheap; its key string is not.
struct Measure {
    QFont font;
    QString text;
    int elideMode = -1;
    qreal width = 0;
    bool operator==(const Measure &) const = default;
};

size_t qHash(const Measure &measure, size_t seed = 0)
{
    return qHashMulti(seed, measure.font, measure.text, measure.elideMode, measure.width);
}

// Where glyphs land depends on where the line starts, fractions of a pixel included: a picture is
// kept for each fraction at which it is drawn, and drawn there, so that it gives the very pixels
// drawText would.
struct PictureKey {
    QFont font;
    QString text;
    QRgb colour = 0;
    // Exact fractions: QPointF compares loosely.
    qreal fractionX = 0;
    qreal fractionY = 0;
    bool operator==(const PictureKey &) const = default;
};

size_t qHash(const PictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.colour, key.fractionX, key.fractionY);
}

struct LineMetrics {
    qreal ascent = 0;
    qreal descent = 0;
};

QCache<Measure, qreal> &advances()
{
    static QCache<Measure, qreal> cache(keptMeasures);
    return cache;
}

QCache<Measure, QString> &cuts()
{
    static QCache<Measure, QString> cache(keptMeasures);
    return cache;
}

LineMetrics lineMetrics(const QFont &font)
{
    static QHash<QFont, LineMetrics> kept;
    if (const auto found = kept.constFind(font); found != kept.constEnd())
        return *found;
    // Few fonts are in use; a program that made many would start again here.
    if (kept.size() > 256)
        kept.clear();
    const QFontMetricsF metrics(font);
    return kept.insert(font, { metrics.ascent(), metrics.descent() }).value();
}

// The texts drawn on transparent pictures, each line `margin` pixels and its fraction from the
// top left corner.
QCache<PictureKey, QPixmap> &pictures()
{
    static QCache<PictureKey, QPixmap> cache(keptPictureKilobytes);
    return cache;
}

// Pictures are drawn at the pixel density of pixmaps, which the text's size in points follows.
int pictureDotsPerInch()
{
    static const int dotsPerInch = QPixmap(1, 1).logicalDpiY();
    return dotsPerInch;
}

bool drawsAsPicture(QPainter &painter, int flags, const QString &text)
{
    constexpr int lineFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs
        | Qt::TextShowMnemonic | Qt::TextJustificationForced | Qt::TextIncludeTrailingSpaces
        | Qt::TextHideMnemonic | Qt::AlignJustify;
    if (flags & lineFlags)
        return false;
    for (const QChar character : text) {
        if (character == u'\n' || character == u'\r' || character == u'\t'
            || character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            return false;
    }
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = painter.device();
    return engine && engine->type() == QPaintEngine::Raster && device
        && device->logicalDpiY() == pictureDotsPerInch() && device->devicePixelRatio() == 1
        && painter.deviceTransform().type() <= QTransform::TxTranslate
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && (painter.layoutDirection() == Qt::LeftToRight
            || (painter.layoutDirection() == Qt::LayoutDirectionAuto && !text.isRightToLeft()))
        && painter.pen().style() != Qt::NoPen && painter.pen().brush().style() == Qt::SolidPattern
        && onInterfaceThread();
}

// Texts drawn once, whose picture was not kept: a live readout shows most values once, and
// keeping a picture of each would push the lasting ones out.
QCache<PictureKey, bool> &drawnOnce()
{
    static QCache<PictureKey, bool> cache(keptMeasures);
    return cache;
}

QPixmap drawPicture(const PictureKey &key, qreal advance, const LineMetrics &line)
{
    const QSize size(
        qCeil(advance) + 2 * margin + 1, qCeil(line.ascent + line.descent) + 2 * margin + 1);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(key.font);
    painter.setPen(QColor::fromRgba(key.colour));
    painter.drawText(
        QRectF(margin + key.fractionX, margin + key.fractionY, size.width(), size.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, key.text);
    return pixmap;
}

// The picture of `key`: the kept one, else drawn now and kept from the text's second drawing on.
// A text goes through a picture even the first time, so that it shows the same pixels each time
// (blending a picture may round a level apart from drawing straight).
QPixmap picture(const PictureKey &key, qreal advance, const LineMetrics &line)
{
    if (const QPixmap *kept = pictures().object(key))
        return *kept;
    const QPixmap drawn = drawPicture(key, advance, line);
    if (!drawnOnce().contains(key)) {
        drawnOnce().insert(key, new bool(true));
        return drawn;
    }
    drawnOnce().remove(key);
    const qsizetype bytes = qsizetype(drawn.width()) * drawn.height() * 4;
    pictures().insert(key, new QPixmap(drawn), qMax<qsizetype>(1, bytes / 1024));
    return drawn;
}
} // namespace

namespace TextCache {
qreal advance(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (!onInterfaceThread())
        return QFontMetricsF(font).horizontalAdvance(text);
    const Measure key { font, text };
    if (const qreal *kept = advances().object(key))
        return *kept;
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    advances().insert(key, new qreal(width));
    return width;
}

QString elided(const QFont &font, const QString &text, Qt::TextElideMode mode, qreal width)
{
    if (advance(font, text) <= width)
        return text;
    if (!onInterfaceThread())
        return QFontMetricsF(font).elidedText(text, mode, width);
    const Measure key { font, text, int(mode), width };
    if (const QString *kept = cuts().object(key))
        return *kept;
    const QString cut = QFontMetricsF(font).elidedText(text, mode, width);
    cuts().insert(key, new QString(cut));
    return cut;
}

void draw(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    if (text.isEmpty())
        return;
    const QFont &font = painter.font();
    const qreal width = drawsAsPicture(painter, flags, text) ? advance(font, text) : 0;
    if (width <= 0 || width > widestPicture) {
        painter.drawText(rect, flags, text);
        return;
    }
    const LineMetrics line = lineMetrics(font);
    // Placed as drawText places one line: its advance and its ascent and descent in the rectangle.
    qreal x = rect.x();
    if (flags & Qt::AlignRight)
        x += rect.width() - width;
    else if (flags & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    qreal top = rect.y();
    const qreal height = line.ascent + line.descent;
    if (flags & Qt::AlignBottom)
        top += rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    // A line that does not fit its rectangle is clipped to it: drawn as it comes, it is rare.
    if (!(flags & Qt::TextDontClip) && !rect.contains(QRectF(x, top, width, height))) {
        painter.drawText(rect, flags, text);
        return;
    }
    // In device pixels, where glyphs are placed; before the device's edge, positions round the
    // other way.
    const QPointF offset(painter.deviceTransform().dx(), painter.deviceTransform().dy());
    const QPointF start = QPointF(x, top) + offset;
    if (start.x() < 0 || start.y() < 0) {
        painter.drawText(rect, flags, text);
        return;
    }
    const QPointF whole(qFloor(start.x()), qFloor(start.y()));
    const PictureKey key { font, text, painter.pen().color().rgba(), start.x() - whole.x(),
        start.y() - whole.y() };
    painter.drawPixmap(whole - offset - QPointF(margin, margin), picture(key, width, line));
}
} // namespace TextCache
