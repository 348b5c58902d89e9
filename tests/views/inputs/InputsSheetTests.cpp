// The inputs sheet as the main window presents it, driven with the mouse and the keyboard over
// a view model without services; routed values go to a sink on 127.0.0.1.
#include "InputsTestSupport.h"
#include "model/SensorCatalog.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/SensorChannelBinding.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/inputs/ActionDestinationSection.h"
#include "views/inputs/BeatDetectorInspectorSection.h"
#include "views/inputs/InputToggleCard.h"
#include "views/inputs/InputsConfigSheet.h"
#include "views/inputs/ModuleInspectorSection.h"
#include "views/inputs/ModuleRouteDelegate.h"
#include "views/inputs/ModuleRouteListModel.h"
#include "views/inputs/ModuleSplitView.h"
#include "views/inputs/SensorChannelRow.h"
#include "views/inputs/SensorChannelTable.h"
#include "views/kit/CommitField.h"
#include "views/kit/InteractiveMiniFader.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/Theme.h"
#include "views/window/SheetPresenter.h"
#include "widgets/KitTestSupport.h"

#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
// The sheet presented by the window's presenter over a plain window of the test's own.
class InputsSheetTest : public InputsFixture {
protected:
    // Larger than the sheet's 1040 × 740 in both directions.
    InputsSheetTest() { window.resize(1200, 900); }

    // Opens the sheet the way the window does, through the model's flag and the presenter, and
    // waits until its dialog is active so that key events reach it. The result is null when the
    // dialog holds no inputs sheet, so callers assert on it first.
    InputsConfigSheet *open(InputTab tab)
    {
        // The tab goes in before the flag, because the sheet takes its first tab from the model
        // when it is presented.
        model.setSelectedInputTab(tab);
        model.showSheet(AppModel::Sheet::inputsConfig);
        window.show();
        // EXPECT rather than ASSERT: a fatal GoogleTest assertion returns without a value, which
        // this function's return type does not allow.
        EXPECT_TRUE(waitUntil([this] { return presenter.presentedSheet() != nullptr; }));
        QDialog *dialog = presenter.presentedSheet();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        settle();
        return dialog ? dialog->findChild<InputsConfigSheet *>() : nullptr;
    }
    QDialog *dialog() { return presenter.presentedSheet(); }
    // The point is in the viewport's coordinates, so clicks on it must be sent to list.viewport().
    static QPoint rowCentre(QListView &list, int row)
    {
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    // Finds a row by its channel's path, not its position; null when no row has that path.
    static SensorChannelRow *channelRow(InputsConfigSheet &sheet, const QString &path)
    {
        for (SensorChannelRow *row : sheet.channelTable()->rows()) {
            if (row->channel().path == path)
                return row;
        }
        return nullptr;
    }
    // Replaces the address field's text by typing and commits it with Return.
    static void typeAddress(InputsConfigSheet &sheet, const char *address)
    {
        FocusAwareOSCField &field = sheet.splitView()->destination()->addressField()->lineEdit();
        field.setFocus();
        // With the whole text selected, the first typed character replaces the old address instead
        // of being added to it.
        field.selectAll();
        QTest::keyClicks(&field, address);
        QTest::keyClick(&field, Qt::Key_Return);
        settle();
    }
    static void pressReturn(QWidget *widget)
    {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        settle();
    }
    // Adds a gamepad route that maps −1…1 to 0…100, then clears the undo history so that a test
    // starts from depth 0. Call it before open() when the sheet should show the binding from the
    // start.
    ConnectionRoute bindChannel(const QString &path, const QString &address)
    {
        ConnectionRoute route
            = makeRoute(ConnectionSource::make(SourceKind::gamepad, "PAD", 1, 0, path),
                { oscDestination(target, address, OutputValueType::float_, -1, 1, 0, 100) });
        ConnectionDocument document = controller().document();
        document.routes.append(route);
        controller().setDocument(document);
        controller().clearUndoHistory();
        return route;
    }
    QImage saved(InputsConfigSheet &sheet, const QString &name)
    {
        settle(60);
        const QImage image = KitTest::render(sheet, Theme::panel());
        image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/inputs-sheet-") + name + ".png");
        return image;
    }

    // Must stay declared before the presenter, which is handed a reference to it: members are
    // built in this order and destroyed in reverse, so the window outlives the presenter.
    QWidget window;
    SheetPresenter presenter { model, window };
};

TEST_F(InputsSheetTest, OpensOnTheModelsTabAndCloseOrEscapeClearTheFlag)
{
    InputsConfigSheet *sheet = open(InputTab::gamepad);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(1040, 740));
    EXPECT_EQ(sheet->selectedTab(), InputTab::gamepad);
    // The gamepad tab shows the channel table instead of the split view, so no module route is
    // selected there.
    EXPECT_EQ(sheet->content()->currentWidget(), sheet->channelTable());
    EXPECT_FALSE(sheet->state().selectedModuleRouteID().has_value());

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // Closing is confirmed through the model's flag rather than the widget, because the flag is
    // what would keep the sheet presented.
    EXPECT_TRUE(waitUntil([this] { return model.sheet() != AppModel::Sheet::inputsConfig; }));

