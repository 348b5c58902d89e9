// Selection and route editing commands: clicks, bulk edits, delete, duplicate and quick routes.
#include "AppModelTestSupport.h"

namespace {
// Five visible routes in address order r0…r4 and one that the search hides.
struct SelectionFixture : AppModelFixture {
    // Declared before hidden, whose initializer reads it: members are initialized in declaration
    // order.
    OSCTarget kinevo = namedTarget(1, "Kinevo");
    // Holds the five visible routes but not the hidden one. These are copies made before the
    // document is shown, so r(1) still yields its identifier after that route is deleted from the
    // document.
    QList<ConnectionRoute> routes;
    // Neither its label nor its address contains "shown", the text the constructor searches for.
    ConnectionRoute hidden = labelledRoute(oscSource("/h"), kinevo, "/h", "hidden");

    SelectionFixture()
    {
        // Index 3 gives source and destination address "/3" and the label "shown 3", so a label in
        // a failure message tells the position.
        for (int index = 0; index < 5; ++index) {
            routes.append(labelledRoute(oscSource(QStringLiteral("/%1").arg(index)), kinevo,
                QStringLiteral("/%1").arg(index), QStringLiteral("shown %1").arg(index)));
        }
        // The hidden route goes last, at document index 5, which leaves document indexes 0 to 4
        // equal to the arguments of r(). show() also empties the undo history, so tests built on
        // this fixture count steps from 0.
        show(documentWith({ kinevo }, routes + QList<ConnectionRoute> { hidden }));
        model->setSearchText("shown");
    }
    // Valid for 0 to 4; the hidden route is reached through its own member.
    QUuid r(int index) const { return routes.at(index).id; }
    // Both ends are included: range(1, 3) holds three identifiers and range(3, 3) holds one. A
    // start above the end gives an empty set.
    QSet<QUuid> range(int from, int to) const
    {
        QSet<QUuid> ids;
        for (int index = from; index <= to; ++index)
            ids.insert(r(index));
        return ids;
    }
};

constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
} // namespace

// Runs a table of selection, anchor and clicks through one shared model. The anchor is the last
// clicked route, from which a shift click spans its range.
TEST_F(SelectionFixture, ClicksSelectRangesAndToggles)
{
    struct Click {
        int route; // -1: the hidden route
        Qt::KeyboardModifiers modifiers;
    };
    const auto id = [&](int route) { return route < 0 ? hidden.id : r(route); };
    // An absent anchor means no earlier click, while -1 means the hidden route. With anchor 1,
    // shift clicks on 3 and then 0 add 1 to 3 and 0 to 1, giving 0 to 3, and the anchor stays at
    // 1. A hidden anchor has no visible position, so a shift click on 2 selects just 2 and moves
    // the anchor there; adding ctrl also keeps what was selected.
    const struct {
        const char *name;
        QSet<QUuid> selection;
        std::optional<int> anchor;
        QList<Click> clicks;
        QSet<QUuid> expected;
        std::optional<int> expectedAnchor;
    } cases[] = {
        { "plain click", range(0, 2), 0, { { 3, Qt::NoModifier } }, range(3, 3), 3 },
        { "option does nothing", range(0, 0), 0, { { 2, Qt::AltModifier } }, range(2, 2), 2 },
        { "shift without anchor or selection", {}, std::nullopt, { { 2, shift } }, range(2, 2), 2 },
        { "shift from the first selected route", range(3, 3), std::nullopt, { { 1, shift } },
            range(1, 3), std::nullopt },
        { "two shift clicks add both ranges", {}, 1, { { 3, shift }, { 0, shift } }, range(0, 3),
            1 },
        { "shift on the anchor", range(4, 4), 2, { { 2, shift } }, range(2, 2) + range(4, 4), 2 },
        { "shift from a hidden anchor", { hidden.id }, -1, { { 2, shift } }, range(2, 2), 2 },
        { "ctrl-shift from a hidden anchor", { hidden.id }, -1, { { 2, shift | ctrl } },
            range(2, 2) + QSet<QUuid> { hidden.id }, 2 },
        { "ctrl on a selected route", range(1, 3), 1, { { 2, ctrl } }, { r(1), r(3) }, 2 },
    };
    // Selection and anchor are both set for each row, because the model still carries the result
    // of the row before.
    for (const auto &row : cases) {
        model->setSelectedRouteIDs(row.selection);
        // The condition asks whether an anchor is present, not whether it is nonzero, so 0 stands
        // for r(0). Wrapping both branches in an optional gives the conditional expression one
        // type.
        model->setLastClickedRouteID(
            row.anchor ? std::optional(id(*row.anchor)) : std::optional<QUuid>());
        // No reset between clicks: the second shift click has to build on the selection left by
        // the first.
        for (const Click &click : row.clicks)
            model->handleRowSelection(id(click.route), click.modifiers);
        EXPECT_EQ(model->selectedRouteIDs(), row.expected) << row.name;
        EXPECT_EQ(model->lastClickedRouteID(),
            row.expectedAnchor ? std::optional(id(*row.expectedAnchor)) : std::optional<QUuid>())
            << row.name;
    }
    EXPECT_EQ(undoDepth(), 0) << "clicks never write the document";
}

