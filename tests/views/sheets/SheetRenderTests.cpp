/*
 * Renders the sheets offscreen or on screen through one path: build the widget, show it, grab it
 * to an image, save that as a PNG, then count pixels near the theme's colours. The first test
 * takes the views made by name for snapshots, with their fixed sizes; the second builds the
 * dialogs directly on a model holding one target and one route. Both run in French and English,
 * and skip without DejaVu Sans.
 */
#include "SheetFixture.h"
#include "views/kit/Theme.h"
#include "views/sheets/AddPresetSheet.h"
#include "views/sheets/AddRouteSheet.h"
#include "views/sheets/AddTargetSheet.h"
#include "views/sheets/ExportSheet.h"
#include "views/sheets/ReassignDeviceSheet.h"
#include "views/sheets/SheetSnapshotViews.h"
#include "widgets/KitTestSupport.h"

#include <QFontDatabase>
#include <QLabel>

// The sheets drawn as the snapshot renders them, in both languages, saved as sheet-*.png in the
// build folder and probed for their panel, header bars and titles.

namespace {
struct RenderCase {
    const char *view;
    QSize size; // a zero height: the sheet's own
};
const RenderCase snapshotViews[] = {
    { "help", { 760, 520 } },
    { "settings", { 480, 470 } },
    { "preferences", { 480, 470 } },
    { "shortcuts", { 860, 0 } },
    { "osc", { 760, 0 } },
};

// The pixel counts and sizes below depend on the font that draws the text, so both tests skip when
// this family is missing.
bool hasDejaVu()
{
    return QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"));
}

QImage saved(QWidget &view, const QString &name)
{
    // Showing the view and running the pending events lets its layout settle before the grab.
    view.show();
    QCoreApplication::processEvents();
    // One fixed 32-bit format without alpha, so the probes compare plain RGB whatever format the
    // grab came in.
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/sheet-%1.png").arg(name));
    return image;
}

// Pixels of the title's box that are clearly not the background behind it.
int textPixels(const QImage &image, QWidget &view, const QColor &background)
{
    auto *title = view.findChild<QLabel *>(QStringLiteral("title"));
    // With no title the count is 0, which fails the callers' "more than 50" check without
    // dereferencing null.
    if (!title)
        return 0;
    // The label's own position is relative to its parent; the image starts at the view's corner,
    // so the box is mapped to the view.
    const QRect box(title->mapTo(&view, QPoint(0, 0)), title->size());
    return box.width() * box.height() - KitTest::countNear(image, box, background, 40);
}
} // namespace

TEST_F(SheetFixture, SnapshotViewsDrawTheirPanelHeaderAndTitle)
{
    if (!hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    for (const char *language : { "fr", "en" }) {
        Localization::setCurrent(QString(language) == "fr" ? AppLanguage::fr : AppLanguage::en);
        for (const RenderCase &row : snapshotViews) {
            SCOPED_TRACE(std::string(row.view) + " " + language);
            std::unique_ptr<QWidget> view(SheetSnapshotViews::make(row.view, *model));
            ASSERT_TRUE(view);
            const QImage image = saved(*view, QStringLiteral("%1-%2").arg(row.view, language));
            EXPECT_EQ(image.width(), row.size.width());
            if (row.size.height() > 0) {
                EXPECT_EQ(image.height(), row.size.height());
            }
            const bool help = QString(row.view) == "help";
            // The help sheet's corners are its header and footer bars.
            const QRect corner(image.width() - 6, image.height() - 6, 4, 4);
            // The probe is 4 by 4, so 16 means that every pixel matches. It starts 6 pixels in
            // from the right and bottom edges and stops 2 short of them, clear of the outermost
            // pixels.
            EXPECT_EQ(
                KitTest::countNear(image, corner, help ? Theme::header() : Theme::panel(), 3), 16);
            if (help) {
                // The square holds 144 pixels; more than 100 must have the header colour.
                EXPECT_GT(KitTest::countNear(image, QRect(2, 2, 12, 12), Theme::header(), 3), 100);
                EXPECT_GT(textPixels(image, *view, Theme::header()), 50);
            } else {
                EXPECT_GT(textPixels(image, *view, Theme::panel()), 50);
            }
        }
    }
    // An unknown name gives a null pointer, not an empty widget.
    EXPECT_FALSE(SheetSnapshotViews::make("unknown", *model));
}

TEST_F(SheetFixture, DialogsRenderInBothLanguages)
{
    if (!hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    show(documentWith({ namedTarget(1, "Kinevo") },
        { makeRoute(ConnectionSource::make(SourceKind::midiCC, "nano", 1, 7, "/x"), {}) }));
    const auto nothing = [] {};
    for (const char *language : { "fr", "en" }) {
        Localization::setCurrent(QString(language) == "fr" ? AppLanguage::fr : AppLanguage::en);
        const std::pair<QString, std::function<QWidget *()>> dialogs[] = {
            { "add-route", [&] { return new AddRouteSheet(*model, nothing); } },
            { "add-target", [&] { return new AddTargetSheet(*model, nothing); } },
            { "add-preset", [&] { return new AddPresetSheet(*model, nothing); } },
            { "reassign", [&] { return new ReassignDeviceSheet(*model, nothing); } },
            { "export", [&] { return new ExportSheet(*model, nothing); } },
        };
        for (const auto &[name, make] : dialogs) {
            SCOPED_TRACE(name.toStdString() + " " + language);
            std::unique_ptr<QWidget> view(make());
            // These dialogs have no size in a table, so each takes the one its content asks for.
            view->adjustSize();
            const QImage image = saved(*view, name + '-' + language);
            EXPECT_EQ(
                KitTest::countNear(image, QRect(1, image.height() - 5, 4, 4), Theme::panel(), 3),
                16);
            EXPECT_GT(textPixels(image, *view, Theme::panel()), 50);
        }
    }
}
