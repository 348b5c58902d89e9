// Which slots hold unsaved edits, and saving one slot for the quit prompt.
#include "../oscquery/StageOSCQueryServer.h"
#include "AppModelTestSupport.h"
#include "EventLoopWait.h"
#include "files/ConnectionDocumentFile.h"

#include <QFile>

namespace {
// The folder lives as long as the fixture, so every test starts with an empty one. The shows that
// write() makes all send to the same kinevo target.
struct UnsavedFixture : AppModelFixture {
    QTemporaryDir folder;
    OSCTarget kinevo = namedTarget(1, "Kinevo");

    // Saves a show with one route labelled after it, so write("Show") gives "Show route" and a
    // test can tell from the label which file was loaded. The extension changes only the file
    // name; the content is a show document either way.
    QString write(const QString &name, const QString &extension = "wirloom")
    {
        ConnectionDocument document = documentWith(
            { kinevo }, { labelledRoute(oscSource("/a"), kinevo, "/a", name + " route") });
        document.name = name;
        const QString path = folder.filePath(name + "." + extension);
        ConnectionDocumentFile::save(document, path);
        return path;
    }
    // Edits the way a user's change does: a changed copy of the whole document goes back through
    // setDocument, which leaves one undo step. The document must have a route, as routes[0] is not
    // checked.
    void rename(const QString &label)
    {
        ConnectionDocument document = controller().document();
        document.routes[0].label = label;
        controller().setDocument(document);
    }
};
} // namespace

TEST_F(UnsavedFixture, EditsMarkTheActiveSlotUntilUndoneSavedOrReplaced)
{
    model->open(QUrl::fromLocalFile(write("Show")), false);
    EXPECT_FALSE(model->isModified() || model->hasUnsavedEdits());
    // Connected after the open, so the counts start from the clean show and leave out what opening
    // itself signals.
    SignalCounter modified(model.get(), &AppModel::isModifiedChanged);
    SignalCounter unsaved(model.get(), &AppModel::hasUnsavedEditsChanged);

    controller().handleIncomingOSCMessage(oscMessage("/a", { OSCCodec::Value(0.5f) }), false);
    // Proves that the message reached the route; without this the next check would also pass if
    // nothing had arrived. 0.5 is exact in both float and double, so comparing with equality
    // works.
    ASSERT_EQ(controller().document().routes.first().lastInputValue, 0.5);
    EXPECT_FALSE(model->isModified()) << "live values are not edits";

    rename("edited");
    EXPECT_TRUE(model->isModified() && model->hasUnsavedEdits());
    EXPECT_EQ(modified.count, 1);
    EXPECT_EQ(unsaved.count, 1);
    controller().undo();
    EXPECT_FALSE(model->isModified() || model->hasUnsavedEdits());
    EXPECT_EQ(modified.count, 2);

    rename("edited again");
    services->fileToSave = folder.filePath("Saved.wirloom");
    model->saveFilePanel();
    EXPECT_FALSE(model->isModified());
    // Two changes from the edit and its undo, then one for the second rename and one for the save
    // make 4.
    EXPECT_EQ(modified.count, 4) << "no flicker while the rename lands";

    rename("edited once more");
    // write("Saved") overwrites the very file the panel just saved. The label "Saved route"
    // therefore shows that the file was read again and the edit dropped.
    model->open(QUrl::fromLocalFile(write("Saved")), false);
    ASSERT_EQ(controller().document().routes.first().label, "Saved route");
    EXPECT_FALSE(model->isModified()) << "replacing discards the edits without asking";
}

