/*
 * Turns a symbol name into a tinted square pixmap. A request is first looked up in the shared
 * pixmap cache; on a miss, a black shape is drawn on a transparent image, from the SVG the name
 * maps to or as a placeholder, then recoloured and cached. Parsed SVG renderers are kept
 * separately for the life of the program, so another size or colour of the same symbol needs no
 * new parsing. Drawing must come before tinting, because the tint only colours what is already
 * opaque.
 */
#include "SymbolIcon.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtMath>
#include <cmath>
#include <memory>

// Resources in a static library must be registered by name; outside any namespace.
static void registerSymbolResources()
{
    Q_INIT_RESOURCE(symbols);
}

namespace {
// How a symbol is drawn from its Tabler Icons file: as is, or cut out of a filled disc (the
// ".circle.fill" symbols that Tabler has no filled form of).
enum class Style { outline, filled, circled };

// The name is what callers ask for. The file is a base name without folder or extension; the style
// picks the folder and the way of drawing.
struct SymbolFile {
    const char *name;
    Style style;
    const char *file;
};

// The platform symbol names the interface uses, each with the Tabler icon closest to it.
constexpr SymbolFile symbolFiles[] = {
    { "play.fill", Style::filled, "player-play" },
    { "pause.fill", Style::filled, "player-pause" },
    { "play.circle", Style::outline, "circle-play" },
    { "sparkles.tv", Style::outline, "device-tv" },
    { "power.circle", Style::outline, "power" },
    { "power.circle.fill", Style::circled, "power" },
    { "metronome.fill", Style::outline, "metronome" },
    { "leaf.fill", Style::filled, "leaf" },
    { "hand.raised.fill", Style::outline, "hand-stop" },
    { "gamecontroller.fill", Style::filled, "device-gamepad-2" },
    { "gamecontroller", Style::outline, "device-gamepad-2" },
    { "figure.arms.open", Style::filled, "man" },
    { "waveform.badge.mic", Style::filled, "microphone" },
    { "network", Style::outline, "network" },
    { "pianokeys", Style::outline, "piano" },
    { "xbox.logo", Style::outline, "brand-xbox" },
    { "arrow.counterclockwise", Style::outline, "rotate" },
    { "arrow.clockwise", Style::outline, "rotate-clockwise" },
    { "gobackward", Style::outline, "rotate" },
    { "arrow.left.circle.fill", Style::filled, "circle-arrow-left" },
    { "arrow.right.doc.on.clipboard", Style::outline, "clipboard-copy" },
    { "arrow.triangle.turn.up.right.diamond", Style::filled, "direction-sign" },
    { "bolt.horizontal.circle", Style::outline, "bolt" },
    { "bolt.horizontal.circle.fill", Style::circled, "bolt" },
    { "checkmark", Style::outline, "check" },
    { "checkmark.circle.fill", Style::filled, "circle-check" },
    { "checkmark.square.fill", Style::filled, "square-check" },
    { "checkmark.seal.fill", Style::filled, "rosette-discount-check" },
    { "square", Style::outline, "square" },
    { "circle", Style::outline, "circle" },
    { "largecircle.fill.circle", Style::filled, "circle-dot" },
    { "chevron.down", Style::outline, "chevron-down" },
    { "chevron.right", Style::outline, "chevron-right" },
    { "chevron.up.chevron.down", Style::outline, "selector" },
    { "plus", Style::outline, "plus" },
    { "number", Style::outline, "hash" },
    { "minus", Style::outline, "minus" },
    { "plus.circle", Style::outline, "circle-plus" },
    { "plus.square.on.square", Style::outline, "copy-plus" },
    { "questionmark.circle", Style::outline, "help-circle" },
    { "info.circle", Style::outline, "info-circle" },
    { "slider.horizontal.3", Style::outline, "adjustments-horizontal" },
    { "slider.horizontal.below.rectangle", Style::outline, "adjustments-alt" },
    { "slider.horizontal.below.square.and.square.filled", Style::outline, "layout-bottombar" },
    { "slider.vertical.3", Style::outline, "adjustments" },
    { "sparkle.magnifyingglass", Style::outline, "zoom-scan" },
    { "magnifyingglass", Style::outline, "search" },
    { "speaker.slash", Style::outline, "volume-off" },
    { "xmark", Style::outline, "x" },
    { "xmark.circle.fill", Style::filled, "circle-x" },
    { "antenna.radiowaves.left.and.right", Style::outline, "broadcast" },
    { "arrow.down.doc", Style::outline, "file-download" },
    { "arrow.down.doc.fill", Style::filled, "file-download" },
    { "arrow.down.circle", Style::outline, "circle-arrow-down" },
    { "arrow.down.circle.fill", Style::filled, "circle-arrow-down" },
    { "arrow.left.arrow.right", Style::outline, "arrows-left-right" },
    { "arrow.triangle.branch", Style::outline, "git-branch" },
    { "arrow.up.left.and.arrow.down.right", Style::outline, "arrows-diagonal" },
    { "arrow.uturn.backward", Style::outline, "arrow-back-up" },
    { "arrow.uturn.forward", Style::outline, "arrow-forward-up" },
    { "brain.head.profile", Style::outline, "brain" },
    { "camera.aperture", Style::outline, "aperture" },
    { "cube.transparent.fill", Style::outline, "cube" },
    { "hand.point.up.braille.fill", Style::outline, "hand-finger" },
    { "hand.tap.fill", Style::outline, "hand-click" },
    { "point.3.connected.trianglepath.dotted", Style::outline, "affiliate" },
    { "rectangle.stack", Style::outline, "stack-2" },
    { "rectangle.stack.fill", Style::filled, "stack-2" },
    { "sidebar.left", Style::outline, "layout-sidebar" },
    { "sidebar.right", Style::outline, "layout-sidebar-right" },
    { "square.and.arrow.up", Style::outline, "upload" },
    { "square.and.arrow.down", Style::outline, "download" },
    { "terminal", Style::outline, "terminal" },
    { "terminal.fill", Style::filled, "terminal-2" },
    { "waveform", Style::outline, "waveform" },
    { "waveform.path", Style::outline, "wave-sine" },
    { "waveform.badge.magnifyingglass", Style::outline, "ear" },
    { "book.closed", Style::outline, "book" },
    { "doc.on.doc", Style::outline, "copy" },
    { "exclamationmark.triangle.fill", Style::filled, "alert-triangle" },
    { "tag.fill", Style::filled, "tag" },
    { "command", Style::outline, "command" },
    { "scope", Style::outline, "focus-2" },
    { "trash", Style::outline, "trash" },
    { "folder", Style::outline, "folder" },
};

// Scans the table in order, so the first of two equal names would win. The result points into the
// constant table and stays valid; rendererFor uses that address as its key.
const SymbolFile *findSymbol(const QString &name)
{
    for (const SymbolFile &symbol : symbolFiles) {
        if (name == QLatin1String(symbol.name))
            return &symbol;
    }
    return nullptr;
}

QString resourcePath(const SymbolFile &symbol)
{
    // Circled symbols also come from the outline folder, since their disc is painted in code. So
    // "power.circle.fill" reads :/symbols/outline/power.svg, while "terminal.fill" reads
    // :/symbols/filled/terminal-2.svg.
    const char *folder = symbol.style == Style::filled ? "filled" : "outline";
    return QStringLiteral(":/symbols/%1/%2.svg")
        .arg(QLatin1String(folder), QLatin1String(symbol.file));
}

// Tabler's 2-unit strokes look thin beside semibold text at interface sizes.
QByteArray svgData(const SymbolFile &symbol)
{
    QFile file(resourcePath(symbol));
    // Empty data leaves the renderer with nothing to draw. A known name whose file cannot be
    // opened therefore does not get the placeholder that an unknown name gets.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // Matches this exact text only; a stroke width written in another way keeps its value.
    data.replace("stroke-width=\"2\"", "stroke-width=\"2.3\"");
    return data;
}

QSvgRenderer &rendererFor(const SymbolFile &symbol)
{
    // The static initialiser registers the resources once, before the first file is opened below.
    static const bool registered = (registerSymbolResources(), true);
    Q_UNUSED(registered);
    static QHash<const SymbolFile *, std::shared_ptr<QSvgRenderer>> renderers;
    // Indexing adds an empty pointer for a symbol seen for the first time, which the next step
    // fills. The key is the entry's address, so callers must pass the table's own entry: a copy
    // would get a renderer of its own.
    std::shared_ptr<QSvgRenderer> &renderer = renderers[&symbol];
    if (!renderer)
        renderer = std::make_shared<QSvgRenderer>(svgData(symbol));
    return *renderer;
}

// The icons are drawn black and then tinted: whatever colours a file holds, the symbol takes
// exactly the colour asked for.
void tint(QImage &image, const QColor &colour)
{
    QPainter painter(&image);
    // SourceIn replaces the colour but multiplies the new alpha by the alpha already there. Smooth
    // edges survive: a half-covered edge pixel tinted with a half-opaque colour ends up a quarter
    // opaque.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
}

QImage transparentImage(qreal size, qreal pixelRatio)
{
    // The side is in device pixels, rounded up so the drawing is not cut: size 13 at ratio 1.5
    // gives 19.5, hence 20. The lower bound of 1 keeps the image valid for a zero or negative
    // size.
    const int side = qMax(1, qCeil(size * pixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before any painter opens, the drawing functions can work in logical
    // units.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds uninitialised pixels, and tint would colour any leftover alpha.
    image.fill(Qt::transparent);
    return image;
}

void drawFile(QImage &image, const SymbolFile &symbol, qreal size)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (symbol.style != Style::circled) {
        rendererFor(symbol).render(&painter, QRectF(0, 0, size, size));
        return;
    }
    // Tabler draws within 20 of its 24 units; the disc takes that place and the glyph is cut out
    // of its middle.
    const qreal inset = size / 12.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // At size 24 the inset is 2, so the disc is 20 wide and spans 2 to 22.
    painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    // From here on drawing erases: the glyph's alpha is taken out of the disc and its colour does
    // not matter. The disc must already be there.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // At size 24 the glyph's box is 14.88 wide and starts at 4.56, which leaves a solid rim of the
    // disc around it.
    const qreal glyph = size * 0.62;
    const qreal offset = (size - glyph) / 2.0;
    rendererFor(symbol).render(&painter, QRectF(offset, offset, glyph, glyph));
}

// Unknown names still show something of the right size and colour: a plain rounded square.
void drawFallback(QImage &image, qreal size)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke never gets thinner than one logical pixel. Adding half of it to the inset keeps
    // its outer edge a sixth of the size from the border: at size 24 the stroke is 2, the inset 5
    // and the outer edge at 4.
    const qreal stroke = qMax(1.0, size / 12.0);
    const qreal inset = size / 6.0 + stroke / 2.0;
    painter.setPen(QPen(Qt::black, stroke));
    painter.drawRoundedRect(
        QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size / 6.0, size / 6.0);
    // Without clearing the pen, the dot would grow by half a stroke all round. The last two
    // arguments below are radii, so the dot is two strokes wide.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), stroke, stroke);
}

// Holds everything that changes the pixels, as the cache is shared by the whole application. The
// colour is written as eight hex digits including alpha, so two opacities of one colour stay
// apart.
QString cacheKey(const QString &name, qreal size, const QColor &colour, qreal pixelRatio)
{
    return QStringLiteral("wirloom-symbol/%1/%2/%3/%4")
        .arg(name)
        .arg(size)
        .arg(colour.rgba(), 8, 16, QLatin1Char('0'))
        .arg(pixelRatio);
}
} // namespace

namespace SymbolIcon {
// Rounding keeps the box a whole number of logical pixels: 11 gives 13.2 and 10.5 gives 12.6, and
// both become 13.
qreal boxFor(qreal pointSize)
{
    // The icons draw within 20 of their 24 units.
    return std::round(pointSize * 1.2);
}

QPixmap get(const QString &name, qreal size, const QColor &colour)
{
    const qreal pixelRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = cacheKey(name, size, colour, pixelRatio);
    QPixmap pixmap;
    // The cache may drop pixmaps when it is full; a dropped one is simply drawn again here.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = transparentImage(size, pixelRatio);
    if (const SymbolFile *symbol = findSymbol(name))
        drawFile(image, *symbol, size);
    else
        drawFallback(image, size);
    // Both ways of drawing leave black shapes, so this one step colours symbols and placeholders
    // alike.
    tint(image, colour);
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Tells only that the name is in the table, not that its file can be read.
bool isKnown(const QString &name)
{
    return findSymbol(name) != nullptr;
}

// Names come in table order, not sorted.
QStringList knownNames()
{
    QStringList names;
    for (const SymbolFile &symbol : symbolFiles)
        names.append(QLatin1String(symbol.name));
    return names;
}
} // namespace SymbolIcon