    sheet = open(InputTab::leapMotion);
    ASSERT_NE(sheet, nullptr);
    // Reopened on a module tab, the sheet chooses the fixture's route for it without a click.
    EXPECT_EQ(sheet->state().selectedModuleRouteID(), leap.id);
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return model.sheet() != AppModel::Sheet::inputsConfig; }));
}

TEST_F(InputsSheetTest, CardClicksChooseTheTabAndSwitchesAreOneUndoStep)
{
    InputsConfigSheet *sheet = open(InputTab::audio);
    ASSERT_NE(sheet, nullptr);
    InputToggleCard *beatCard = sheet->card(InputTab::beatDetector);
    // Clicks near the card's left edge instead of the default centre, to choose the card without
    // touching its switch; a toggled switch would show in the undo depth below.
    QTest::mouseClick(beatCard, Qt::LeftButton, {}, QPoint(20, beatCard->height() / 2));
    EXPECT_EQ(sheet->selectedTab(), InputTab::beatDetector);
    EXPECT_EQ(sheet->splitView()->kind(), SourceKind::beatDetector);
    EXPECT_EQ(undoDepth(), 0);
    // The view model's tab is never written back.
    EXPECT_EQ(model.selectedInputTab(), InputTab::audio);

    MiniSwitch *audioSwitch = sheet->card(InputTab::audio)->moduleSwitch();
    // The switch sits on a card that is not the chosen one: the click must change the document in
    // one undo step and leave the beat detector tab open.
    QTest::mouseClick(audioSwitch, Qt::LeftButton);
    EXPECT_FALSE(controller().document().inputConfig.enableAudio);
    EXPECT_FALSE(audioSwitch->isOn());
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(sheet->selectedTab(), InputTab::beatDetector);
}

TEST_F(InputsSheetTest, RowClicksSelectAndADeletedRouteFallsBackToTheFirstRow)
{
    // A second beat route gives the list two rows, so that a row other than the one chosen on
    // opening can be clicked and then deleted.
    const ConnectionRoute second = makeRoute(
        ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0, "/audio/beat/every_bar"),
        { oscDestination(target, "/bar") });
    ConnectionDocument document = controller().document();
    document.routes.append(second);
    controller().setDocument(document);

    InputsConfigSheet *sheet = open(InputTab::beatDetector);
    ASSERT_NE(sheet, nullptr);
    QListView &list = *sheet->splitView()->routeList();
    ASSERT_EQ(list.model()->rowCount(), 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    // A row click reaches beyond the sheet: it sets the route selection that the model shares with
    // the main window.
    EXPECT_EQ(model.selectedRouteIDs(), QSet<QUuid> { second.id });
    EXPECT_TRUE(list.model()->index(1, 0).data(ModuleRouteListModel::SelectedRole).toBool());

    // Deleted from the main window: the first remaining row is highlighted.
    document = controller().document();
    // Removed through the document and not through the sheet, whose chosen id then names a route
    // that no longer exists and has to be replaced.
    document.routes.removeIf([&second](const ConnectionRoute &r) { return r.id == second.id; });
    controller().setDocument(document);
    settle();
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_TRUE(list.model()->index(0, 0).data(ModuleRouteListModel::SelectedRole).toBool());
    EXPECT_EQ(sheet->splitView()->destination()->route().id, beat.id);

    // The checkbox switches the route off and leaves the row chosen.
    const QPoint box = ModuleRouteDelegate::checkboxRect(list.visualRect(list.model()->index(0, 0)))
                           .center()
                           .toPoint();
    // The checkbox is painted by the delegate and is no widget of its own, so the click goes to
    // the viewport at the rectangle the delegate computes.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(documentRoute(beat.id).isEnabled);
}

