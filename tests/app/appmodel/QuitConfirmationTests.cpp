// Quitting with unsaved edits: whether the operator is asked, and what each answer does.
#include "AppModelTestSupport.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/QuitConfirmation.h"

#include <QFile>

namespace {
// Runs `confirmQuit` with a canned answer and checks whether quitting may go on, how often the
// question was put and what ends up on disk. `openEditedShow` goes through a real file, so the
// edited document has a path to save to; an untitled one takes its path from the fake chooser.
// `questions` adds up over all calls in a test.
struct QuitFixture : AppModelFixture {
    QTemporaryDir folder;
    int questions = 0;

    // A show opened from its file, then edited.
    QString openEditedShow()
    {
        ConnectionDocument show = documentWith({}, { makeRoute(oscSource("/a"), {}) });
        show.name = QStringLiteral("Show");
        const QString path = folder.filePath("show.wirloom");
        // `save` returns an error if there is one, so false means the file was written.
        EXPECT_FALSE(ConnectionDocumentFile::save(show, path));
        model->open(QUrl::fromLocalFile(path), false);
        ConnectionDocument edited = controller().document();
        edited.routes.first().label = QStringLiteral("edited");
        controller().setDocument(edited);
        return path;
    }
    // Returns true when the application may quit. The count rises only if the question is really
    // put.
    bool quitAnswering(QuitChoice choice)
    {
        return confirmQuit(*model, [this, choice] {
            ++questions;
            return choice;
        });
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(QuitFixture, NothingToSaveQuitsWithoutAsking)
{
    // An incoming message is not an edit, so it leaves nothing to save.
    controller().handleIncomingOSCMessage(oscMessage("/a", { OSCCodec::Value(0.5f) }), false);
    // The answer would be cancel, so true can only mean that nobody was asked.
    EXPECT_TRUE(quitAnswering(QuitChoice::cancel));
    EXPECT_EQ(questions, 0);
}

TEST_F(QuitFixture, EachAnswer)
{
    const QString path = openEditedShow();
    const QByteArray before = contents(path);

    EXPECT_FALSE(quitAnswering(QuitChoice::cancel));
    EXPECT_TRUE(model->hasUnsavedEdits());
    EXPECT_TRUE(quitAnswering(QuitChoice::discard));
    EXPECT_EQ(contents(path), before) << "don't save writes nothing";
    EXPECT_EQ(questions, 2);

    // Discarding kept the edit in memory, so there is still something to save here.
    EXPECT_TRUE(quitAnswering(QuitChoice::save));
    EXPECT_NE(contents(path), before);
    EXPECT_FALSE(model->hasUnsavedEdits());
}

// An untitled document asks for a file: without one, the application stays.
TEST_F(QuitFixture, ACancelledChooserOrAFailedSaveKeepsTheApplication)
{
    model->addQuickRoute(SourceKind::midiCC);
    ASSERT_TRUE(model->hasUnsavedEdits());
    // No file is set yet, which stands for a cancelled chooser.
    EXPECT_FALSE(quitAnswering(QuitChoice::save));
    EXPECT_TRUE(model->hasUnsavedEdits());

    services->fileToSave = folder.filePath("missing folder/show.wirloom");
    EXPECT_FALSE(quitAnswering(QuitChoice::save));
    EXPECT_TRUE(model->alert().has_value()) << "the failure is reported";

    services->fileToSave = folder.filePath("show.wirloom");
    EXPECT_TRUE(quitAnswering(QuitChoice::save));
    EXPECT_TRUE(QFile::exists(folder.filePath("show.wirloom")));
}

// The rig sets the operator's setlist aside; its edits are still the operator's to lose.
TEST_F(QuitFixture, AnEditSetAsideByTheRigStillAsks)
{
    const QString path = openEditedShow();
    model->loadSimulatedRig();
    ASSERT_TRUE(controller().isSimulatedRigActive());
    EXPECT_FALSE(quitAnswering(QuitChoice::cancel));
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(quitAnswering(QuitChoice::save));
    // The edit lands in the show's own file, although the rig was the active setlist when the
    // answer was given.
    EXPECT_EQ(ConnectionDocumentFile::load(path).value().routes.first().label, "edited");
}
