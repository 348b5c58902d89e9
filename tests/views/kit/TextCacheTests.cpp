/*
 * Holds a text cache to what Qt itself gives: the pixels of QPainter::drawText, and the widths and
 * shortened texts of QFontMetricsF. The drawing tests paint a text on equal pixmaps, directly and
 * through the cache, and compare the images. They repeat the cached drawing because the cache may
 * take another path once it has seen a text. What it keeps outlives each painter and pixmap, so a
 * picture reused for the wrong colour or position would show up as a difference in a later case.
 */
#include "views/kit/KitFont.h"
#include "views/kit/TextCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace {
// What a widget's painter would draw: a pixmap of the interface's pixel density, on the dark
// lane colour, through `paint`.
QImage drawn(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(160, 40);
    pixmap.fill(QColor(0x18, 0x1b, 0x21));
    QPainter painter(&pixmap);
    paint(painter);
    // Painting has to be finished before the pixmap is read back as an image.
    painter.end();
    return pixmap.toImage();
}

// Pixels that differ by more than one level in a channel (a glyph blended through a picture may
// round the other way), and by how much at most.
std::string differences(const QImage &actual, const QImage &expected)
{
    // The loops run over the expected image's size, so the actual one must be at least as large.
    // Both come from drawn(), which gives them the same size.
    int count = 0;
    int most = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // The channel that is furthest off decides: (100, 50, 20) against (101, 50, 23) gives
            // 3 and counts, while against (101, 51, 20) it gives 1 and is let through. Alpha is
            // not compared.
            const int by = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                qAbs(qBlue(a) - qBlue(b)));
            if (by > 1) {
                // The count is tested before it goes up, so the position is stored for the first
                // differing pixel and not overwritten by later ones.
                if (count++ == 0)
                    first = { x, y };
                most = qMax(most, by);
            }
        }
    }
    // A text rather than a bool, so that a failed comparison prints how many pixels differ, by how
    // much and where.
    if (count == 0)
        return "none";
    return std::to_string(count) + " pixels, by up to " + std::to_string(most) + ", first at "
        + std::to_string(first.x()) + "," + std::to_string(first.y());
}

// One way of placing a text, with the rectangle and flags exactly as drawText takes them. The name
// appears in the failure trace.
struct Placement {
    const char *name;
    QRectF rect;
    int flags;
};

// The fractional edges put glyphs between pixels, where a picture kept for one position would not
// suit another. The two narrow entries share a rectangle and differ only in clipping, so the cache
// must tell their flags apart.
const Placement placements[] = {
    { "left, centred vertically", QRectF(3, 2, 150, 30), Qt::AlignLeft | Qt::AlignVCenter },
    { "centred on a fractional rectangle", QRectF(10.3, 4.6, 61.7, 17.2), Qt::AlignCenter },
    { "right, at the top", QRectF(0.5, 0.25, 120.4, 30), Qt::AlignRight | Qt::AlignTop },
    { "left, at the bottom", QRectF(7.75, 1, 140, 33.5), Qt::AlignLeft | Qt::AlignBottom },
    { "cut by a narrow rectangle", QRectF(20.4, 8.1, 23.3, 9.6), Qt::AlignCenter },
    { "narrow, not clipped", QRectF(20.4, 8.1, 23.3, 9.6), Qt::AlignCenter | Qt::TextDontClip },
    { "on two lines (drawn as it comes)", QRectF(2, 2, 150, 36), Qt::AlignLeft | Qt::AlignTop },
};

// Besides plain text these hold characters outside ASCII and a line break. The measuring test uses
// them too.
const QString texts[] = {
    QStringLiteral("60 Hz"),
    QStringLiteral("/setCurrentToolSize"),
    QStringLiteral("1 ➛ Kinevo"),
    QStringLiteral("Réglages · œuvre"),
    QStringLiteral("line one\nline two"),
};

const QFont fonts[] = {
    KitFont::make(9.5, QFont::Bold, true),
    KitFont::make(11, QFont::DemiBold),
    KitFont::make(10, QFont::Normal),
};
} // namespace