TEST_F(InputsSheetTest, TypedAddressKeepsAMemoTheOperatorWrote)
{
    // "Key light" differs from "opacity", the last part of the address, which marks it as the
    // operator's own text. The next test shows the other case, where the typed address
    // "/layer/opacity" leaves the memo "opacity".
    model.updateRoute(audio.id, [](ConnectionRoute &route) {
        route.destinations.first().address = QStringLiteral("/layer/opacity");
        route.destinations.first().memo = QStringLiteral("Key light");
    });
    InputsConfigSheet *sheet = open(InputTab::audio);
    ASSERT_NE(sheet, nullptr);
    typeAddress(*sheet, "/layer/scale");
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().address, "/layer/scale");
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().memo, "Key light");
}

TEST_F(InputsSheetTest, ReturnCommitsAFieldAndNeverClosesTheSheet)
{
    // 0.333 has more digits than the field shows: a commit that read its text back would store
    // 0.33 and add an undo step.
    model.updateRoute(
        audio.id, [](ConnectionRoute &route) { route.destinations.first().outMax = 0.333; });
    controller().clearUndoHistory();
    InputsConfigSheet *sheet = open(InputTab::audio);
    ASSERT_NE(sheet, nullptr);
    ActionDestinationSection &action = *sheet->splitView()->destination();

    // Untouched field over 0.333 (shown 0.33): nothing written.
    pressReturn(action.maximumField());
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().outMax, 0.333);

    typeAddress(*sheet, "/layer/opacity");
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().address, "/layer/opacity");
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().memo, "opacity");
    // Return is also the key that presses a dialog's default button, so the sheet must still be
    // open after the commit.
    EXPECT_EQ(model.sheet(), AppModel::Sheet::inputsConfig);
    EXPECT_TRUE(dialog()->isVisible());

    // A word, "inf" or nothing writes nothing; "0,25" writes 0.25.
    const qsizetype before = undoDepth();
    for (const char *text : { "loud", "inf", "" }) {
        action.minimumField()->setFocus();
        action.minimumField()->selectAll();
        QTest::keyClicks(action.minimumField(), text);
        QTest::keyClick(action.minimumField(), Qt::Key_Return);
    }
    // Compared with the depth taken just before the loop, since the typed address above has
    // already added to the history.
    EXPECT_EQ(undoDepth(), before);
    action.minimumField()->selectAll();
    // The comma is accepted as a decimal separator, so the stored minimum is a quarter and not 0
    // or 25.
    QTest::keyClicks(action.minimumField(), "0,25");
    QTest::keyClick(action.minimumField(), Qt::Key_Return);
    EXPECT_EQ(documentRoute(audio.id).primaryDestination().outMin, 0.25);
    EXPECT_EQ(model.sheet(), AppModel::Sheet::inputsConfig);
}

TEST_F(InputsSheetTest, ASectionEditKeepsAChangeMadeElsewhere)
{
    InputsConfigSheet *sheet = open(InputTab::beatDetector);
    ASSERT_NE(sheet, nullptr);
    // The label changes in the document while the sheet is already open, so a section that wrote
    // back the copy it was opened with would undo it.
    model.updateRoute(beat.id, [](ConnectionRoute &route) { route.label = "changed elsewhere"; });
    ModuleInspectorSection *section = sheet->splitView()->section();
    ASSERT_NE(section, nullptr);
    auto *beatSection = dynamic_cast<BeatDetectorInspectorSection *>(section);
    ASSERT_NE(beatSection, nullptr);
    QComboBox *picker = beatSection->outputPicker();
    // The remainder wraps from the last entry to the first, so the index changes wherever the
    // picker stands, given at least two entries: with 4 entries, 3 goes to 0.
    picker->setCurrentIndex((picker->currentIndex() + 1) % picker->count());
    settle();
    const ConnectionRoute stored = documentRoute(beat.id);
    EXPECT_EQ(stored.label, "changed elsewhere");
    // Both changes must survive together: the label from outside and the beat subdivision from the
    // picker.
    EXPECT_NE(stored.source.beatSubdivision, beat.source.beatSubdivision);
}

