// The inspector column driven like a user would: tab clicks, the details form's buttons and
// fields, the browser's cards, with the document and the selection checked after each gesture.
#include "InspectorTestSupport.h"
#include "views/inspector/CurvePreviewBox.h"
#include "views/inspector/DestinationCard.h"
#include "views/inspector/InspectorTabButton.h"
#include "views/inspector/OSCQueryBrowserPane.h"
#include "views/inspector/OSCQueryLearnBanner.h"
#include "views/inspector/OSCQueryParameterCardDelegate.h"
#include "views/inspector/OSCQueryParameterListModel.h"
#include "views/inspector/RouteInspectorPane.h"
#include "views/kit/ActionChip.h"
#include "views/kit/CommitField.h"
#include "views/kit/IconButton.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/TextButton.h"
#include "widgets/KitTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>

namespace {

struct InspectorViewTest : InspectorFixture {
    // Every call first puts the details tab in force, even in the middle of a test, whereas
    // browser() leaves the tab as it is.
    RouteInspectorPane &details()
    {
        model->setInspectorTab(InspectorTab::routeDetails);
        return *view->details();
    }
    OSCQueryBrowserPane &browser() { return *view->browser(); }
    // Clicks the Bind (or fan-out) button of the shown card of that path.
    void clickCard(const QString &path, bool fanOut)
    {
        QListView &list = *browser().list();
        const OSCQueryParameterListModel &entries = browser().entries();
        for (int row = 0; row < entries.rowCount(); ++row) {
            if (entries.entry(row).parameter.path != path)
                continue;
            // The cards are painted by the delegate and are not widgets, so the button is found
            // through the delegate's own geometry. visualRect answers in viewport coordinates,
            // which is why the click goes to the viewport and not to the list. The row has to be
            // within the visible part of the list for the click to land.
            const QRect item = list.visualRect(entries.index(row));
            const QRect button = fanOut ? OSCQueryParameterCardDelegate::fanOutRect(item)
                                        : OSCQueryParameterCardDelegate::bindRect(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, button.center());
            return;
        }
        ADD_FAILURE() << "no card for " << path.toStdString();
    }
};

TEST_F(InspectorViewTest, ATabClickSetsTheTabInForceAndNeverTogglesItBack)
{
    openView();
    EXPECT_EQ(model->inspectorTab(), InspectorTab::oscQuery);
    EXPECT_TRUE(view->browserTab()->isSelected());
    // The second click lands on a tab that is already selected and must leave the model, both
    // buttons and the stack as they were.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(view->detailsTab(), Qt::LeftButton);
        EXPECT_EQ(model->inspectorTab(), InspectorTab::routeDetails);
        EXPECT_TRUE(view->detailsTab()->isSelected());
        EXPECT_FALSE(view->browserTab()->isSelected());
        EXPECT_EQ(view->panes()->currentWidget(), view->details());
    }
    QTest::mouseClick(view->browserTab(), Qt::LeftButton);
    EXPECT_EQ(model->inspectorTab(), InspectorTab::oscQuery);
    EXPECT_EQ(view->panes()->currentWidget(), view->browser());
}

