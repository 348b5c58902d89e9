/*
 * Drives a ConnectionController through its public calls and reads back the document, setlist,
 * undo and redo stacks, status text and audio analysis rate. A write goes through setDocument into
 * the active slot and, when it changes more than live values, puts the previous document on the
 * undo stack and empties redo. Undo and redo then move one document between the stacks. Switching
 * to another slot drops that history, while choosing the active one again keeps it. Status texts
 * are compared word for word in English, so the interface language has to be set before the
 * controller exists.
 */
#include "ControllerTestSupport.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"

#include <gtest/gtest.h>

namespace {
struct StateFixture : EnglishInterface, testing::Test {
    // Built this way the controller runs neither the routing OSC server nor the HTTP server, as
    // the first test checks.
    ConnectionController controller { false, false };

    // Returns an edited copy; the controller changes only when the caller hands it to setDocument.
    ConnectionDocument renamed(const QString &name)
    {
        ConnectionDocument document = controller.document();
        document.name = name;
        return document;
    }
};
} // namespace

TEST_F(StateFixture, StartsWithOneUntitledSlotHoldingTheStartupDocument)
{
    ASSERT_EQ(controller.setlist().size(), 1);
    EXPECT_EQ(controller.activeSlotID(), controller.setlist().first().id);
    const ConnectionDocument document = controller.document();
    EXPECT_EQ(document.name, QStringLiteral("Untitled"));
    EXPECT_EQ(document.oscInputPort, 8020);
    ASSERT_EQ(document.targets.size(), 1);
    EXPECT_EQ(document.targets.first().name, QStringLiteral("Kinevo"));
    EXPECT_EQ(document.targets.first().port, 2337);
    EXPECT_EQ(document.targets.first().oscQueryPort, quint16 { 2338 });
    ASSERT_EQ(document.snapshots.size(), 1);
    EXPECT_EQ(document.activeSnapshotID, document.snapshots.first().id);
    EXPECT_FALSE(controller.hasRoutingOSCServer());
    EXPECT_FALSE(controller.hasHTTPServer());
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral("Ready — MIDI, Gamepad, Leap Motion, MediaPipe & OSC routing active"));
}

TEST_F(StateFixture, UndoRightAfterStartChangesNothing)
{
    // An undo or redo with nothing to take must also leave the status text as it was, so it is
    // saved before the calls.
    const QString status = controller.statusMessage();
    EXPECT_FALSE(controller.undo());
    EXPECT_FALSE(controller.redo());
    EXPECT_EQ(controller.statusMessage(), status);
}

TEST_F(StateFixture, UndoKeepsTheNewestHundredDocuments)
{
    // The 101 writes push "Untitled" and then "Edit 1" to "Edit 100", one more than the limit of
    // 100, so the oldest falls out. "Edit 101" is the current document and is not on the stack.
    for (int edit = 1; edit <= 101; ++edit)
        controller.setDocument(renamed(QStringLiteral("Edit %1").arg(edit)));
    ASSERT_EQ(controller.undoStack().size(), 100);
    // The document from before the first edit has been dropped.
    EXPECT_EQ(controller.undoStack().first().name, QStringLiteral("Edit 1"));
    EXPECT_EQ(controller.undoStack().last().name, QStringLiteral("Edit 100"));
    // Undo takes "Edit 100" off the stack, which is why the status reports 99 remaining steps.
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(controller.document().name, QStringLiteral("Edit 100"));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Undone — 99 step(s) remaining (Ctrl+Z)"));
}