TEST_F(InputsSheetTest, SmoothingDragsLiveAndStoresOnReleaseOnly)
{
    // Starts at the middle, far from the zero the drag ends on, so the stored result cannot be the
    // starting value left untouched.
    model.updateRoute(audio.id, [](ConnectionRoute &route) { route.outputSmoothing = 0.5; });
    controller().clearUndoHistory();
    InputsConfigSheet *sheet = open(InputTab::audio);
    ASSERT_NE(sheet, nullptr);
    SmoothParameterSlider &slider
        = *sheet->splitView()->destination()->smoothingControl()->slider();
    const double y = slider.height() / 2.0;
    KitTest::press(slider, { slider.width() / 2.0, y });
    EXPECT_EQ(undoDepth(), 0);
    // Find a place on the track just above zero.
    double x = 0;
    // Moves right in steps of 0.05 pixels until the slider shows a value between 0 and 0.005. The
    // step is this fine because a whole pixel could jump across that narrow range.
    for (; x < slider.width() && !(slider.shownValue() > 0 && slider.shownValue() < 0.005);
         x += 0.05)
        KitTest::move(slider, { x, y });
    // The loop also ends when it runs off the track, so these two checks confirm that it stopped
    // on a fitting value.
    ASSERT_GT(slider.shownValue(), 0.0);
    ASSERT_LT(slider.shownValue(), 0.005);
    EXPECT_EQ(undoDepth(), 0);
    // The loop has already added 0.05 after its last move, so this releases at the last place the
    // pointer really was. Releasing at x could land on another value.
    KitTest::release(slider, { x - 0.05, y });
    EXPECT_EQ(undoDepth(), 1);
    // A shown value below 0.005 is stored as exactly 0, not as the small remainder.
    EXPECT_EQ(documentRoute(audio.id).outputSmoothing, 0.0);
}

TEST_F(InputsSheetTest, ChannelTargetsAddressesAndRemoval)
{
    InputsConfigSheet *sheet = open(InputTab::gamepad);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->channelTable()->rows().size(), 16);
    SensorChannelRow *south = channelRow(*sheet, "/gamepad/buttonSouth");
    ASSERT_NE(south, nullptr);
    EXPECT_FALSE(south->sendRateButton()->isVisible());

    QMenu *menu = south->targetButton()->menu();
    // Stands in for opening the menu: whatever is filled in on opening is then present, and no
    // popup has to be shown and closed.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    settle();
    const auto bound = SensorChannelBinding::boundRoute(controller().document(), south->channel());
    ASSERT_TRUE(bound.has_value());
    // No address has been typed yet; choosing the target alone gives the new route this one for
    // the south button.
    EXPECT_EQ(bound->primaryDestination().address, "/setCurrentToolSize");
    EXPECT_EQ(bound->primaryDestination().targetID, target.id);
    // Binding a channel leaves the main window's selection alone, unlike a click on a module's
    // row.
    EXPECT_FALSE(model.selectedRouteIDs().contains(bound->id));
    EXPECT_TRUE(south->isBound());
    EXPECT_TRUE(south->sendRateButton()->isVisible());

    // Clearing the address and pressing Return deletes the route; one undo restores it.
    controller().clearUndoHistory();
    FocusAwareOSCField &address = south->addressField()->lineEdit();
    address.setFocus();
    address.selectAll();
    QTest::keyClick(&address, Qt::Key_Backspace);
    QTest::keyClick(&address, Qt::Key_Return);
    settle();
    // An empty optional: the route itself is gone from the document, not merely left with an empty
    // address.
    EXPECT_FALSE(SensorChannelBinding::boundRoute(controller().document(), south->channel()));
    EXPECT_FALSE(south->isBound());
    // The live tint goes with the binding and the row returns to its lane colour.
    EXPECT_EQ(south->background(), Theme::lane());
    EXPECT_EQ(model.sheet(), AppModel::Sheet::inputsConfig);
    // A single undo must bring the route back, and the open row must follow the document without
    // the sheet being reopened.
    controller().undo();
    settle();
    EXPECT_TRUE(south->isBound());
}

TEST_F(InputsSheetTest, ScrubbingAGamepadFaderDrivesItsBoundRoute)
{
    bindChannel("/gamepad/leftStick/x", "/stick");
    InputsConfigSheet *sheet = open(InputTab::gamepad);
    ASSERT_NE(sheet, nullptr);
    SensorChannelRow *stick = channelRow(*sheet, "/gamepad/leftStick/x");
    ASSERT_NE(stick, nullptr);
    InteractiveMiniFader &fader = *stick->fader();
    const double y = fader.height() / 2.0;
    // Press and release at the same point: setting a value needs no movement in between.
    KitTest::press(fader, { fader.width() * 0.75, y });
    KitTest::release(fader, { fader.width() * 0.75, y });
    // 3/4 of −1…1 is 0.5 in, mapped from −1…1 to 0…100.
    ASSERT_TRUE(sink.waitForCount(1));
    // The press and the release may both send, so the last message is read and the count is not
    // fixed at one.
    const OSCCodec::Message message = sink.messages().last();
    EXPECT_EQ(message.address, "/stick");
    // The two tolerances agree: 0.02 on the input's range of 2 is 1 % of it, which is 1.0 on the
    // output's range of 100.
    EXPECT_NEAR(*message.arguments.first().doubleValue(), 75.0, 1.0);
    EXPECT_NEAR(controller().sensorChannelValues().value("/gamepad/leftStick/x"), 0.5, 0.02);
}