TEST_F(InspectorViewTest, WithoutARouteTheDetailsSayWhatToDoInEitherLanguage)
{
    show(ConnectionDocument {});
    model->setInspectorTab(InspectorTab::routeDetails);
    struct Case {
        AppLanguage language;
        const char *text;
    };
    for (const Case &c : { Case { AppLanguage::en, "Select a route to inspect its details." },
             Case { AppLanguage::fr, "Sélectionner une route pour inspecter ses détails." } }) {
        // Set before openView, because each turn builds a new view and reads its texts in that
        // language.
        Localization::setCurrent(c.language);
        openView();
        EXPECT_TRUE(details().placeholder()->isVisible());
        EXPECT_EQ(details().placeholder()->text(), QString::fromUtf8(c.text));
        // With no route there is no form at all, not merely a hidden one.
        EXPECT_EQ(details().form(), nullptr);
    }
    // The language is shared by the whole process, so it is put back for the tests that run later.
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(InspectorViewTest, LearnIsProminentOnlyWhileLearningForThisRoute)
{
    model->setSelectedRouteIDs({ fader.id });
    openView();
    // This reference is used to the end of the test, so starting and stopping Learn has to restyle
    // the existing button; a rebuilt form would leave it dangling.
    TextButton &learn = *details().learnButton();
    EXPECT_FALSE(learn.isProminent());
    model->toggleLearn(oscRoute.id);
    EXPECT_FALSE(learn.isProminent());
    // Learning is still on for the other route at this point, so this call moves it to the
    // inspected route and does not switch it off. The click below then finds learning on for its
    // own route and ends it.
    model->toggleLearn(fader.id);
    EXPECT_TRUE(learn.isProminent());
    QTest::mouseClick(&learn, Qt::LeftButton);
    EXPECT_FALSE(controller().isLearning());
    EXPECT_FALSE(learn.isProminent());
}

TEST_F(InspectorViewTest, RemovingTheFirstCardMakesTheSecondPrimary)
{
    model->setSelectedRouteIDs({ oscRoute.id });
    openView();
    ASSERT_EQ(details().cards().size(), 1);
    // A route's only destination offers no way to remove it from its card.
    EXPECT_TRUE(details().cards().first()->removeButton()->isHidden());

    model->setSelectedRouteIDs({ fader.id });
    settle();
    ASSERT_EQ(details().cards().size(), 2);
    // Kept to check further down that the same widget survives the removal, and not a new card
    // with equal contents.
    DestinationCard *second = details().cards().at(1);
    EXPECT_FALSE(details().cards().at(0)->removeButton()->isHidden());
    EXPECT_FALSE(second->removeButton()->isHidden());

    QTest::mouseClick(details().cards().first()->removeButton(), Qt::LeftButton);
    settle();
    const ConnectionRoute stored = *documentRoute(fader.id);
    ASSERT_EQ(stored.destinations.size(), 1);
    // The primary destination goes by position: with the first entry gone, the former second one
    // is at the front.
    EXPECT_EQ(stored.primaryDestination().id, fader.destinations.at(1).id);
    ASSERT_EQ(details().cards().size(), 1);
    EXPECT_EQ(details().cards().first(), second) << "the surviving card is kept";
    EXPECT_TRUE(second->removeButton()->isHidden());
    EXPECT_EQ(details().curve()->destination().id, fader.destinations.at(1).id);
    // The value 1 comes from the reversed output range that the fixture gives the second
    // destination.
    EXPECT_EQ(details().curve()->destination().outMin, 1.0) << "the curve follows the new primary";
}

TEST_F(InspectorViewTest, ChoosingTheShownKindOrTargetRecordsNothing)
{
    ConnectionDocument document = controller().document();
    // Index 1 is oscRoute, in the order the fixture lists the routes. Without a target id the
    // picker still has to show some row, and that shown row must not be mistaken for a stored
    // choice.
    document.routes[1].destinations.first().targetID.reset();
    show(document);
    model->setSelectedRouteIDs({ oscRoute.id });
    openView();
    QComboBox &kind = *details().kindPicker();
    // A combo box sends activated whenever the user picks a row, even the one already shown, so
    // the signal is emitted by hand with the current index. Nothing has changed and no undo step
    // may appear.
    emit kind.activated(kind.currentIndex());
    QComboBox &target = *details().cards().first()->targetPicker();
    EXPECT_EQ(target.currentIndex(), 0) << "the first target stands in for none";
    emit target.activated(0);
    EXPECT_EQ(undoDepth(), 0);

    // Row 1 is resolume, the second target of the document: a real change, and therefore exactly
    // one undo step.
    emit target.activated(1);
    EXPECT_EQ(documentRoute(oscRoute.id)->primaryDestination().targetID, resolume.id);
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(InspectorViewTest, AFormsFieldWritesToItsOwnRouteEvenAsAnotherIsInspected)
{
    model->setSelectedRouteIDs({ fader.id });
    openView();
    // setFocus gives a widget the keyboard focus only in an active window, and the commit tested
    // here depends on the field having it.
    view->activateWindow();
    CommitField *name = details().nameField();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral(" 2"));

    // The typed " 2" is still only in the field. Changing the selection replaces the form, and the
    // pending text must be committed to fader, the route the form was built for, and not to
    // oscRoute, which is selected by then.
    model->setSelectedRouteIDs({ oscRoute.id });
    settle();
    EXPECT_EQ(documentRoute(fader.id)->label, QStringLiteral("Master #lumiere 2"));
    EXPECT_EQ(documentRoute(oscRoute.id)->label, QStringLiteral("Speed"));
    EXPECT_EQ(details().nameField()->text(), QStringLiteral("Speed"));

    // Once its route is gone, a form's late commit writes nothing at all.
    details().nameField()->setFocus();
    QTest::keyClicks(details().nameField(), QStringLiteral(" lost"));
    ConnectionDocument withoutIt = controller().document();
    // Index 1 is oscRoute, the route whose field holds the uncommitted " lost".
    withoutIt.routes.removeAt(1);
    const qsizetype depth = undoDepth();
    controller().setDocument(withoutIt);
    settle();
    // Replacing the document accounts for the one step; a second would mean that the outgoing form
    // had written as well.
    EXPECT_EQ(undoDepth(), depth + 1);
    for (const ConnectionRoute &route : controller().document().routes)
        EXPECT_FALSE(route.label.contains(QStringLiteral("lost")));
}

TEST_F(InspectorViewTest, LiveValuesKeepTheFormItsFocusAndTheTypedText)
{
    model->setSelectedRouteIDs({ fader.id });
    openView();
    view->activateWindow();
    CommitField *name = details().nameField();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral(" typed"));
    // The form and card pointers are kept to compare identity after the events, since a rebuilt
    // form could look the same and still have lost the focus and the typed text.
    QWidget *form = details().form();
    const QList<DestinationCard *> cards = details().cards();

    for (int value = 0; value < 20; ++value) {
        // Sends the values 0, 6, 12 and so on up to 19 × 6 = 114, on the controller that fader
        // listens to. The flush signal is emitted by hand after each one, so the test does not
        // depend on when the controller would send it.
        controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, value * 6));
        emit controller().liveValuesFlushed();
        QCoreApplication::processEvents();
    }
    settle();
    EXPECT_EQ(details().form(), form);
    EXPECT_EQ(details().cards(), cards);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->text(), QStringLiteral("Master #lumiere typed"));
    // Live updates must not commit the text either: the document keeps the old label until Return
    // is pressed.
    EXPECT_EQ(documentRoute(fader.id)->label, QStringLiteral("Master #lumiere"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(documentRoute(fader.id)->label, QStringLiteral("Master #lumiere typed"));
}

TEST_F(InspectorViewTest, OnlyATripleFloatFormatTurnsAHandTrackingAxis)
{
    ConnectionDocument document = controller().document();
    // Only the local document is edited through this reference. The route keeps oscRoute's id, so
    // documentRoute finds it after show.
    ConnectionRoute &hand = document.routes[1];
    hand.source.kind = SourceKind::leapMotion;
    hand.source.leapAxis = LeapAxisSelection::y;
    show(document);
    model->setSelectedRouteIDs({ hand.id });
    openView();
    QComboBox &format = *details().cards().first()->formatPicker();
    // Rows are looked up by the enum value stored as their data, which keeps the test independent
    // of the order of the formats. The copy returned is taken after the choice was stored.
    const auto choose = [&](OutputValueType type) {
        emit format.activated(format.findData(static_cast<int>(type)));
        return *documentRoute(hand.id);
    };
    // Two floats come first to show that the axis stays at y; three floats then turn it into xyz,
    // and the source's address has to follow the new axis.
    ConnectionRoute stored = choose(OutputValueType::vec2f);
    EXPECT_EQ(stored.primaryDestination().outputType, OutputValueType::vec2f);
    EXPECT_EQ(stored.source.leapAxis, LeapAxisSelection::y);
    stored = choose(OutputValueType::vec3f);
    EXPECT_EQ(stored.source.leapAxis, LeapAxisSelection::xyz);
    EXPECT_EQ(stored.source.oscAddress, stored.source.oscEquivalentPath());
    // The axis and the address change within the step that changes the format, so two choices
    // leave two steps and not more.
    EXPECT_EQ(undoDepth(), 2) << "one step per choice";
}

TEST_F(InspectorViewTest, ASmoothingDragIsLiveUntilItEndsAsOneUndoStep)
{
    model->setSelectedRouteIDs({ fader.id });
    openView();
    SmoothParameterSlider &slider = *details().smoothing()->slider();
    const qreal y = slider.height() / 2.0;
    KitTest::press(slider, QPointF(SmoothParameterSlider::inset, y));
    // Moves in eighths of the width, from 1/8 to 5/8, where the release below also happens.
    for (int step = 1; step <= 5; ++step)
        KitTest::move(slider, QPointF(slider.width() * step / 8.0, y));
    EXPECT_EQ(documentRoute(fader.id)->outputSmoothing, 0.0) << "live only while dragging";
    EXPECT_EQ(undoDepth(), 0);
    KitTest::release(slider, QPointF(slider.width() * 5 / 8.0, y));
    // The release is at 0.625 of the width. The loose bound of 0.3 proves that a dragged value was
    // stored without fixing the slider's exact scale.
    EXPECT_GT(documentRoute(fader.id)->outputSmoothing, 0.3);
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(InspectorViewTest, ModuleRoutesShowTheirModulesSection)
{
    model->setSelectedRouteIDs({ audio.id });
    openView();
    ASSERT_NE(details().moduleSection(), nullptr);
    // Fields that do not apply to the source kind are absent, so their accessors return null;
    // callers have to check before using them.
    EXPECT_EQ(details().channelField(), nullptr);
    EXPECT_EQ(details().sourceAddressField(), nullptr);
    // Going back to an OSC route has to drop the audio section and create the address field again.
    model->setSelectedRouteIDs({ oscRoute.id });
    settle();
    EXPECT_EQ(details().moduleSection(), nullptr);
    EXPECT_NE(details().sourceAddressField(), nullptr);
}

TEST_F(InspectorViewTest, BindSelectsExactlyTheRouteThatReceivedTheParameter)
{
    openView();
    EXPECT_FALSE(browser().entries().offersFanOut()) << "no fan-out without a selection";
    const qsizetype routes = controller().document().routes.size();
    // Without a selection the place of the fan-out button must be dead: the click may neither add
    // a destination nor fall through to Bind.
    clickCard(QStringLiteral("/composition/layers/1/position"), true);
    EXPECT_EQ(controller().document().routes.size(), routes) << "where fan-out is not drawn";
    EXPECT_EQ(undoDepth(), 0);
    clickCard(QStringLiteral("/composition/layers/1/position"), false);
    ASSERT_EQ(controller().document().routes.size(), routes + 1) << "a new route";
    ASSERT_EQ(model->selectedRouteIDs().size(), 1);
    // Bind without a selection creates a route and selects it alone, so the single selected id has
    // to differ from the three ids of the fixture.
    const QUuid created = *model->selectedRouteIDs().begin();
    EXPECT_NE(created, fader.id);
    EXPECT_NE(created, oscRoute.id);
    EXPECT_NE(created, audio.id);
    EXPECT_EQ(documentRoute(created)->primaryDestination().address,
        QStringLiteral("/composition/layers/1/position"));

    // A QSet has no order, so the position in the document decides: fader comes before audio
    // there, although it is named second here.
    model->setSelectedRouteIDs({ audio.id, fader.id });
    settle();
    EXPECT_TRUE(browser().entries().offersFanOut());
    clickCard(QStringLiteral("/composition/speed"), true);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { fader.id }) << "the first in document order";
    // The two destinations from the fixture plus the new one, which is appended at the end and
    // leaves the primary in place.
    EXPECT_EQ(documentRoute(fader.id)->destinations.size(), 3);
    EXPECT_EQ(
        documentRoute(fader.id)->destinations.last().address, QStringLiteral("/composition/speed"));
}

TEST_F(InspectorViewTest, TheBannerWaitsAfterLearnTurnsOnWithAnOldCapture)
{
    openView();
    OSCQueryLearnBanner &banner = *browser().banner();
    EXPECT_TRUE(banner.isHidden());
    controller().setLearning(true);
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 9, 30));
    EXPECT_TRUE(banner.title()->text().startsWith(QStringLiteral("Captured: ")))
        << banner.title()->text().toStdString();
    // Switching Learn off and on again starts a new wait: the controller captured before must not
    // reappear in the title.
    controller().setLearning(false);
    controller().setLearning(true);
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.title()->text(), QStringLiteral("Waiting for MIDI fader or OSC message…"));
}

