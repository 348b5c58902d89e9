// Which slots hold unsaved edits, and saving one slot for the quit prompt.
#include "AppModelTestSupport.h"
#include "files/ConnectionDocumentFile.h"

#include <QFile>

namespace {
struct UnsavedFixture : AppModelFixture {
    QTemporaryDir folder;
    OSCTarget kinevo = namedTarget(1, "Kinevo");

    QString write(const QString &name, const QString &extension = "wirloom")
    {
        ConnectionDocument document = documentWith(
            { kinevo }, { labelledRoute(oscSource("/a"), kinevo, "/a", name + " route") });
        document.name = name;
        const QString path = folder.filePath(name + "." + extension);
        ConnectionDocumentFile::save(document, path);
        return path;
    }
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
    SignalCounter modified(model.get(), &AppModel::isModifiedChanged);
    SignalCounter unsaved(model.get(), &AppModel::hasUnsavedEditsChanged);

    controller().handleIncomingOSCMessage(oscMessage("/a", { OSCCodec::Value(0.5f) }), false);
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
    EXPECT_EQ(modified.count, 4) << "no flicker while the rename lands";

    rename("edited once more");
    model->open(QUrl::fromLocalFile(write("Saved")), false);
    ASSERT_EQ(controller().document().routes.first().label, "Saved route");
    EXPECT_FALSE(model->isModified()) << "replacing discards the edits without asking";
}

TEST_F(UnsavedFixture, SaveSlotWritesAnInactiveSlotWithoutSwitchingOrUndo)
{
    const QString showPath = write("Show");
    model->open(QUrl::fromLocalFile(showPath), false);
    model->open(QUrl::fromLocalFile(write("Encore")), true);
    const QUuid show = controller().setlist().at(0).id;
    const QUuid encore = controller().setlist().at(1).id;
    controller().switchConfiguration(show);
    rename("show edit");
    controller().switchConfiguration(encore);
    rename("encore edit");
    ASSERT_EQ(model->modifiedSlotIDs(), QList<QUuid>({ show, encore }));
    ASSERT_EQ(undoDepth(), 1);

    EXPECT_TRUE(model->saveSlot(show));
    EXPECT_EQ(controller().activeSlotID(), encore);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_EQ(model->modifiedSlotIDs(), QList<QUuid> { encore });
    EXPECT_TRUE(model->isModified() && model->hasUnsavedEdits());
    EXPECT_EQ(ConnectionDocumentFile::load(showPath).value().routes.first().label, "show edit");
    EXPECT_TRUE(services->proposedNames.isEmpty()) << "its own file, no chooser";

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
    const QByteArray original = [&] {
        QFile file(imported);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    services->fileToSave.reset();
    EXPECT_FALSE(model->saveSlot(slot.id)) << "a cancelled chooser cancels";
    EXPECT_EQ(services->proposedNames, QStringList { "Imported.wirloom" });

    services->fileToSave = folder.filePath("Imported copy.wirloom");
    EXPECT_TRUE(model->saveSlot(slot.id));
    EXPECT_TRUE(ConnectionDocumentFile::load(*services->fileToSave));
    QFile file(imported);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), original) << "a foreign file is never written over";
}