TEST_F(InputsSheetTest, LiveFramesUpdateWidgetsInPlaceAndCoalesce)
{
    InputsConfigSheet *sheet = open(InputTab::audio);
    ASSERT_NE(sheet, nullptr);
    // A refresh that rebuilt its widgets instead of updating them would show up as a changed count
    // at the end.
    const qsizetype widgets = sheet->findChildren<QWidget *>().size();
    const int refreshesBefore = sheet->liveRefreshCount();
    AudioSpectrumLevels levels = controller().audioLevels();
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) {
        // The level runs through 0.0 to 0.9 and starts over, so consecutive frames differ and no
        // refresh can be skipped for want of a change.
        levels.level = (frames % 10) / 10.0;
        controller().handleAudioSpectrumUpdate(levels);
        ++frames;
        runEventLoopFor(8);
    }
    settle(60);
    EXPECT_EQ(sheet->findChildren<QWidget *>().size(), widgets);
    // With a pause of 8 ms after each frame, 500 ms give some 60 frames at most; fewer refreshes
    // than frames means that several frames shared one.
    EXPECT_LT(sheet->liveRefreshCount() - refreshesBefore, frames);

    // The tab is changed with the keyboard this time: Space on a focused card chooses it as a
    // click does.
    sheet->card(InputTab::gamepad)->setFocus();
    QTest::keyClick(sheet->card(InputTab::gamepad), Qt::Key_Space);
    settle();
    // Both counts are taken again after the change of tab, since the table brings its own widgets
    // and the change may refresh the sheet.
    const qsizetype tableWidgets = sheet->findChildren<QWidget *>().size();
    const int tableRefreshes = sheet->liveRefreshCount();
    int events = 0;
    clock.restart();
    while (clock.elapsed() < 500) {
        controller().handleSensorEvent(
            { SourceKind::gamepad, "PAD", "PAD", "/gamepad/rightTrigger", (events % 10) / 10.0 });
        ++events;
        runEventLoopFor(10);
    }
    settle(60);
    EXPECT_EQ(sheet->findChildren<QWidget *>().size(), tableWidgets);
    // The same bound for sensor events, which arrive at most about 50 times in the 500 ms.
    EXPECT_LT(sheet->liveRefreshCount() - tableRefreshes, events);
}
} // namespace

namespace {
TEST_F(InputsSheetTest, EnergySaverModeStopsLiveRefreshesUntilItEnds)
{
    InputsConfigSheet *sheet = open(InputTab::gamepad);
    ASSERT_NE(sheet, nullptr);
    SensorChannelRow *trigger = channelRow(*sheet, "/gamepad/rightTrigger");
    ASSERT_NE(trigger, nullptr);
    controller().setEnergySaverMode(true);
    // Lets a refresh that was already pending finish, so that it is not counted against the energy
    // saver mode.
    settle(60);
    const int refreshes = sheet->liveRefreshCount();
    // Twenty events over at least 200 ms, long enough for a live refresh to show itself if one
    // were still running.
    for (int event = 0; event < 20; ++event) {
        controller().handleSensorEvent(
            { SourceKind::gamepad, "PAD", "PAD", "/gamepad/rightTrigger", 0.8 });
        runEventLoopFor(10);
    }
    settle(60);
    EXPECT_EQ(sheet->liveRefreshCount(), refreshes);
    // The fader still stands at 0 although 0.8 has been received.
    EXPECT_EQ(trigger->fader()->shownFraction(), 0.0);

    controller().setEnergySaverMode(false);
    // No further event is sent: the value received during the pause must appear by itself once the
    // mode ends, and 0.8 passes the limit of 0.7.
    EXPECT_TRUE(waitUntil([&] { return trigger->fader()->shownFraction() > 0.7; }));
}
} // namespace