// The undo depth is followed through the whole test, so each block depends on the steps the
// earlier ones left behind.
TEST_F(SelectionFixture, BulkCommandsCountRoutesAndWriteOneStep)
{
    // An identifier that matches no route still counts as a selection: the command reports 0
    // routes instead of staying silent, yet records no step.
    model->setSelectedRouteIDs({ QUuid::createUuid() });
    model->setSelectedRoutesEnabled(true);
    EXPECT_EQ(model->flashMessage(), "0 route(s) enabled");
    EXPECT_EQ(undoDepth(), 0) << "nothing changed, nothing to undo";

    // Three identifiers are selected, but one belongs to no route, so the message says 2.
    model->setSelectedRouteIDs({ r(0), hidden.id, QUuid::createUuid() });
    model->setSelectedRoutesEnabled(false);
    EXPECT_EQ(model->flashMessage(), "2 route(s) muted") << "hidden routes count, gone ones not";
    // Index 5 is the hidden route, which shows that the search filter does not limit bulk edits.
    EXPECT_FALSE(controller().document().routes.at(5).isEnabled);
    EXPECT_EQ(undoDepth(), 1);

    // The selection survives the mute, so the same two routes are changed here, as the second undo
    // step.
    model->setSelectedRoutesSendRate(SendFrequencyHz::hz120);
    EXPECT_EQ(model->flashMessage(), "2 route(s) set to 120 Hz");
    EXPECT_EQ(controller().document().routes.at(0).sendRateHz, SendFrequencyHz::hz120);

    // A target identifier unknown to the document is stored as given. With no target name to show,
    // the message falls back to "OSC".
    const QUuid nowhere = QUuid::createUuid();
    model->setSelectedRoutesTarget(nowhere);
    EXPECT_EQ(model->flashMessage(), "2 route(s) redirected to OSC");
    EXPECT_EQ(controller().document().routes.at(0).primaryDestination().targetID, nowhere);
    // Redirecting to a target that exists puts its name in the message.
    model->setSelectedRoutesTarget(kinevo.id);
    EXPECT_EQ(model->flashMessage(), "2 route(s) redirected to Kinevo");
    // One step each for the mute, the rate and the two redirects, although each command changed
    // two routes.
    EXPECT_EQ(undoDepth(), 4);

    model->setSelectedRouteIDs({});
    // A marker text: if one of the three commands flashed a message, even one about 0 routes, it
    // would replace "before". This is where an empty selection differs from one that holds an
    // unknown identifier.
    model->flash("before");
    model->setSelectedRoutesEnabled(true);
    model->setSelectedRoutesSendRate(SendFrequencyHz::hz1);
    model->deleteSelectedRoutes();
    EXPECT_EQ(model->flashMessage(), "before") << "an empty selection does nothing";
    EXPECT_EQ(undoDepth(), 4);
}