// Each text is drawn three times through the cache (as it comes, into a new picture, from the
// kept picture): each gives the very pixels drawText gives, wherever the rectangle falls between
// pixels.
TEST(TextCache, DrawsThePixelsDrawTextDraws)
{
    // Seven placements, five texts and three fonts make 105 combinations, each drawn three times
    // through the cache.
    for (const Placement &placement : placements) {
        for (const QString &text : texts) {
            for (const QFont &font : fonts) {
                SCOPED_TRACE(std::string(placement.name) + " / " + text.toStdString() + " / "
                    + font.key().toStdString());
                const auto setUp = [&](QPainter &painter) {
                    painter.setFont(font);
                    painter.setPen(QColor(0xe6, 0xe8, 0xec));
                };
                // Drawn once for the three rounds, since drawText gives the same pixels each time.
                const QImage expected = drawn([&](QPainter &painter) {
                    setUp(painter);
                    painter.drawText(placement.rect, placement.flags, text);
                });
                // Each round gets a new pixmap and painter, so what carries over from one round to
                // the next is in the cache alone.
                for (int round = 0; round < 3; ++round) {
                    const QImage cached = drawn([&](QPainter &painter) {
                        setUp(painter);
                        TextCache::draw(painter, placement.rect, placement.flags, text);
                    });
                    EXPECT_EQ(differences(cached, expected), "none") << "round " << round;
                }
            }
        }
    }
}

// A colour, a translucent painter or a moved one each make their own pixels, never another's.
TEST(TextCache, ColourOpacityAndOffsetFollowThePainter)
{
    const QFont font = KitFont::make(10, QFont::Medium);
    const QString text = QStringLiteral("toolDamp");
    // The cases share one text, font and rectangle, and pens recur among them. A picture kept for
    // the opaque accent must not serve the half-opaque one, nor one kept for the dim pen the moved
    // or scaled text.
    const struct {
        const char *name;
        std::function<void(QPainter &)> setUp;
    } cases[] = {
        { "accent", [](QPainter &painter) { painter.setPen(QColor(0xf5, 0xa6, 0x23)); } },
        { "dim", [](QPainter &painter) { painter.setPen(QColor(0x8b, 0x90, 0x99)); } },
        { "half opaque",
            [](QPainter &painter) {
                painter.setPen(QColor(0xf5, 0xa6, 0x23));
                painter.setOpacity(0.5);
            } },
        { "translated by a fraction",
            [](QPainter &painter) {
                painter.setPen(QColor(0x8b, 0x90, 0x99));
                // Moves the rectangle's corner from (4.5, 3) to (7.9, 4.7), which changes where
                // the glyphs fall between pixels.
                painter.translate(3.4, 1.7);
            } },
        { "scaled (drawn as it comes)",
            [](QPainter &painter) {
                painter.setPen(QColor(0x8b, 0x90, 0x99));
                // The rectangle grows to 150 by 30 at (6.75, 4.5) and still fits the 160 by 40
                // pixmap.
                painter.scale(1.5, 1.5);
            } },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QRectF rect(4.5, 3, 100, 20);
        // Both ways go through the same font and painter set-up, so the drawing call is the one
        // thing that differs.
        const auto paint = [&](bool cached) {
            return drawn([&](QPainter &painter) {
                painter.setFont(font);
                entry.setUp(painter);
                if (cached)
                    TextCache::draw(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, text);
                else
                    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
            });
        };
        const QImage expected = paint(false);
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(differences(paint(true), expected), "none") << "round " << round;
    }
}

TEST(TextCache, MeasuresAndCutsAsTheFontMetricsDo)
{
    for (const QFont &font : fonts) {
        const QFontMetricsF metrics(font);
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString() + " / " + font.key().toStdString());
            // Asked twice on purpose: a repeated question, which the cache may answer from what it
            // kept, must match the metrics as exactly as the first. No rounding is allowed for.
            EXPECT_EQ(TextCache::advance(font, text), metrics.horizontalAdvance(text));
            EXPECT_EQ(TextCache::advance(font, text), metrics.horizontalAdvance(text));
            // The widths run from 0, where no text fits, to a generous 400. Cutting on the right
            // and on the left at the same width gives different results, so the mode has to count
            // in what is kept, as do the width and the font.
            for (const qreal width : { 0.0, 12.5, 40.0, 90.0, 400.0 }) {
                for (const Qt::TextElideMode mode : { Qt::ElideRight, Qt::ElideLeft }) {
                    EXPECT_EQ(TextCache::elided(font, text, mode, width),
                        metrics.elidedText(text, mode, width))
                        << "width " << width << " mode " << int(mode);
                }
            }
        }
    }
}
