/*
 * Follows the live values of a route between its live object and the document. The controller
 * hands out one live object per route; values are written there or by a routed message, and a
 * flush or a commit carries them into the active document. The tests check that this adds no undo
 * step, announces nothing when nothing changed, and survives an undo that brings a removed route
 * back. They run without an event loop, so every effect must be there when the call returns.
 */
#include "ControllerTestSupport.h"

#include <gtest/gtest.h>

TEST(Telemetry, OneObjectPerRouteThatAdoptsMissingValuesOnly)
{
    ConnectionController controller(false, false);
    ConnectionRoute fresh = makeRoute(oscSource("/a"), {});
    RouteLiveTelemetry *first = controller.telemetry(fresh);
    // The same pointer must come back, since views stay connected to the object they were given.
    EXPECT_EQ(controller.telemetry(fresh), first);
    EXPECT_FALSE(first->lastInputValue() || first->rawTargetInputValue() || first->lastOutputValue()
        || first->lastTriggeredAt() || first->liveOutputSmoothing());

    fresh.lastInputValue = 0.4;
    // The object had no input value yet, so it takes the 0.4 from the route.
    EXPECT_EQ(controller.telemetry(fresh)->lastInputValue(), 0.4);
    fresh.lastInputValue = 0.9;
    // It now holds 0.4, and a route that says 0.9 does not overwrite it: the live value counts as
    // the newer one.
    EXPECT_EQ(controller.telemetry(fresh)->lastInputValue(), 0.4);

    ConnectionRoute played = makeRoute(oscSource("/b"), {});
    played.lastInputValue = 0.4;
    RouteLiveTelemetry *created = controller.telemetry(played);
    // An object created from a route that already has an input also starts its raw target at that
    // value.
    EXPECT_EQ(created->rawTargetInputValue(), 0.4);
    EXPECT_FALSE(created->liveOutputSmoothing());
}

TEST(Telemetry, WithoutServicesEveryCommitLandsAtOnce)
{
    ConnectionController controller(false, false);
    ConnectionDocument document = controller.document();
    document.routes = { makeRoute(oscSource("/a"), {}) };
    controller.setDocument(document);
    // Taken after the document was set, so that only the commit below could add a step.
    const qsizetype steps = controller.undoStack().size();
    ConnectionDocument working = controller.document();
    working.routes[0].lastInputValue = 0.25;
    controller.commitTelemetryUpdate(working, false);
    EXPECT_EQ(controller.document().routes.first().lastInputValue, 0.25);
    // Played values are no edits: as undo steps they would bury the user's own changes.
    EXPECT_EQ(controller.undoStack().size(), steps);
}

TEST(Telemetry, FlushCopiesLiveValuesAndLeavesAnIdleDocumentAlone)
{
    ConnectionController controller(false, false);
    ConnectionDocument document = controller.document();
    document.routes = { makeRoute(oscSource("/a"), {}), makeRoute(oscSource("/b"), {}) };
    controller.setDocument(document);
    // Written to the live object alone; the document learns of it through the flush.
    controller.telemetry(document.routes.first())->setLastOutputValue(0.75);

    int changes = 0;
    QObject::connect(&controller, &ConnectionController::liveValuesFlushed, [&] { ++changes; });
    controller.syncLiveTelemetryIntoActiveDocument();
    EXPECT_EQ(controller.document().routes.first().lastOutputValue, 0.75);
    EXPECT_FALSE(controller.document().routes.at(1).lastOutputValue);
    EXPECT_EQ(changes, 1);
    // The document already holds 0.75, so a second flush finds no difference and must not emit the
    // signal.
    controller.syncLiveTelemetryIntoActiveDocument();
    EXPECT_EQ(changes, 1);

    // With no slot left, a flush must neither fail nor create one.
    controller.setSetlist({});
    controller.syncLiveTelemetryIntoActiveDocument();
    EXPECT_TRUE(controller.setlist().isEmpty());
}

TEST(Telemetry, UndoneDocumentGetsItsLiveValuesBackFromTheSameObject)
{
    ConnectionController controller(false, false);
    ConnectionDocument document = controller.document();
    const ConnectionRoute route = makeRoute(oscSource("/a"), {});
    document.routes = { route };
    controller.setDocument(document);
    // Not flushed, so the document that undo restores has no input value. The 0.5 exists in the
    // live object alone.
    controller.telemetry(route)->setLastInputValue(0.5);
    document.routes.clear();
    controller.setDocument(document);
    ASSERT_TRUE(controller.undo());
    ASSERT_EQ(controller.document().routes.size(), 1);
    EXPECT_FALSE(controller.document().routes.first().lastInputValue);
    // The live object outlived the removal of its route, and the restored route finds it again.
    EXPECT_EQ(controller.telemetry(controller.document().routes.first())->lastInputValue(), 0.5);
}

// A routed message sets a route's input, trigger and output together: its live widgets hear of it
// once, by `ran`; a value set on its own still announces itself.
TEST(Telemetry, ARunIsAnnouncedOnceAndALoneValueByItsOwnSignal)
{
    ConnectionController controller(false, false);
    const OSCTarget target = localTarget(9);
    ConnectionDocument document = documentWith(
        { target }, { makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
    controller.setDocument(document);
    RouteLiveTelemetry *live = controller.telemetry(controller.document().routes.first());
    int runs = 0, values = 0;
    QObject::connect(live, &RouteLiveTelemetry::ran, [&] { ++runs; });
    // The four signals have the same signature, which is what lets one list hold them and one loop
    // connect them.
    for (const auto signal : { &RouteLiveTelemetry::lastInputValueChanged,
             &RouteLiveTelemetry::rawTargetInputValueChanged,
             &RouteLiveTelemetry::lastOutputValueChanged,
             &RouteLiveTelemetry::lastTriggeredAtChanged })
        QObject::connect(live, signal, [&] { ++values; });

    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.25f) }), false);
    EXPECT_EQ(runs, 1);
    // The message set several values, but their own signals stay quiet, or a widget would redraw
    // once for each.
    EXPECT_EQ(values, 0);
    EXPECT_EQ(live->lastInputValue(), 0.25);
    EXPECT_EQ(live->lastOutputValue(), 0.25);
    EXPECT_TRUE(live->lastTriggeredMonotonicNs());

    // Outside a run no common signal follows, so the setter has to announce the change itself.
    live->setLastOutputValue(0.5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(values, 1);
}