// Selects one visible route, the hidden one and an identifier of no route, then checks what
// remains in the document, the selection and the anchor.
TEST_F(SelectionFixture, DeleteRemovesHiddenSelectedRoutesToo)
{
    // The anchor is set on a route that is not deleted, so it has to outlive the command.
    model->setLastClickedRouteID(r(4));
    model->setSelectedRouteIDs({ r(1), hidden.id, QUuid::createUuid() });
    model->deleteSelectedRoutes();
    EXPECT_EQ(model->flashMessage(), "2 route(s) removed");
    // Read from the document and not from the visible routes, since the search would leave out the
    // hidden route whether it was deleted or not.
    QStringList left;
    for (const ConnectionRoute &route : controller().document().routes)
        left.append(route.label);
    EXPECT_EQ(left, QStringList({ "shown 0", "shown 2", "shown 3", "shown 4" }));
    // The selection is emptied completely, including the identifier that matched no route.
    EXPECT_TRUE(model->selectedRouteIDs().isEmpty());
    EXPECT_EQ(model->lastClickedRouteID(), r(4));
    // Both removals share one step, so a single undo covers them.
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(SelectionFixture, DuplicateInsertsAFreshCopyAfterTheOriginal)
{
    // Gives r(2) an input value and a second destination, so that the copy has something beyond
    // its label to carry over. show() then puts the edited document back with an empty history.
    ConnectionDocument document = controller().document();
    document.routes[2].lastInputValue = 0.3;
    document.routes[2].destinations.append(oscDestination(kinevo, "/fan"));
    show(document);

    model->setSelectedRouteIDs({ r(2) });
    model->duplicateSelectedRoute();
    // Kept in a local list because the two references below point into it.
    const QList<ConnectionRoute> after = controller().document().routes;
    // Six routes plus the copy. The assertion ends the test on a wrong size, before the indexes
    // below are used.
    ASSERT_EQ(after.size(), 7);
    const ConnectionRoute &original = after.at(2);
    const ConnectionRoute &copy = after.at(3);
    EXPECT_NE(copy.id, original.id);
    ASSERT_EQ(copy.destinations.size(), 2);
    // Each destination needs its own new identifier as well as the route; its address is carried
    // over unchanged.
    for (int index = 0; index < 2; ++index) {
        EXPECT_NE(copy.destinations.at(index).id, original.destinations.at(index).id);
        EXPECT_EQ(copy.destinations.at(index).address, original.destinations.at(index).address);
    }
    EXPECT_EQ(copy.label, original.label);
    // An exact comparison works here because 0.3 is copied and never recalculated.
    EXPECT_EQ(copy.lastInputValue, 0.3);
    // The selection moves from the original to the copy, so a following command acts on the new
    // route.
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { copy.id });
    EXPECT_EQ(model->flashMessage(), "Route duplicated");
    EXPECT_EQ(undoDepth(), 1);

    // With an empty selection, duplication falls back to the first visible route, unlike the bulk
    // commands, which do nothing. Its copy lands at index 1, where "shown 1" stood before.
    model->setSelectedRouteIDs({});
    model->duplicateSelectedRoute();
    EXPECT_EQ(controller().document().routes.at(1).label, "shown 0")
        << "with nothing selected the first visible route is copied";
}

