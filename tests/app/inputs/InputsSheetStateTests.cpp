/*
 * Drives InputsConfigSheetState as the inputs sheet would and reads the outcome from the document,
 * the model's selection and the undo stack. A module without routes shows a draft that lives in
 * the sheet state; adding an interaction copies it into the document, and a new address on the
 * hand-tracking draft does so as well. Edits of existing routes find them by id in the current
 * document, so changes made elsewhere survive. The depth of the undo stack measures whether an
 * action was one step, which is why the setup empties it. The InputsSheetTexts tests need no model
 * and call the text functions directly.
 */
#include "../controller/ControllerTestSupport.h"
#include "model/SensorCatalog.h"
#include "shell/AppModel.h"
#include "shell/inputs/InputsConfigSheetState.h"
#include "shell/inputs/InputsSheetTexts.h"
#include "shell/inputs/ModuleDraftRoutes.h"
#include "shell/inputs/SensorChannelBinding.h"

#include <gtest/gtest.h>

namespace {
// A view model without services whose document has one target and no module routes.
class SheetStateTest : public EnglishInterface, public testing::Test {
protected:
    // The three modules start switched off, so that the tests can see adding a route switch one
    // on. The gamepad flag is left alone for the test that switches it off. The body may use
    // target and model because members are initialised before it runs.
    SheetStateTest()
    {
        ConnectionDocument document = documentWith({ target }, {});
        document.inputConfig.enableAudio = false;
        document.inputConfig.enableBeatDetector = false;
        document.inputConfig.enableLeapMotion = false;
        controller().setDocument(document);
        // Must come after setDocument, which adds an undo step itself; in this order the tests
        // start at a depth of 0.
        controller().clearUndoHistory();
    }
    ConnectionController &controller() { return model.controller(); }
    // Returns a copy, so a test that wants to change the document edits the copy and hands it back
    // through setDocument.
    ConnectionDocument document() { return controller().document(); }
    qsizetype undoDepth() { return controller().undoStack().size(); }
    // Appends, so the order of the calls is the order in the document, and the tests of the
    // fallback to a module's first route rely on it. It also empties the undo history: a depth
    // read before the call no longer compares with one read after it.
    QUuid addRoute(ConnectionRoute route)
    {
        ConnectionDocument edited = document();
        edited.routes.append(route);
        controller().setDocument(edited);
        controller().clearUndoHistory();
        return route.id;
    }
    // Starts from the module's own draft, so the route has the shape the sheet would give it. The
    // address is filled in because the audio and beat drafts have none.
    static ConnectionRoute moduleRoute(
        SourceKind kind, const QString &address = QStringLiteral("/x"))
    {
        ConnectionRoute route = ModuleDraftRoutes::draft(kind);
        route.id = QUuid::createUuid();
        route.destinations.first().address = address;
        return route;
    }
    // Searches the document as it stands at the call and returns a copy. An empty result means the
    // route is gone, which the removal test relies on.
    std::optional<ConnectionRoute> routeWithID(const QUuid &id)
    {
        for (const ConnectionRoute &route : document().routes) {
            if (route.id == id)
                return route;
        }
        return std::nullopt;
    }