// A stage server found on the network (probed over real HTTP) adds its target to the show, but
// no one edited the show: no modified mark, no undo step, no quit prompt. An edit after it is one
// step whose undo keeps the found targets, and saving writes them.
TEST_F(UnsavedFixture, WhatAProbeFindsIsNoUnsavedEditAndSurvivesUndo)
{
    model->open(QUrl::fromLocalFile(write("Show")), false);
    SignalCounter modified(model.get(), &AppModel::isModifiedChanged);
    StageOSCQueryServer first(QStringLiteral("First stage"));
    StageOSCQueryServer second(QStringLiteral("Second stage"));
    ASSERT_TRUE(first.listen() && second.listen());
    // The answer comes in later through the event loop, so this waits until the target list has
    // grown past its size before the probe. Waiting for growth, not for a fixed size, lets both
    // servers use it.
    const auto probe = [&](const QString &name, const StageOSCQueryServer &stage) {
        const qsizetype before = controller().document().targets.size();
        controller().probeOSCQueryServer(
            name, QStringLiteral("127.0.0.1"), stage.httpPort(), std::nullopt);
        return waitUntil([&] { return controller().document().targets.size() > before; });
    };

    ASSERT_TRUE(probe("First stage", first)) << "the first server was not probed";
    EXPECT_FALSE(model->isModified() || model->hasUnsavedEdits());
    EXPECT_EQ(modified.count, 0);
    EXPECT_EQ(undoDepth(), 0);

    rename("edited");
    ASSERT_TRUE(probe("Second stage", second)) << "the second server was not probed";
    const QList<OSCTarget> found = controller().document().targets;
    // Kinevo from the file and one target for each of the two servers.
    ASSERT_EQ(found.size(), 3);
    EXPECT_TRUE(model->isModified());
    // The step is the rename. The second server was found after it and must not add a step of its
    // own.
    EXPECT_EQ(undoDepth(), 1);
    // The state before the rename knew only the first server, so a plain return to it would lose
    // the second one.
    ASSERT_TRUE(controller().undo());
    EXPECT_EQ(controller().document().targets, found);
    EXPECT_FALSE(model->isModified() || model->hasUnsavedEdits())
        << "back at the saved show, with what the network holds";

    rename("saved with the stages");
    services->fileToSave = folder.filePath("Found.wirloom");
    model->saveFilePanel();
    EXPECT_EQ(
        ConnectionDocumentFile::load(folder.filePath("Found.wirloom")).value().targets, found);
}

TEST_F(UnsavedFixture, SaveSlotWritesAnInactiveSlotWithoutSwitchingOrUndo)
{
    const QString showPath = write("Show");
    model->open(QUrl::fromLocalFile(showPath), false);
    // With true the show stays and Encore becomes a second slot, read below as at(1).
    model->open(QUrl::fromLocalFile(write("Encore")), true);
    const QUuid show = controller().setlist().at(0).id;
    const QUuid encore = controller().setlist().at(1).id;
    controller().switchConfiguration(show);
    rename("show edit");
    controller().switchConfiguration(encore);
    rename("encore edit");
    // Both slots are listed, in setlist order: the edit to the show has to outlive the switch away
    // from it.
    ASSERT_EQ(model->modifiedSlotIDs(), QList<QUuid>({ show, encore }));
    // Two renames were made, yet only the one in the active slot can be undone here.
    ASSERT_EQ(undoDepth(), 1);

    EXPECT_TRUE(model->saveSlot(show));
    EXPECT_EQ(controller().activeSlotID(), encore);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(model->modifiedSlotIDs(), QList<QUuid> { encore });
    EXPECT_TRUE(model->isModified() && model->hasUnsavedEdits());
    // Had saveSlot written the active document instead of the slot's own, the label here would be
    // "encore edit".
    EXPECT_EQ(ConnectionDocumentFile::load(showPath).value().routes.first().label, "show edit");
    EXPECT_TRUE(services->proposedNames.isEmpty()) << "its own file, no chooser";

    // An id that is in no slot gives false.
    EXPECT_FALSE(model->saveSlot(QUuid::createUuid()));
}

TEST_F(UnsavedFixture, ASlotWithoutADocumentFileAsksWhereToSave)
{
    const QString imported = write("Imported", "osc3");
    ConfigurationSlot slot;
    slot.title = "Imported";
    slot.filePath = imported;
    slot.document = controller().document();
    slot.document.name = "Imported";
    controller().setSetlist({ slot });
    controller().setActiveSlotID(slot.id);
    // The bytes are read before any save, to compare with the file at the end of the test.
    const QByteArray original = [&] {
        QFile file(imported);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // An empty fileToSave stands for a user who closes the chooser without picking a file.
    services->fileToSave.reset();
    EXPECT_FALSE(model->saveSlot(slot.id)) << "a cancelled chooser cancels";
    // The proposed name ends in .wirloom although the slot's file ends in .osc3.
    EXPECT_EQ(services->proposedNames, QStringList { "Imported.wirloom" });

    services->fileToSave = folder.filePath("Imported copy.wirloom");
    EXPECT_TRUE(model->saveSlot(slot.id));
    EXPECT_TRUE(ConnectionDocumentFile::load(*services->fileToSave));
    QFile file(imported);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), original) << "a foreign file is never written over";
}
