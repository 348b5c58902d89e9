/*
 * Draws the gallery page off screen, saves the picture as kit-gallery.png in the build directory,
 * and checks its size, two of its corners and the text of the registered controls.
 */
#include "KitGallery.h"
#include "widgets/KitTestSupport.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

TEST(KitGallery, RendersEveryControlWithRealText)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "install fonts-dejavu-core: without it every glyph is an empty box";
    ApplicationLook::apply(*qApp);
    KitGallery gallery;
    const QSize size(1180, 560);
    const QImage image = gallery.render(size);
    const QString path = QStringLiteral(WIRLOOM_BINARY_DIR "/kit-gallery.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.pixelColor(0, 0), Theme::background());
    EXPECT_EQ(image.pixelColor(size.width() - 1, size.height() - 1), Theme::background());
    for (const KitGallery::Label &label : gallery.labels()) {
        // Read after render(), which has given the widgets their places. The image has one pixel
        // per point, so page coordinates serve as pixel coordinates.
        const QRect area(label.widget->mapTo(&gallery, QPoint(0, 0)), label.widget->size());
        EXPECT_TRUE(image.rect().contains(area)) << label.widget->metaObject()->className();
        // Smoothed glyph edges blend into the background, so only pixels close to the text colour
        // count.
        EXPECT_GT(KitTest::countNear(image, area, label.colour, 12), 8)
            << label.widget->metaObject()->className() << " at " << area.x() << "," << area.y();
    }
}