    AppModel model { false, false };
    OSCTarget target = localTarget(9, QStringLiteral("Stage"));
};

TEST_F(SheetStateTest, DraftsHoldTheirModulesShapeAndAreNewEachPresentation)
{
    struct Case {
        SourceKind kind;
        const char *label;
        const char *device;
        const char *sourceAddress;
        LeapAxisSelection axis;
        const char *address;
        const char *memo;
        OutputValueType type;
    };
    // Hand tracking is the one draft of the three with an address and a memo from the start. A
    // user can therefore change its address without having to fill an empty field, and that change
    // is what promotes it in a later test.
    const Case cases[] = {
        { SourceKind::audio, "#audio", "*", "/audio/level", LeapAxisSelection::x, "", "",
            OutputValueType::float_ },
        { SourceKind::beatDetector, "#beat", "Beat Detector", "/beat/pulse", LeapAxisSelection::x,
            "", "", OutputValueType::bool_ },
        { SourceKind::leapMotion, "#leap3d", "Leap Motion", "/leap/right/index/xyz",
            LeapAxisSelection::xyz, "/setCurrentToolPosition", "Position 3D (fff)",
            OutputValueType::vec3f },
    };
    // Two sheets over one model, both opened on the same tab. They share the document but not
    // their drafts, which the id comparisons at the end of the loop show.
    InputsConfigSheetState first(model, InputTab::audio);
    InputsConfigSheetState second(model, InputTab::audio);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ConnectionRoute &draft = first.draft(c.kind);
        EXPECT_EQ(draft.label, QString::fromUtf8(c.label));
        EXPECT_EQ(draft.source.kind, c.kind);
        EXPECT_EQ(draft.source.deviceID, QString::fromUtf8(c.device));
        EXPECT_EQ(draft.source.oscAddress, QString::fromUtf8(c.sourceAddress));
        EXPECT_EQ(draft.source.leapAxis, c.axis);
        // The audio and hand fields are expected on all three drafts, whatever their kind: a draft
        // carries the full set of source defaults, not just those of its module.
        EXPECT_EQ(draft.source.audioFreqMin, 0.16);
        EXPECT_EQ(draft.source.audioLevelMax, 0.45);
        EXPECT_EQ(draft.source.leapHand, LeapHandSelection::right);
        EXPECT_EQ(draft.source.leapJoint, LeapInputJoint::index);
        EXPECT_TRUE(draft.isEnabled);
        EXPECT_EQ(draft.sendRateHz, SendFrequencyHz::hz60);
        EXPECT_EQ(draft.outputSmoothing, 0.0);
        // An ASSERT, because first() must not be called on an empty list.
        ASSERT_EQ(draft.destinations.size(), 1);
        const ConnectionDestination &destination = draft.destinations.first();
        EXPECT_EQ(destination.address, QString::fromUtf8(c.address));
        EXPECT_EQ(destination.memo, QString::fromUtf8(c.memo));
        EXPECT_EQ(destination.outputType, c.type);
        EXPECT_FALSE(destination.targetID.has_value());
        EXPECT_EQ(destination.inMin, 0.0);
        EXPECT_EQ(destination.inMax, 1.0);
        EXPECT_EQ(destination.outMin, 0.0);
        EXPECT_EQ(destination.outMax, 1.0);
        EXPECT_EQ(destination.curve, ScalingCurve::linear);
        // The ids differ in both the route and its destination. A draft with a fixed id would be
        // mistaken for the draft of an earlier presentation.
        EXPECT_NE(second.draft(c.kind).id, draft.id);
        EXPECT_NE(second.draft(c.kind).destinations.first().id, destination.id);
    }
}

TEST_F(SheetStateTest, TabsMapToTheirModulesKind)
{
    const std::pair<InputTab, SourceKind> cases[] = { { InputTab::audio, SourceKind::audio },
        { InputTab::beatDetector, SourceKind::beatDetector },
        { InputTab::leapMotion, SourceKind::leapMotion },
        { InputTab::gamepad, SourceKind::gamepad },
        { InputTab::mediaPipe, SourceKind::mediaPipe } };
    for (const auto &[tab, kind] : cases)
        EXPECT_EQ(sourceKind(tab), kind) << rawValue(tab).toStdString();
    // Raw values are matched with their case: "leapMotion" is known, and "LeapMotion" gives
    // nothing instead of a near match.
    EXPECT_EQ(fromRawValue<InputTab>(QStringLiteral("leapMotion")), InputTab::leapMotion);
    EXPECT_FALSE(fromRawValue<InputTab>(QStringLiteral("LeapMotion")).has_value());
}