TEST_F(StateFixture, LiveValueOnlyWriteAddsNoStepAndKeepsRedo)
{
    // Two edits and one undo leave a redo entry and an undo entry, so that losing either one would
    // show.
    ConnectionDocument withRoute = controller.document();
    withRoute.routes.append(makeRoute(oscSource("/in"), {}));
    controller.setDocument(withRoute);
    controller.setDocument(renamed(QStringLiteral("Renamed")));
    ASSERT_TRUE(controller.undo());
    ASSERT_EQ(controller.redoStack().size(), 1);
    const qsizetype undoSteps = controller.undoStack().size();

    ConnectionDocument live = controller.document();
    // Only run-time fields differ from the current document here. The write must still store them,
    // as the last check shows, without counting as an edit.
    live.routes[0].lastInputValue = 0.4;
    live.routes[0].lastOutputValue = 0.4;
    live.routes[0].lastTriggeredAt = QDateTime::currentDateTime();
    controller.setDocument(live);

    EXPECT_EQ(controller.undoStack().size(), undoSteps);
    EXPECT_EQ(controller.redoStack().size(), 1);
    EXPECT_EQ(controller.document().routes.first().lastInputValue, 0.4);
}

TEST_F(StateFixture, DistinctEditAfterUndoClearsRedo)
{
    controller.setDocument(renamed(QStringLiteral("A")));
    ASSERT_TRUE(controller.undo());
    // "B" starts a new branch from the untitled document, so the undone "A" can no longer be
    // redone.
    controller.setDocument(renamed(QStringLiteral("B")));
    EXPECT_TRUE(controller.redoStack().isEmpty());
    EXPECT_FALSE(controller.redo());
}

TEST_F(StateFixture, UndoRedoUndoMovesOneDocumentAcrossEachTime)
{
    ConnectionDocument edited = controller.document();
    edited.routes.append(makeRoute(oscSource("/in"), {}));
    // The live value travels with a structural change, the new route, so the write is a step. It
    // lets the test see what redo brings back: the route, but not the 0.7.
    edited.routes[0].lastInputValue = 0.7;
    controller.setDocument(edited);
    ASSERT_TRUE(controller.undo());
    EXPECT_TRUE(controller.document().routes.isEmpty());
    ASSERT_TRUE(controller.redo());
    ASSERT_EQ(controller.document().routes.size(), 1);
    // Redo restores the document without its run-time values.
    EXPECT_FALSE(controller.document().routes.first().lastInputValue.has_value());
    EXPECT_EQ(
        controller.statusMessage(), QStringLiteral("Redone — 0 step(s) remaining (Ctrl+Shift+Z)"));
    ASSERT_TRUE(controller.undo());
    // After undo, redo and undo the single edit lies on the redo stack, with no duplicate left on
    // either side.
    EXPECT_EQ(controller.undoStack().size(), 0);
    EXPECT_EQ(controller.redoStack().size(), 1);
}

TEST_F(StateFixture, WritingRenamesTheActiveSlot)
{
    controller.setDocument(renamed(QStringLiteral("Concert")));
    EXPECT_EQ(controller.setlist().first().title, QStringLiteral("Concert"));
}

TEST_F(StateFixture, EmptySetlistGivesDefaultsAndAWriteCreatesOneSlot)
{
    // Without slots the document falls back to defaults with no targets, unlike the startup
    // document, which has one.
    controller.setSetlist({});
    EXPECT_EQ(controller.document().name, QStringLiteral("Untitled"));
    EXPECT_TRUE(controller.document().targets.isEmpty());
    ConnectionDocument document;
    document.name = QStringLiteral("Fresh");
    // The write has no slot to go to, so it creates one, names it after the document and makes it
    // active.
    controller.setDocument(document);
    ASSERT_EQ(controller.setlist().size(), 1);
    EXPECT_EQ(controller.setlist().first().title, QStringLiteral("Fresh"));
    EXPECT_EQ(controller.activeSlotID(), controller.setlist().first().id);
}

