// Every view of the window, walked widget by widget in both languages at the window's minimum
// size and at its opening size: no text wider than its room unless shortened with an ellipsis
// (and then whole in its tooltip), no two sibling widgets over each other. Each view walked is
// also written as a PNG beside the build (layout-*.png) for people to look at.
#include "../window/WindowTestSupport.h"
#include "LayoutWalk.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "views/inputs/InputsConfigSheet.h"
#include "views/kit/Theme.h"
#include "views/palette/PaletteView.h"
#include "widgets/KitTestSupport.h"

#include <QDialog>
#include <QFontDatabase>
#include <QPointer>

namespace {
struct Setting {
    AppLanguage language;
    QSize size;
};

std::string nameOf(const testing::TestParamInfo<Setting> &info)
{
    return std::string(info.param.language == AppLanguage::fr ? "French" : "English") + "At"
        + std::to_string(info.param.size.width()) + "x" + std::to_string(info.param.size.height());
}

// A show as a large venue writes it: 240 routes over MIDI, OSC and audio in labelled sections,
// to four targets with long names, long addresses and fan-outs of up to four destinations.
ConnectionDocument largeShow()
{
    QList<OSCTarget> targets;
    const char *names[] = { "Millumin — Régie vidéo principale (jardin)", "Lumière",
        "MadMapper Lointain Cour", "Ableton Live · Retours musiciens" };
    for (int index = 0; index < 4; ++index) {
        OSCTarget target = localTarget(quint16(50000 + index), QString::fromUtf8(names[index]));
        target.index = index + 1;
        targets.append(target);
    }
    QList<ConnectionRoute> routes;
    for (int index = 0; index < 240; ++index) {
        const ConnectionSource source = index % 3 == 0
            ? ccSource(1 + index % 16, index % 128)
            : oscSource(QStringLiteral("/scene/%1/layer/%2/opacity").arg(index / 12).arg(index));
        QList<ConnectionDestination> destinations;
        for (int fan = 0; fan <= index % 4; ++fan) {
            destinations.append(oscDestination(targets.at((index + fan) % 4),
                QStringLiteral("/millumin/selectedLayer/effect/currentLayerDamping/%1").arg(fan),
                OutputValueType::float_, 0, 127, 0, 1));
        }
        ConnectionRoute route = makeRoute(source, destinations);
        route.label = QStringLiteral("Tableau %1 · fondu des couches").arg(index / 12 + 1);
        route.isEnabled = index % 7 != 0;
        routes.append(route);
    }
    ConnectionDocument document = documentWith(targets, routes);
    document.name = QStringLiteral("Velisse — Acte II, version longue de tournée");
    return document;
}

class LayoutWalkTest : public WindowFixture, public testing::WithParamInterface<Setting> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
        Localization::setCurrent(GetParam().language);
        model->setLanguage(GetParam().language);
    }
    void TearDown() override
    {
        Localization::setCurrent(AppLanguage::en);
        model->setLanguage(AppLanguage::en);
    }
    QString tag() const
    {
        return QStringLiteral("%1-%2x%3")
            .arg(GetParam().language == AppLanguage::fr ? "fr" : "en")
            .arg(GetParam().size.width())
            .arg(GetParam().size.height());
    }
    MainWindow &openAtSize()
    {
        openWindow();
        window->resize(GetParam().size);
        settle();
        return *window;
    }
    // Walks a window as it shows now and writes its picture; the faults, one per line.
    QString walk(QWidget &window, const QString &view)
    {
        // Settling may close what was shown (a sheet deleted later): hold it weakly.
        const QPointer<QWidget> guard(&window);
        settle();
        if (!guard)
            return view + QStringLiteral(": closed before it was walked");
        QWidget &shown = *guard;
        const QImage image = KitTest::render(shown, Theme::background());
        image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/layout-%1-%2.png").arg(view, tag()));
        const QStringList faults = LayoutWalk::faults(shown);
        return faults.isEmpty()
            ? QString()
            : view + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
    }
    // The other windows shown now: sheets, dialogs, the settings.
    QList<QWidget *> otherWindows() const
    {
        QList<QWidget *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != window.get() && widget->isVisible())
                shown.append(widget);
        }
        return shown;
    }
    void selectFirstRoute()
    {
        const QList<ConnectionRoute> routes = controller().document().routes;
        ASSERT_FALSE(routes.isEmpty());
        // A route with a fan-out when there is one: the inspector shows all its cards.
        QUuid chosen = routes.first().id;
        for (const ConnectionRoute &route : routes) {
            if (route.destinations.size() > 1) {
                chosen = route.id;
                break;
            }
        }
        model->setSelectedRouteIDs({ chosen });
    }
    // The editor with the inspector on each tab and the console drawer open.
    void walkEditor(const QString &view, QStringList &faults)
    {
        model->setShowSidebar(true);
        model->setShowInspector(true);
        model->setInspectorTab(InspectorTab::routeDetails);
        faults << walk(*window, view + QStringLiteral("-details"));
        model->setInspectorTab(InspectorTab::oscQuery);
        faults << walk(*window, view + QStringLiteral("-oscquery"));
        model->setInspectorTab(InspectorTab::routeDetails);
        model->setShowConsoleDrawer(true);
        faults << walk(*window, view + QStringLiteral("-console"));
        model->setShowConsoleDrawer(false);
    }
    static void expectNone(QStringList faults)
    {
        faults.removeAll(QString());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(LayoutWalkTest, EditorWithTheSimulatedRig)
{
    model->loadSimulatedRig();
    openAtSize();
    selectFirstRoute();
    QStringList faults;
    walkEditor(QStringLiteral("rig"), faults);
    expectNone(faults);
}

TEST_P(LayoutWalkTest, EditorWithALargeShow)
{
    showClean(largeShow());
    openAtSize();
    selectFirstRoute();
    QStringList faults;
    walkEditor(QStringLiteral("show"), faults);
    model->setSelectedRouteIDs({});
    faults << walk(*window, QStringLiteral("show-unselected"));
    expectNone(faults);
}

TEST_P(LayoutWalkTest, EmptyDocumentAndStage)
{
    openAtSize();
    QStringList faults;
    faults << walk(*window, QStringLiteral("welcome"));
    showClean(largeShow());
    controller().setEnergySaverMode(true);
    settle();
    // The stage at its smallest and a little wider.
    window->resize(MainWindow::energySaverMinimumSize);
    faults << walk(*window, QStringLiteral("stage-smallest"));
    window->resize(680, 196);
    faults << walk(*window, QStringLiteral("stage"));
    expectNone(faults);
}

// Sheets have sizes of their own: each is walked as the window presents it, over the rig.
TEST_P(LayoutWalkTest, EverySheet)
{
    model->loadSimulatedRig();
    openAtSize();
    selectFirstRoute();
    struct Entry {
        const char *name;
        AppModel::Sheet sheet;
    };
    const Entry sheets[] = {
        { "add-route", AppModel::Sheet::addRoute },
        { "add-target", AppModel::Sheet::addTarget },
        { "add-preset", AppModel::Sheet::addPreset },
        { "reassign-device", AppModel::Sheet::reassignDevice },
        { "export", AppModel::Sheet::exportRoutes },
        { "osc-guide", AppModel::Sheet::oscGuide },
        { "shortcuts", AppModel::Sheet::shortcuts },
        { "help", AppModel::Sheet::help },
        { "about", AppModel::Sheet::about },
        { "updater", AppModel::Sheet::updater },
    };
    QStringList faults;
    for (const Entry &sheet : sheets) {
        model->showSheet(sheet.sheet);
        settle();
        const QList<QWidget *> shown = otherWindows();
        EXPECT_EQ(shown.size(), 1) << sheet.name;
        for (QWidget *other : shown)
            faults << walk(*other, QStringLiteral("sheet-") + QLatin1String(sheet.name));
        model->closeSheet(sheet.sheet);
        settle();
    }
    window->showSettings();
    settle();
    const QList<QWidget *> settings = otherWindows();
    EXPECT_EQ(settings.size(), 1) << "the preferences";
    for (QWidget *other : settings)
        faults << walk(*other, QStringLiteral("preferences"));
    expectNone(faults);
}

TEST_P(LayoutWalkTest, InputsSheetTabs)
{
    model->loadSimulatedRig();
    openAtSize();
    const std::pair<InputTab, const char *> tabs[] = { { InputTab::audio, "audio" },
        { InputTab::beatDetector, "beat" }, { InputTab::leapMotion, "leap" },
        { InputTab::gamepad, "gamepad" }, { InputTab::mediaPipe, "mediapipe" } };
    model->showSheet(AppModel::Sheet::inputsConfig);
    settle();
    const QList<QWidget *> shown = otherWindows();
    ASSERT_EQ(shown.size(), 1);
    auto *sheet = shown.first()->findChild<InputsConfigSheet *>();
    ASSERT_NE(sheet, nullptr);
    QStringList faults;
    for (const auto &[tab, name] : tabs) {
        sheet->state().setSelectedTab(tab);
        ASSERT_EQ(sheet->selectedTab(), tab);
        faults << walk(*shown.first(), QStringLiteral("inputs-") + QLatin1String(name));
    }
    model->closeSheet(AppModel::Sheet::inputsConfig);
    expectNone(faults);
}

TEST_P(LayoutWalkTest, Palette)
{
    model->loadSimulatedRig();
    const std::pair<const char *, QSet<QString>> searches[] = {
        { "", {} },
        { "layer opacity",
            { QStringLiteral("Millumin|/layer:vidéo/opacity"),
                QStringLiteral("Millumin|/layer:cam iPhone/opacity") } },
    };
    QStringList faults;
    int index = 0;
    for (const auto &[query, ticked] : searches) {
        std::unique_ptr<PaletteView> palette
            = PaletteView::makeDetached(*model, QString::fromUtf8(query), ticked);
        palette->setAttribute(Qt::WA_DontShowOnScreen);
        palette->show();
        faults << walk(*palette, QStringLiteral("palette-%1").arg(index++));
    }
    expectNone(faults);
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesAtBothSizes, LayoutWalkTest,
    testing::Values(Setting { AppLanguage::en, MainWindow::editorMinimumSize },
        Setting { AppLanguage::fr, MainWindow::editorMinimumSize },
        Setting { AppLanguage::en, MainWindow::initialSize },
        Setting { AppLanguage::fr, MainWindow::initialSize }),
    nameOf);
} // namespace
