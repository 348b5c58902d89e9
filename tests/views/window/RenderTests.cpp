// The window drawn offscreen, written as PNGs beside the build for people to look at, and checked
// by pixel probes: the editor in both languages and the energy-saver stage with its paused colours.
#include "WindowTestSupport.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/window/EnergySaverStageView.h"
#include "views/window/StagePill.h"
#include "widgets/KitTestSupport.h"

#include <QFontDatabase>
#include <QMenuBar>

namespace {
struct RenderFixture : WindowFixture {
    RenderFixture()
    {
        ConnectionDocument document = documentWithRoutes(5, "Velisse — Acte II");
        document.routes[3].isEnabled = false;
        document.routes[4].isEnabled = false;
        document.oscInputPort = 8020;
        for (const char *name : { "Nuit", "Aube", "Orage & Pluie" }) {
            ConnectionSnapshot preset;
            preset.name = QString::fromUtf8(name);
            document.snapshots.append(preset);
        }
        document.inputConfig.enableLeapMotion = false;
        document.inputConfig.enableMediaPipe = false;
        QList<ConfigurationSlot> setlist;
        for (const char *title : { "Ouverture", "Velisse — Acte II", "Final" }) {
            ConfigurationSlot slot;
            slot.title = QString::fromUtf8(title);
            slot.document = document;
            slot.document.name = slot.title;
            setlist.append(slot);
        }
        controller().setSetlist(setlist);
        controller().setActiveSlotID(setlist.at(1).id);
    }
    QImage renderWindow(const QString &file)
    {
        settle();
        const QImage image = KitTest::render(*window, Theme::background());
        EXPECT_TRUE(image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/") + file))
            << file.toStdString();
        return image;
    }
    EnergySaverStageView &stage()
    {
        controller().setEnergySaverMode(true);
        window->resize(680, 196);
        settle();
        return *content().stage();
    }
    // Where a widget of the window lies in the window's image.
    QRect areaOf(const QWidget &widget) const
    {
        return QRect(widget.mapTo(window.get(), QPoint(0, 0)), widget.size());
    }
};
} // namespace

TEST_F(RenderFixture, EditorInBothLanguages)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    openWindow();
    const QImage english = renderWindow("window-en.png");
    EXPECT_EQ(english.size(), QSize(1380, 820));
    EXPECT_EQ(english.pixelColor(1379, 819), Theme::panel()) << "the status bar's corner";
    Localization::setCurrent(AppLanguage::fr);
    model->setLanguage(AppLanguage::fr);
    renderWindow("window-fr.png");
    EXPECT_EQ(window->menuBar()->actions().at(1)->text(), "Fichier");
    EnergySaverStageView &french = stage();
    renderWindow("window-eco-fr.png");
    EXPECT_EQ(french.moduleChips().at(5)->labelText(), "Manettes");
    model->setLanguage(AppLanguage::en);
}

TEST_F(RenderFixture, StageWhileRouting)
{
    openWindow();
    EnergySaverStageView &view = stage();
    const QImage image = renderWindow("window-eco.png");
    const EnergySaverStageState &state = view.state();
    EXPECT_EQ(state.portAndCountText(), "UDP :8020 · 3/5 routes");
    ASSERT_EQ(view.configurationButtons().size(), 3);
    ASSERT_EQ(view.presetButtons().size(), 3);
    EXPECT_EQ(view.presetButtons().at(2)->labelText(), "Orage & Pluie");

    // The active configuration is filled with the accent, the active preset with the OSC colour.
    const QRect active = areaOf(*view.configurationButtons().at(1));
    EXPECT_GT(KitTest::countNear(image, active, Theme::accent(), 6), active.width() * 4);
    const QRect preset = areaOf(*view.presetButtons().at(0));
    EXPECT_GT(KitTest::countNear(image, preset, Theme::osc(), 6), preset.width() * 4);
    const QRect exit = areaOf(view.exitButton());
    EXPECT_GT(KitTest::countNear(image, exit, Theme::accent(), 6), exit.width() * 6);
    // Text-coloured pixels inside the document name: real glyphs were drawn.
    EXPECT_GT(KitTest::countNear(image, areaOf(view.documentNameLabel()), Theme::text(), 30), 20);
}

TEST_F(RenderFixture, StageWhilePaused)
{
    openWindow();
    model->toggleRouting();
    EnergySaverStageView &view = stage();
    const QImage image = renderWindow("window-eco-paused.png");
    const QRect routing = areaOf(view.routingButton());
    EXPECT_GT(KitTest::countNear(image, routing, Theme::warning(), 30), 10)
        << "the routing button in the warning colour";
    EXPECT_EQ(KitTest::countNear(image, routing, Theme::alive(), 30), 0);
    EXPECT_EQ(view.routingButton().labelText(), "Paused");
    // The badge: its dot turns to warning, its title stays alive.
    const QRect badge = areaOf(*view.findChildren<StagePill *>().first());
    EXPECT_GT(KitTest::countNear(
                  image, badge.adjusted(0, 0, -badge.width() + 20, 0), Theme::warning(), 30),
        10);
    EXPECT_GT(KitTest::countNear(image, badge, Theme::alive(), 40), 20);
    // The OSC chip shows off: no fill in its tint, its power symbol faint.
    const QRect osc = areaOf(*view.moduleChips().at(1));
    EXPECT_EQ(
        KitTest::countNear(image, osc, KitTest::over(Theme::background(), Theme::osc(), 0.14), 2),
        0);
    EXPECT_GT(KitTest::countNear(image, osc, Theme::textFaint(), 30), 5);
}

// A long document name is cut while the port text and both buttons keep their whole width.
TEST_F(RenderFixture, LongNamesAreCutNotTheButtons)
{
    ConnectionDocument document = controller().document();
    document.name = QString(200, QChar(u'W'));
    controller().setDocument(document);
    openWindow();
    EnergySaverStageView &view = stage();
    EXPECT_EQ(view.routingButton().width(), view.routingButton().sizeHint().width());
    EXPECT_EQ(view.exitButton().width(), view.exitButton().sizeHint().width());
    EXPECT_LE(areaOf(view.exitButton()).right(), 680 - 14);
    EXPECT_LT(view.documentNameLabel().width(), view.documentNameLabel().sizeHint().width());
}