TEST_F(StateFixture, SwitchingConfigurationClearsHistoryOnlyForAnotherSlot)
{
    controller.setDocument(renamed(QStringLiteral("First")));
    ConfigurationSlot second;
    second.title = QStringLiteral("Second");
    second.document.name = QStringLiteral("Second");
    second.document.oscInputPort = 9000;
    // The slot is copied into the list together with its id, so second.id still finds it below.
    controller.setSetlist(QList<ConfigurationSlot>(controller.setlist()) << second);

    // Choosing the active slot again succeeds and sets the status, but the one undo step from the
    // rename survives.
    EXPECT_TRUE(controller.switchConfiguration(controller.activeSlotID()));
    EXPECT_EQ(controller.undoStack().size(), 1);
    EXPECT_EQ(
        controller.statusMessage(), QStringLiteral("Active configuration: First (OSC :8020)"));

    // An unknown id is refused. The successful switch after it clears the history, so undo cannot
    // bring the first slot's document into the second.
    EXPECT_FALSE(controller.switchConfiguration(QUuid::createUuid()));
    EXPECT_TRUE(controller.switchConfiguration(second.id));
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_EQ(controller.document().name, QStringLiteral("Second"));
    EXPECT_EQ(
        controller.statusMessage(), QStringLiteral("Active configuration: Second (OSC :9000)"));
}

TEST_F(StateFixture, SwitchingByTextTakesANumberOrATitle)
{
    ConfigurationSlot second;
    second.title = QStringLiteral("Encore");
    second.document.name = QStringLiteral("Show B");
    controller.setSetlist(QList<ConfigurationSlot>(controller.setlist()) << second);
    const QUuid first = controller.setlist().first().id;

    // Positions count from 1 and surrounding blanks are ignored. Text matches without regard to
    // case against the slot title or the document's name: "show b" finds the slot titled "Encore".
    EXPECT_TRUE(controller.switchConfiguration(QStringLiteral(" 2 ")));
    EXPECT_EQ(controller.activeSlotID(), second.id);
    EXPECT_TRUE(controller.switchConfiguration(QStringLiteral("untitled")));
    EXPECT_EQ(controller.activeSlotID(), first);
    EXPECT_TRUE(controller.switchConfiguration(QStringLiteral("show b")));
    EXPECT_EQ(controller.activeSlotID(), second.id);
    // A partial title is not enough, and position 3 does not exist with two slots.
    EXPECT_FALSE(controller.switchConfiguration(QStringLiteral("Enc")));
    EXPECT_FALSE(controller.switchConfiguration(QStringLiteral("3")));
}

TEST_F(StateFixture, EnergySaverSwitchResyncsAndSetsStatusEvenWhenUnchanged)
{
    controller.setEnergySaverMode(true);
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral(
            "Minimalist Energy-Saver Mode active (Alt+Tab / Ctrl+Shift+E) — routing 100% "
            "live, UI display idle"));
    EXPECT_EQ(controller.audioInputEngine().targetMaxHz(), 60);
    controller.setEnergySaverMode(false);
    // The second call changes nothing, yet the status and the rate of 120 must hold after it just
    // as after a real switch.
    controller.setEnergySaverMode(false);
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral("120 Hz display active (Alt+Tab / Ctrl+Shift+E for Energy-Saver mode)"));
    EXPECT_EQ(controller.audioInputEngine().targetMaxHz(), 120);
}

TEST_F(StateFixture, AudioAnalysisRateFollowsTheFastestEnabledAudioRoute)
{
    ConnectionSource audio
        = ConnectionSource::make(SourceKind::audio, QStringLiteral("*"), 1, 0, "/audio/level");
    ConnectionRoute fast = makeRoute(audio, {});
    // The route asks for 240 Hz, above the usual 120, and so raises the analysis rate.
    fast.sendRateHz = SendFrequencyHz::hz240;
    ConnectionDocument document = controller.document();
    document.routes = { fast };
    controller.setDocument(document);
    EXPECT_EQ(controller.audioInputEngine().targetMaxHz(), 240);
    // A disabled route no longer counts, so the rate drops back from 240 to 120.
    document.routes[0].isEnabled = false;
    controller.setDocument(document);
    EXPECT_EQ(controller.audioInputEngine().targetMaxHz(), 120);
}