// Adds one quick route of each listed kind to the same document and compares source, destination,
// value ranges and side effects with the table.
TEST_F(AppModelFixture, QuickRoutesOfEveryKind)
{
    // Two targets are present so that the check on the destination can tell that the first one is
    // chosen.
    const OSCTarget kinevo = namedTarget(1, "Kinevo");
    ConnectionDocument document = documentWith({ kinevo, namedTarget(2, "Other") }, {});
    // The modules start switched off, so a flag found on later must have been set by
    // addQuickRoute.
    document.inputConfig.enableAudio = document.inputConfig.enableBeatDetector = false;
    document.inputConfig.enableLeapMotion = document.inputConfig.enableGamepads = false;
    document.inputConfig.enableMediaPipe = false;
    show(document);
    using I = InputSourcesConfiguration;
    // The module column points to the configuration flag that the kind switches on, and is null
    // for the MIDI and OSC kinds, where no flag is checked. Ranges follow the source: the note, CC
    // and program change rows map 0 to 127 onto a tool size up to 10, while pitch bend has an
    // input maximum of 1.
    const struct {
        SourceKind kind;
        const char *device;
        const char *sourceAddress;
        LeapAxisSelection axis;
        const char *address;
        const char *memo;
        OutputValueType type;
        double inMax;
        double outMax;
        const char *label;
        bool I::*module;
    } cases[] = {
        { SourceKind::midiCC, "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize",
            "toolSize", OutputValueType::float_, 127, 10, "", nullptr },
        { SourceKind::midiNote, "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize",
            "toolSize", OutputValueType::float_, 127, 10, "", nullptr },
        { SourceKind::midiPitchBend, "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize",
            "toolSize", OutputValueType::float_, 1, 10, "", nullptr },
        { SourceKind::midiProgramChange, "*", "/fader/1", LeapAxisSelection::x,
            "/setCurrentToolSize", "toolSize", OutputValueType::float_, 127, 10, "", nullptr },
        { SourceKind::audio, "Microphone MacBook Pro", "/audio/level", LeapAxisSelection::x,
            "/emitter/rate", "rate", OutputValueType::float_, 1, 1, "#audio", &I::enableAudio },
        { SourceKind::beatDetector, "Beat Detector", "/beat/pulse", LeapAxisSelection::x,
            "/emitter/active", "active", OutputValueType::bool_, 1, 1, "#beat",
            &I::enableBeatDetector },
        { SourceKind::leapMotion, "Leap Motion", "/leap/right/index/xyz", LeapAxisSelection::xyz,
            "/setCurrentToolPosition", "Position 3D (fff)", OutputValueType::vec3f, 1, 1, "#leap3d",
            &I::enableLeapMotion },
        { SourceKind::gamepad, "*", "/gamepad/leftStick/x", LeapAxisSelection::x,
            "/setCurrentToolSize", "toolSize", OutputValueType::float_, 1, 10, "#pad",
            &I::enableGamepads },
        { SourceKind::mediaPipe, "MediaPipe", "/mediapipe/hand/right/y", LeapAxisSelection::x,
            "/setCurrentToolSize", "toolSize", OutputValueType::float_, 1, 10, "#mpipe",
            &I::enableMediaPipe },
        { SourceKind::osc, "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize", "toolSize",
            OutputValueType::float_, 1, 10, "", nullptr },
    };
    for (const auto &row : cases) {
        const QString kind = rawValue(row.kind);
        // Steps pile up from row to row, so each row measures its own increase.
        const qsizetype steps = undoDepth();
        // Leaves the route details tab first; otherwise the later check would pass without the
        // command having switched tabs.
        model->setInspectorTab(InspectorTab::oscQuery);
        model->addQuickRoute(row.kind);
        const ConnectionDocument after = controller().document();
        // A quick route is appended, so the last route is the one just added.
        const ConnectionRoute &route = after.routes.last();
        // One step even for the kinds that also switch on a module: route and switch are undone
        // together.
        EXPECT_EQ(undoDepth(), steps + 1) << kind.toStdString();
        EXPECT_EQ(route.source.kind, row.kind);
        EXPECT_EQ(route.source.deviceID, QString::fromUtf8(row.device)) << kind.toStdString();
        EXPECT_EQ(route.source.oscAddress, QString::fromUtf8(row.sourceAddress));
        EXPECT_EQ(route.source.leapAxis, row.axis) << kind.toStdString();
        EXPECT_EQ(route.source.midiChannel, 1);
        ASSERT_EQ(route.destinations.size(), 1);
        const ConnectionDestination &destination = route.destinations.first();
        EXPECT_EQ(destination.targetID, kinevo.id);
        EXPECT_EQ(destination.address, QString::fromUtf8(row.address)) << kind.toStdString();
        EXPECT_EQ(destination.memo, QString::fromUtf8(row.memo));
        EXPECT_EQ(destination.outputType, row.type) << kind.toStdString();
        EXPECT_EQ(destination.inMax, row.inMax) << kind.toStdString();
        EXPECT_EQ(destination.outMax, row.outMax) << kind.toStdString();
        EXPECT_EQ(route.label, QString::fromUtf8(row.label));
        EXPECT_EQ(route.sendRateHz, SendFrequencyHz::hz60);
        // A null member pointer must not be applied to the configuration, hence the guard.
        if (row.module) {
            EXPECT_TRUE(after.inputConfig.*row.module) << kind.toStdString();
        }
        EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { route.id });
        EXPECT_EQ(model->inspectorTab(), InspectorTab::routeDetails);
        EXPECT_EQ(model->flashMessage(), "Added new " + label(row.kind) + " route");
    }
    // The document began without routes and none of the ten rows replaced an earlier one.
    EXPECT_EQ(controller().document().routes.size(), 10);

    // An empty document tests two limits at once: repeating a kind gives two routes with different
    // identifiers, and without a target the route is still created, with no target identifier.
    show(ConnectionDocument {});
    model->addQuickRoute(SourceKind::osc);
    model->addQuickRoute(SourceKind::osc);
    const QList<ConnectionRoute> twins = controller().document().routes;
    ASSERT_EQ(twins.size(), 2);
    EXPECT_NE(twins.at(0).id, twins.at(1).id);
    EXPECT_FALSE(twins.at(0).primaryDestination().targetID) << "a document without targets";
}

