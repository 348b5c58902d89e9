// The inputs sheet rendered off screen on each tab in both languages, checked by pixel probes;
// the PNGs are saved in the build folder as inputs-sheet-<tab>-<language>.png for a look.
#include "InputsTestSupport.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "views/inputs/ActionDestinationSection.h"
#include "views/inputs/InputToggleCard.h"
#include "views/inputs/InputsConfigSheet.h"
#include "views/inputs/ModuleInspectorSection.h"
#include "views/inputs/ModuleRouteDelegate.h"
#include "views/inputs/ModuleSplitView.h"
#include "views/inputs/NoRouteNotice.h"
#include "views/inputs/SensorChannelRow.h"
#include "views/inputs/SensorChannelTable.h"
#include "views/kit/IconButton.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QListView>
#include <QTest>

namespace {
// Helpers for pixel probes: render() draws a sheet into an image, and inSheet() turns a child
// widget's place into that image's coordinates.
class InputsSheetRender : public InputsFixture {
protected:
    QImage render(InputsConfigSheet &sheet, const QString &name)
    {
        sheet.show();
        // Layout and pending updates get time to finish before the image is taken. The saved PNG
        // takes no part in the checks.
        settle(60);
        const QImage image = KitTest::render(sheet, Theme::panel());
        image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/inputs-sheet-") + name + ".png");
        return image;
    }
    static QRect inSheet(QWidget &widget, InputsConfigSheet &sheet)
    {
        return QRect(widget.mapTo(&sheet, QPoint(0, 0)), widget.size());
    }
};

TEST_F(InputsSheetRender, EveryTabInBothLanguages)
{
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        // Set before the sheet is built, so that texts made in its constructor are already in this
        // language.
        Localization::setCurrent(language);
        for (const InputTab tab : allCases<InputTab>()) {
            const QString name = rawValue(tab) + (language == AppLanguage::en ? "-en" : "-fr");
            SCOPED_TRACE(name.toStdString());
            InputsConfigSheet sheet(model, tab, [] {});
            const QImage image = render(sheet, name);
            // The probes below use widget coordinates as image pixels, which holds while the image
            // has exactly the sheet's size; any other size ends the test here.
            ASSERT_EQ(image.size(), QSize(1040, 740));
            // The header, left of its texts.
            EXPECT_LE(KitTest::distance(image.pixelColor(4, 4), Theme::header()), 2);
            // The chosen card's border is in its tint; another card's is not.
            InputToggleCard &card = *sheet.card(tab);
            const QRect chosen = inSheet(card, sheet);
            const QColor edge = image.pixelColor(chosen.center().x(), chosen.top());
            // The comparison card is audio, or mediaPipe while audio itself is chosen. Its centre
            // gives x and the chosen card's top gives y, which relies on the cards standing in one
            // row.
            const QColor faint = image.pixelColor(
                inSheet(*sheet.card(tab == InputTab::audio ? InputTab::mediaPipe : InputTab::audio),
                    sheet)
                    .center()
                    .x(),
                chosen.top());
            EXPECT_GT(KitTest::distance(edge, faint), 30);
        }
    }
    // The language is shared by the whole process, and a later test here expects the English title
    // "Add FFT Route".
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(InputsSheetRender, TheChosenRouteRowIsOrange)
{
    InputsConfigSheet sheet(model, InputTab::leapMotion, [] {});
    const QImage image = render(sheet, "leap-probe");
    QListView &list = *sheet.splitView()->routeList();
    // No row is clicked: opening the sheet on a module tab already chooses the first route, so row
    // 0 must carry the selected fill.
    const QRect row = list.visualRect(list.model()->index(0, 0));
    // visualRect() answers in the viewport's coordinates, hence the mapping from the viewport and
    // not from the list.
    const QPoint probe = list.viewport()->mapTo(&sheet, QPoint(row.left() + 3, row.center().y()));
    EXPECT_LE(KitTest::distance(image.pixelColor(probe), ModuleRouteDelegate::selectedFill()), 2);
}

TEST_F(InputsSheetRender, GamepadRowsAlternateLaneColours)
{
    ConnectionDocument document = controller().document();
    // Binds the south button, whose row is the ninth (index 8), well clear of the four unbound
    // rows probed for the lane colours.
    document.routes.append(
        makeRoute(ConnectionSource::make(SourceKind::gamepad, "PAD", 1, 0, "/gamepad/buttonSouth"),
            { oscDestination(target, "/cue/go") }));
    controller().setDocument(document);
    InputsConfigSheet sheet(model, InputTab::gamepad, [] {});
    const QImage image = render(sheet, "gamepad-probe");
    const QList<SensorChannelRow *> &rows = sheet.channelTable()->rows();
    ASSERT_EQ(rows.size(), 16);
    for (int index = 0; index < 4; ++index) {
        const QRect row = inSheet(*rows[index], sheet);
        // Even rows take the plain lane colour and odd rows the alternate one: 0 and 2 against 1
        // and 3.
        const QColor lane = index % 2 ? Theme::laneAlt() : Theme::lane();
        EXPECT_LE(KitTest::distance(image.pixelColor(row.left() + 4, row.center().y()), lane), 2)
            << index;
    }
    // The bound channel's row is tinted with the live colour.
    const QRect bound = inSheet(*rows[8], sheet);
    // Checked before the colour, so that a missing binding is not mistaken for a painting error.
    // The tint, 6 % of the live colour over the panel, replaces the lane colour.
    ASSERT_TRUE(rows[8]->isBound());
    EXPECT_LE(KitTest::distance(image.pixelColor(bound.left() + 4, bound.center().y()),
                  KitTest::over(Theme::panel(), Theme::alive(), 0.06)),
        2);
}
} // namespace

namespace {
TEST_F(InputsSheetRender, WithoutRoutesTheNoticeAddsOne)
{
    ConnectionDocument document = controller().document();
    document.routes.clear();
    controller().setDocument(document);
    // Emptying the document must not count: the undo depth checked after the click is then the
    // click's own.
    controller().clearUndoHistory();
    InputsConfigSheet sheet(model, InputTab::audio, [] {});
    render(sheet, "audio-empty-en");
    ModuleSplitView &split = *sheet.splitView();
    EXPECT_EQ(split.routeList()->model()->rowCount(), 0);
    EXPECT_FALSE(split.removeButton()->isEnabled());
    EXPECT_TRUE(split.notice()->isVisible());
    EXPECT_FALSE(split.destination()->isVisible());
    EXPECT_EQ(split.notice()->addButton()->title(), "Add FFT Route");
    // With no route to show, the section works on the sheet's draft for audio, recognised by its
    // id.
    EXPECT_EQ(split.section()->routeID(), sheet.state().draft(SourceKind::audio).id);

    // The click must store a route in one undo step, swap the notice for the destination section
    // and move both sections from the draft to the stored route.
    QTest::mouseClick(split.notice()->addButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(controller().document().routes.size(), 1);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(controller().document().inputConfig.enableAudio);
    EXPECT_TRUE(split.destination()->isVisible());
    EXPECT_FALSE(split.notice()->isVisible());
    // Both ids are compared with the document's route, since a section still holding another id
    // would edit something that is not stored.
    EXPECT_EQ(split.destination()->route().id, controller().document().routes.first().id);
    EXPECT_EQ(split.section()->routeID(), controller().document().routes.first().id);
    EXPECT_TRUE(split.removeButton()->isEnabled());
}
} // namespace