TEST_F(SheetStateTest, SelectionFallsBackToTheFirstRouteAndResetsOnTabChange)
{
    // Two beat routes, so that the fallback to the first can be told from a choice of the second,
    // and one route of another module for the stale id.
    const QUuid firstBeat = addRoute(moduleRoute(SourceKind::beatDetector));
    const QUuid secondBeat = addRoute(moduleRoute(SourceKind::beatDetector));
    const QUuid leap = addRoute(moduleRoute(SourceKind::leapMotion));

    InputsConfigSheetState state(model, InputTab::beatDetector);
    EXPECT_EQ(state.selectedModuleRouteID(), firstBeat);
    // The choice is made in the sheet and passed on to the model, so the model's selection shows
    // the same route.
    state.selectRoute(secondBeat);
    EXPECT_EQ(state.selectedRoute(SourceKind::beatDetector)->id, secondBeat);
    EXPECT_EQ(model.selectedRouteIDs(), QSet<QUuid> { secondBeat });
    // Another module's id is stale for this module: its first route shows.
    EXPECT_EQ(state.selectedRoute(SourceKind::leapMotion)->id, leap);

    // Leaving the tab and coming back drops the choice of the second beat route; the selection
    // starts again from the first.
    state.setSelectedTab(InputTab::leapMotion);
    state.setSelectedTab(InputTab::beatDetector);
    EXPECT_EQ(state.selectedModuleRouteID(), firstBeat);

    // Without a route of the module the draft shows; the channel tabs leave the choice alone.
    EXPECT_FALSE(state.selectedRoute(SourceKind::audio).has_value());
    // selectedRoute is empty when the module has no route, while shownRoute has something to give
    // in either case: here the draft, recognised by its id.
    EXPECT_EQ(state.shownRoute(SourceKind::audio).id, state.draft(SourceKind::audio).id);
    state.setSelectedTab(InputTab::gamepad);
    EXPECT_EQ(state.selectedModuleRouteID(), firstBeat);
    // Unlike switching to the gamepad tab, opening the sheet on it starts with no module route
    // chosen, as there is no earlier choice to keep.
    InputsConfigSheetState onGamepads(model, InputTab::gamepad);
    EXPECT_FALSE(onGamepads.selectedModuleRouteID().has_value());
}

TEST_F(SheetStateTest, DraftEditsStayInTheSheetButALeapAddressChangePromotes)
{
    InputsConfigSheetState state(model, InputTab::audio);
    for (const SourceKind kind : { SourceKind::audio, SourceKind::beatDetector }) {
        // Passing the draft's own id sends the edit to the draft. For audio and beat even a new
        // address stays there; the same change promotes the hand-tracking draft below.
        state.applySectionUpdate(kind, state.draft(kind).id,
            [](ConnectionRoute &route) { route.destinations.first().address = "/moved"; });
        EXPECT_EQ(state.draft(kind).destinations.first().address, "/moved");
    }
    // Kept before the edits, because promotion creates a route with another id and the two are
    // compared afterwards.
    const QUuid leapDraft = state.draft(SourceKind::leapMotion).id;
    // The hand is not the address, so this edit stays in the draft: no route appears and there is
    // nothing to undo.
    state.applySectionUpdate(SourceKind::leapMotion, leapDraft,
        [](ConnectionRoute &route) { route.source.leapHand = LeapHandSelection::left; });
    EXPECT_TRUE(document().routes.isEmpty());
    EXPECT_EQ(undoDepth(), 0);

    // The new address turns the draft into a route. It brings along the left hand set by the edit
    // before, and the document's target fills the destination, which had none.
    state.applySectionUpdate(SourceKind::leapMotion, leapDraft,
        [](ConnectionRoute &route) { route.destinations.first().address = "/hand/position"; });
    ASSERT_EQ(document().routes.size(), 1);
    const ConnectionRoute promoted = document().routes.first();
    EXPECT_NE(promoted.id, leapDraft);
    EXPECT_EQ(promoted.source.leapHand, LeapHandSelection::left);
    EXPECT_EQ(promoted.primaryDestination().address, "/hand/position");
    EXPECT_EQ(promoted.primaryDestination().targetID, target.id);
    EXPECT_TRUE(document().inputConfig.enableLeapMotion);
    // One step covers both the new route and the module's switch, so a single undo takes back the
    // whole promotion.
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(state.selectedModuleRouteID(), promoted.id);
    EXPECT_EQ(model.selectedRouteIDs(), QSet<QUuid> { promoted.id });
}