TEST_F(InspectorViewTest, PillsAndSearchFilterTheCards)
{
    openView();
    // One pill for all servers and one for each of the two.
    ASSERT_EQ(browser().pills().size(), 3);
    EXPECT_EQ(browser().pills().at(0)->chipText(), QStringLiteral("All (2)"));
    EXPECT_EQ(browser().pills().at(2)->chipText(), QStringLiteral("Resolume (:7000)"));
    // Two parameters from Millumin and three from Resolume.
    EXPECT_EQ(browser().entries().rowCount(), 5);
    QTest::mouseClick(browser().pills().at(2), Qt::LeftButton);
    EXPECT_EQ(model->selectedOSCQueryServer(), QStringLiteral("Resolume"));
    EXPECT_EQ(browser().entries().rowCount(), 3);
    EXPECT_EQ(browser().countLabel()->text(), QStringLiteral("3 OSCQuery parameters"));

    EXPECT_TRUE(browser().clearButton()->isHidden());
    // The search narrows the chosen server's three cards; of those, only "/composition/speed"
    // matches.
    QTest::keyClicks(browser().searchField(), QStringLiteral("speed"));
    EXPECT_EQ(model->oscQuerySearchText(), QStringLiteral("speed"));
    EXPECT_EQ(browser().entries().rowCount(), 1);
    EXPECT_FALSE(browser().clearButton()->isHidden());
    QTest::mouseClick(browser().clearButton(), Qt::LeftButton);
    EXPECT_EQ(model->oscQuerySearchText(), QString());
    // Clearing the search leaves the server pill in force, so three cards return and not all five.
    EXPECT_EQ(browser().entries().rowCount(), 3);
}

} // namespace