TEST_F(AppModelFixture, AQuickAudioRoutePulsesOnlyASilentInput)
{
    // The precondition of the test: at 0.1 or more the input would already count as sound, and no
    // pulse would be due.
    ASSERT_LT(controller().audioLevels().low, 0.1);
    model->addQuickRoute(SourceKind::audio);
    // A snapshot taken after the first route, against which the second call is compared.
    const AudioSpectrumLevels pulsed = controller().audioLevels();
    EXPECT_GT(pulsed.low, 0.1) << "silence: the route is shown working with a test pulse";

    // The first pulse now plays the part of the sound present, as its low level is above 0.1. A
    // second pulse would show up in the beat count or in the curve.
    model->addQuickRoute(SourceKind::audio);
    EXPECT_EQ(controller().audioLevels().beatCount, pulsed.beatCount)
        << "with sound present no second pulse";
    EXPECT_EQ(controller().audioLevels().fftCurve, pulsed.fftCurve);
}

// The edits the views ask of the view model: each one undo step when it changes something, none
// otherwise, and a module route switches its module on in the same step.
TEST_F(SelectionFixture, ViewEditsAreOneStepEachAndNoneWithoutChange)
{
    // With targets numbered 1 and 7, the next number is 8 when taken from the highest, but would
    // be 3 when taken from the count.
    OSCTarget far = namedTarget(7, "Far");
    // Audio is switched off so that addModuleRoute has something to switch on. Clearing the
    // history afterwards keeps this preparation out of the counts.
    controller().edit([&](ConnectionDocument &document) {
        document.targets.append(far);
        document.inputConfig.enableAudio = false;
    });
    controller().clearUndoHistory();

    // The index 1 passed in is replaced. The caller has to use the returned target, which carries
    // the number actually given.
    OSCTarget added = model->addTarget(namedTarget(1, "Added"));
    EXPECT_EQ(added.index, 8) << "numbered after the highest number, not the count";
    EXPECT_EQ(controller().document().targets.last().id, added.id);
    EXPECT_EQ(undoDepth(), 1);

    const ConnectionRoute top = labelledRoute(oscSource("/top"), kinevo, "/top", "shown top");
    model->addRouteAtTop(top);
    EXPECT_EQ(controller().document().routes.first().id, top.id);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { top.id });
    EXPECT_EQ(undoDepth(), 2);

    ConnectionRoute audio = labelledRoute(oscSource("/a"), kinevo, "/a", "audio");
    // The helper is given an OSC source, so the kind is changed here to make it an audio route.
    audio.source.kind = SourceKind::audio;
    model->addModuleRoute(audio, SourceKind::audio);
    EXPECT_TRUE(controller().document().inputConfig.enableAudio);
    EXPECT_EQ(controller().document().routes.last().id, audio.id);
    EXPECT_EQ(undoDepth(), 3) << "the switch and the route in one step";

    // Four requests that change nothing: an unknown route, a MIDI kind, a module already on and
    // routing set to its present state. Removal also reports failure by returning false.
    EXPECT_FALSE(model->removeRoute(QUuid::createUuid()));
    model->setInputModuleEnabled(SourceKind::midiCC, false);
    model->setInputModuleEnabled(SourceKind::audio, true);
    model->setRoutingEnabled(controller().document().oscInputEnabled);
    EXPECT_EQ(undoDepth(), 3) << "nothing changed, nothing to undo";

    EXPECT_TRUE(model->removeRoute(audio.id));
    model->setInputModuleEnabled(SourceKind::audio, false);
    // Negating the current state guarantees a change whatever the document's default is.
    model->setRoutingEnabled(!controller().document().oscInputEnabled);
    EXPECT_EQ(undoDepth(), 6);
    EXPECT_FALSE(controller().document().inputConfig.enableAudio);

    // Undoes routing, then the audio switch, then the removal, which returns to the state after
    // step 3: the audio route is last again and its module is on.
    controller().undo();
    controller().undo();
    controller().undo();
    EXPECT_EQ(controller().document().routes.last().id, audio.id);
    EXPECT_TRUE(controller().document().inputConfig.enableAudio);
}