TEST_F(SheetStateTest, AddingCopiesTheDraftAndSwitchesTheModuleOnInOneStep)
{
    // The draft's device is "*". With a device known, adding writes that device's name into the
    // route, so the list must be supplied before the interaction is added.
    controller().takeAudioDevices({ AudioInputDeviceDescriptor { "hw:1", 1, "Scarlett 2i2" } });
    InputsConfigSheetState state(model, InputTab::audio);
    // Changes the draft first, to show that the added route is copied from the draft as edited and
    // not from fresh defaults.
    state.applySectionUpdate(SourceKind::audio, state.draft(SourceKind::audio).id,
        [](ConnectionRoute &route) { route.source.audioMode = AudioInteractionMode::subBass; });
    state.addModuleInteraction(SourceKind::audio);
    ASSERT_EQ(document().routes.size(), 1);
    const ConnectionRoute added = document().routes.first();
    EXPECT_EQ(added.source.audioMode, AudioInteractionMode::subBass);
    EXPECT_EQ(added.source.deviceID, "Scarlett 2i2");
    EXPECT_EQ(added.label, "#audio");
    EXPECT_EQ(added.primaryDestination().address, "");
    EXPECT_EQ(added.primaryDestination().outputType, OutputValueType::float_);
    EXPECT_TRUE(document().inputConfig.enableAudio);
    // The route and the enabled flag arrive together: had they been two edits, the depth would be
    // 2.
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(state.selectedModuleRouteID(), added.id);

    // Without a target the beat route's destination has none.
    ConnectionDocument bare = document();
    // The targets go but the audio route stays, so the beat route is the last in the list and not
    // the first.
    bare.targets.clear();
    controller().setDocument(bare);
    state.addModuleInteraction(SourceKind::beatDetector);
    const ConnectionRoute beat = document().routes.last();
    // The beat draft has an empty address, yet the added route gets one, with the memo "active"
    // from its last part. The audio route above kept its empty address, so the default depends on
    // the module.
    EXPECT_EQ(beat.primaryDestination().address, "/emitter/active");
    EXPECT_EQ(beat.primaryDestination().memo, "active");
    EXPECT_EQ(beat.primaryDestination().outputType, OutputValueType::bool_);
    EXPECT_FALSE(beat.primaryDestination().targetID.has_value());
    EXPECT_EQ(InputsSheetTexts::actionText(beat, document()), "Kinevo · /emitter/active");

    // Gamepads are bound channel by channel and not by module routes, so the call must change
    // nothing; an unchanged depth shows that not even an empty step was recorded.
    const qsizetype before = undoDepth();
    state.addModuleInteraction(SourceKind::gamepad);
    EXPECT_EQ(undoDepth(), before);
}

TEST_F(SheetStateTest, UpdatesAndRemovalFindTheRouteByIdAsItIsNow)
{
    // Three routes of one module, with different addresses: b is edited and then removed, c is
    // disabled and then deleted behind the sheet's back, and a is left to take the selection.
    const QUuid a = addRoute(moduleRoute(SourceKind::beatDetector, "/a"));
    const QUuid b = addRoute(moduleRoute(SourceKind::beatDetector, "/b"));
    const QUuid c = addRoute(moduleRoute(SourceKind::beatDetector, "/c"));
    InputsConfigSheetState state(model, InputTab::beatDetector);

    // A change made elsewhere after the sheet read the route is kept by the sheet's edit.
    model.updateRoute(b, [](ConnectionRoute &route) { route.label = "renamed"; });
    // The edit sets the rate alone, on the route as the document has it now. If the sheet wrote
    // back a copy it had read earlier, the label "renamed" would be lost.
    state.applySectionUpdate(SourceKind::beatDetector, b,
        [](ConnectionRoute &route) { route.sendRateHz = SendFrequencyHz::hz10; });
    EXPECT_EQ(routeWithID(b)->label, "renamed");
    EXPECT_EQ(routeWithID(b)->sendRateHz, SendFrequencyHz::hz10);

    state.setRouteEnabled(c, false);
    EXPECT_FALSE(routeWithID(c)->isEnabled);

    // The removal acts on the selected route, so b is selected first. Afterwards the choice falls
    // back to a, the module's first route.
    state.selectRoute(b);
    state.removeSelectedRoute(SourceKind::beatDetector);
    EXPECT_FALSE(routeWithID(b).has_value());
    EXPECT_EQ(state.selectedModuleRouteID(), a);

    // A route deleted meanwhile gets nothing.
    const qsizetype before = undoDepth();
    // Deletes c through the document, so the sheet is not told. This counts as one undo step; the
    // two sheet calls that follow find no route and add none, hence before + 1.
    ConnectionDocument edited = document();
    edited.routes.removeIf([&c](const ConnectionRoute &route) { return route.id == c; });
    controller().setDocument(edited);
    // The false result tells the caller that the route was not found, so the function passed in
    // had nothing to change.
    EXPECT_FALSE(state.updateRoute(c, [](ConnectionRoute &route) { route.label = "x"; }));
    state.setRouteEnabled(c, true);
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_EQ(document().routes.size(), 1);
}

TEST_F(SheetStateTest, ModuleSwitchChangesOnlyItsFlagInOneStep)
{
    InputsConfigSheetState state(model, InputTab::audio);
    // The whole configuration is kept and compared, so a change to another module's flag would
    // fail as well, not just a wrong gamepad flag.
    const InputSourcesConfiguration before = document().inputConfig;
    state.setModuleEnabled(InputTab::gamepad, false);
    InputSourcesConfiguration expected = before;
    expected.enableGamepads = false;
    EXPECT_EQ(document().inputConfig, expected);
    EXPECT_EQ(undoDepth(), 1);
    // Switching a module on or off does not move the sheet to that module's tab.
    EXPECT_EQ(state.selectedTab(), InputTab::audio);
}

TEST(InputsSheetTexts, InputColumnOfEachModule)
{
    EnglishInterface english;
    // The drafts serve as sample routes here: the text functions take a route and a device list,
    // so neither a model nor a document is needed.
    ConnectionRoute leap = ModuleDraftRoutes::draft(SourceKind::leapMotion);
    leap.source.leapHand = LeapHandSelection::left;
    leap.source.leapJoint = LeapInputJoint::palm;
    leap.source.leapAxis = LeapAxisSelection::xy;
    EXPECT_EQ(InputsSheetTexts::inputRowTitle(leap, {}), "left · palm (XY)");

    ConnectionRoute audio = ModuleDraftRoutes::draft(SourceKind::audio);
    // The draft's device "*" is resolved for display: a fixed name with no devices, the first
    // device when there are some. A route with a device of its own shows that one, and "Line" is
    // second in the list so that the two cases differ.
    EXPECT_EQ(InputsSheetTexts::inputRowTitle(audio, {}), "Microphone MacBook Pro");
    const QList<AudioInputDeviceDescriptor> devices { { "a", 1, "USB Mic" }, { "b", 2, "Line" } };
    EXPECT_EQ(InputsSheetTexts::inputRowTitle(audio, devices), "USB Mic");
    audio.source.deviceID = "Line";
    EXPECT_EQ(InputsSheetTexts::inputRowTitle(audio, devices), "Line");

    // A hand-tracking route on XYZ shows the badge even when it sends one float; so does an
    // audio route sending three.
    leap.source.leapAxis = LeapAxisSelection::xyz;
    leap.destinations.first().outputType = OutputValueType::float_;
    EXPECT_TRUE(InputsSheetTexts::sendsTripleFloat(leap));
    audio.destinations.first().outputType = OutputValueType::vec3f;
    EXPECT_TRUE(InputsSheetTexts::sendsTripleFloat(audio));
    // Back to one float, the audio route loses the badge: for audio the output type decides it,
    // while for hand tracking the axis alone was enough.
    audio.destinations.first().outputType = OutputValueType::float_;
    EXPECT_FALSE(InputsSheetTexts::sendsTripleFloat(audio));
}

TEST(InputsSheetTexts, CardSubtitlesFollowLiveState)
{
    EnglishInterface english;
    // The tempo is rounded to a whole number: 119.6 gives 120, and the half in 118.5 goes up to
    // 119, where rounding halves to even would give 118. A tempo that is not a number becomes a
    // dash, while the beat's place in the bar is still shown.
    EXPECT_EQ(InputsSheetTexts::beatCardSubtitle(119.6, 3), "120 BPM · 3/4");
    EXPECT_EQ(InputsSheetTexts::beatCardSubtitle(118.5, 1), "119 BPM · 1/4");
    EXPECT_EQ(InputsSheetTexts::beatCardSubtitle(std::nan(""), 2), "— BPM · 2/4");
    // Connected pads are listed by name; an empty list gives a fixed text, so the subtitle is not
    // left blank.
    EXPECT_EQ(InputsSheetTexts::gamepadCardSubtitle({ "A", "B" }), "A, B");
    EXPECT_EQ(InputsSheetTexts::gamepadCardSubtitle({}), "PS · Xbox · Switch");
    EXPECT_EQ(InputsSheetTexts::audioCardSubtitle({}), "Microphone MacBook Pro");
    EXPECT_EQ(InputsSheetTexts::leapCardSubtitle(true), "Live (3×f XYZ)");
    // Two texts are read in French before the language is put back. The last expectation repeats
    // the same call in English, so it also shows that the text is looked up at each call and not
    // kept from the first.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(InputsSheetTexts::leapCardSubtitle(false), "Mains 3D · Triple Float");
    EXPECT_EQ(InputsSheetTexts::addRouteTitle(SourceKind::audio), "Ajouter une route FFT");
    Localization::setCurrent(AppLanguage::en);
    EXPECT_EQ(InputsSheetTexts::addRouteTitle(SourceKind::audio), "Add FFT Route");
}
} // namespace
