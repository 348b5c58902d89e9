// Opening, saving and exporting through the view model, with real files in a private folder and
// the fake choosers; the recent-file list and the start-up document; the transient message.
#include "AppModelTestSupport.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/RecentFileList.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {
// Runs the view model's open, save, export and recent-file commands and checks the setlist,
// document, selection and messages they leave. A typical test writes its files, builds a setlist
// with `startWith`, which goes through the model's own `open`, and then runs the command under
// test. The fake services work both ways: a test sets the chooser's answer before the call and
// reads the proposed names, filters and clipboard after it. Recent files pass between models
// through QSettings, so a test that needs them recorded makes its own model with `makeModel(true)`
// instead of using the fixture's.
struct FilesFixture : AppModelFixture {
    QTemporaryDir folder;
    OSCTarget kinevo = namedTarget(1, "Kinevo");

    // A document file with the given name and number of routes; returns its URL.
    QUrl write(const QString &name, int routeCount, const QString &fileName = {})
    {
        ConnectionDocument document = documentWith({ kinevo }, {});
        document.name = name;
        for (int index = 0; index < routeCount; ++index) {
            document.routes.append(labelledRoute(oscSource(QStringLiteral("/%1").arg(index)),
                kinevo, QStringLiteral("/%1").arg(index), name + QString::number(index)));
        }
        // The document name doubles as the file name, so writing the same name again overwrites
        // the earlier file. A separate file name gives two files one title: `write("Show", 1,
        // "other")` puts a document titled Show in other.wirloom.
        const QString path = folder.filePath((fileName.isEmpty() ? name : fileName) + ".wirloom");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The destructor of `file` flushes and closes it on return, so the text is on disk before
        // the caller uses the URL.
        file.write(document.toJsonText().value());
        return QUrl::fromLocalFile(path);
    }
    QUrl writeBroken(const QString &fileName)
    {
        const QString path = folder.filePath(fileName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("{ not a document");
        return QUrl::fromLocalFile(path);
    }
    QStringList titles() { return textsOf(controller().setlist(), &ConfigurationSlot::title); }
    QString activeTitle()
    {
        // Titles may repeat, so the active slot is found by id. An id that matches no slot gives
        // an empty string, which fails a comparison with any real title.
        for (const ConfigurationSlot &slot : controller().setlist()) {
            if (slot.id == controller().activeSlotID())
                return slot.title;
        }
        return {};
    }
    // A setlist of these files, the first one active, as a fresh run would open them.
    void startWith(const QList<QUrl> &files)
    {
        // The list and the active id must come from the same slot object, or the active id would
        // name nothing. The first `open` below replaces this slot, so it does not show up in the
        // resulting setlist.
        const ConfigurationSlot untitled;
        controller().setSetlist({ untitled });
        controller().setActiveSlotID(untitled.id);
        model->open(files.first(), false);
        for (qsizetype index = 1; index < files.size(); ++index)
            model->open(files.at(index), true);
        // Each added file becomes the active slot when it opens, so the first one has to be made
        // active again.
        controller().switchConfiguration(controller().setlist().first().id);
    }
    // Reads the settings themselves, not a model's list, so a test can tell what is stored from
    // what a model shows.
    QStringList storedRecentPaths()
    {
        return QSettings().value(RecentFileList::settingsKey()).toStringList();
    }
};
} // namespace

TEST_F(FilesFixture, OpenAddsOrReplacesByTheSetlistAtHand)
{
    // Every `write` runs while this table is built, before the first row is tried. A path written
    // more than once therefore holds its last content for all rows: B.wirloom ends with the 1
    // route given by the last row's setlist.
    const struct {
        const char *name;
        QList<QUrl> setlist;
        QUrl opened;
        bool addAsNewSlot;
        QStringList titles;
        const char *active;
    } cases[] = {
        { "same name replaces", { write("Show", 2) }, write("Show", 1, "Show copy"), false,
            { "Show" }, "Show" },
        { "another name joins a one-slot setlist", { write("Show", 2) }, write("Encore", 1), false,
            { "Show", "Encore" }, "Encore" },
        { "a setlist without routes is replaced", { write("Empty", 0) }, write("Encore", 1), false,
            { "Encore" }, "Encore" },
        { "three slots: the active one is replaced",
            { write("A", 1), write("B", 1), write("C", 1) }, write("Encore", 1), false,
            { "Encore", "B", "C" }, "Encore" },
        { "a slot from the same file is switched to", { write("A", 1), write("B", 1) },
            write("B", 3), true, { "A", "B" }, "B" },
        { "a slot with the same title is switched to", { write("A", 1), write("B", 1) },
            write("B", 3, "elsewhere"), true, { "A", "B" }, "B" },
    };
    for (const auto &row : cases) {
        startWith(row.setlist);
        ConnectionDocument edited = controller().document();
        // Any edit will do here: it puts a step on the undo stack, so the empty stack after `open`
        // shows that opening cleared it. This one leaves the name and the routes alone, which the
        // rows depend on.
        edited.oscInputEnabled = false;
        controller().setDocument(edited);
        ASSERT_FALSE(controller().undoStack().isEmpty());

        model->open(row.opened, row.addAsNewSlot);
        EXPECT_EQ(titles(), row.titles) << row.name;
        EXPECT_EQ(activeTitle(), QString::fromUtf8(row.active)) << row.name;
        EXPECT_TRUE(controller().undoStack().isEmpty()) << row.name;
    }
    // The last case switched to slot B as it was: the file just read holds 3 routes.
    EXPECT_EQ(controller().document().routes.size(), 1);
    EXPECT_EQ(model->flashMessage(), "Loaded: B (3 routes, 0 presets)");
}

TEST_F(FilesFixture, ReplacingClearsTheHistoryAndSelectsTheFirstRoute)
{
    startWith({ write("Show", 2) });
    ConnectionDocument edited = controller().document();
    // Takes the document from 2 routes to 1 in one undo step, so the 3 routes expected below can
    // only come from the newly opened file.
    edited.routes.removeLast();
    controller().setDocument(edited);
    ASSERT_EQ(undoDepth(), 1);

    model->open(write("Show", 3, "other"), false);
    EXPECT_EQ(controller().setlist().size(), 1);
    EXPECT_EQ(controller().document().routes.size(), 3);
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { controller().document().routes.first().id });
    // The title is Show before and after, so the path is what tells that the slot now belongs to
    // the other file.
    EXPECT_EQ(controller().setlist().first().filePath, folder.filePath("other.wirloom"));

    const QSet<QUuid> selection = model->selectedRouteIDs();
    // This opens as a new slot, yet the selection still holds the id of a route in the slot that
    // was left.
    model->open(write("Nothing", 0), true);
    EXPECT_EQ(model->selectedRouteIDs(), selection) << "a document without routes keeps it";
}

TEST_F(FilesFixture, TheOpenChooserOpensTheFirstByTheRuleAndAddsTheRest)
{
    startWith({ write("Show", 2) });
    // The first file has the title of the only slot and replaces it, leaving one slot; the other
    // two are added, which makes three. Were the first one added as well, Show would appear twice.
    services->filesToOpen = { write("Show", 1, "again").toLocalFile(),
        write("Encore", 1).toLocalFile(), write("Coda", 1).toLocalFile() };
    model->openFilePanel(false);
    EXPECT_EQ(titles(), QStringList({ "Show", "Encore", "Coda" }));
    EXPECT_EQ(services->chooserTitles.last(), "Open Configuration (.wirloom or .osc3)");
    EXPECT_TRUE(services->openFilters.contains("Millumin (*.millumin)"));
    EXPECT_TRUE(services->openFilters.contains("All files (*)"));

    services->filesToOpen = {};
    model->openFilePanel(true);
    EXPECT_EQ(titles().size(), 3) << "a cancelled chooser opens nothing";
}

TEST_F(FilesFixture, AFileThatCannotBeReadAlertsAndChangesNothing)
{
    startWith({ write("Show", 2) });
    // Opening a document selects its first route, so the last one is selected here: a failed
    // `open` that touched the selection would show.
    model->setSelectedRouteIDs({ controller().document().routes.last().id });
    const QList<ConfigurationSlot> setlist = controller().setlist();
    const QSet<QUuid> selection = model->selectedRouteIDs();
    const QList<QUrl> recent = model->recentURLs();

    // Opening a pipe for reading blocks until something opens it for writing. Nothing does here,
    // so a loader that simply opened the path would hang the test instead of raising the alert.
    const QString pipe = folder.filePath("pipe.wirloom");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QUrl &url : { writeBroken("broken.wirloom"), QUrl::fromLocalFile(pipe),
             QUrl::fromLocalFile(folder.filePath("missing.wirloom")) }) {
        // Clears the alert of the previous round, so the check after `open` proves that this file
        // raised its own.
        model->setAlert(std::nullopt);
        model->open(url, false);
        ASSERT_TRUE(model->alert()) << url.toString().toStdString();
        EXPECT_EQ(model->alert()->title, "Could Not Open File");
        EXPECT_FALSE(model->alert()->message.isEmpty());
        EXPECT_EQ(controller().setlist(), setlist);
        EXPECT_EQ(model->selectedRouteIDs(), selection);
        EXPECT_EQ(model->recentURLs(), recent);
    }
    // The title is the same for each failure, so only the id can tell a new alert from the one
    // already showing.
    const QUuid first = model->alert()->id;
    model->open(writeBroken("again.wirloom"), false);
    EXPECT_NE(model->alert()->id, first) << "every alert is a new one";
}

TEST_F(FilesFixture, SavingRenamesInOneStepAndRecordsTheFile)
{
    std::unique_ptr<AppModel> persisting = makeModel(true);
    // Hides the fixture's `controller()`, which belongs to the other model; the checks below must
    // look at the model that saves.
    ConnectionController &controller = persisting->controller();
    controller.setDocument(documentWith({ kinevo }, {}));
    // Drops the step made by `setDocument`, so the single step counted after saving is the rename.
    controller.clearUndoHistory();
    services->fileToSave = folder.filePath("Concert 2.wirloom");

    persisting->saveFilePanel();
    // The name is proposed before the chooser answers, so it still comes from the old document
    // name.
    EXPECT_EQ(services->proposedNames.last(), "Test.wirloom");
    EXPECT_EQ(services->saveFilters, QStringList { "Wirloom (*.wirloom)" });
    EXPECT_EQ(controller.document().name, "Concert 2");
    EXPECT_EQ(controller.setlist().first().title, "Concert 2");
    EXPECT_EQ(controller.undoStack().size(), 1);
    EXPECT_EQ(persisting->flashMessage(), "Saved: Concert 2.wirloom");
    EXPECT_EQ(persisting->recentURLs().first(), QUrl::fromLocalFile(*services->fileToSave));
    // Reading the file back shows that the rename came before the write: the new name is in the
    // file, not just in memory.
    const Result<ConnectionDocument> reread = ConnectionDocumentFile::load(*services->fileToSave);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread.value().name, "Concert 2");

    // The folder does not exist, so the write fails after a path was chosen. By then the document
    // has already taken its name from that path.
    services->fileToSave = folder.filePath("no such folder/Concert 3.wirloom");
    persisting->saveFilePanel();
    ASSERT_TRUE(persisting->alert());
    EXPECT_EQ(persisting->alert()->title, "Save Error");
    EXPECT_EQ(controller.document().name, "Concert 3") << "the rename stays";

    services->fileToSave.reset();
    persisting->saveFilePanel();
    EXPECT_EQ(controller.document().name, "Concert 3") << "a cancelled chooser does nothing";
}

TEST_F(FilesFixture, ExportsCopyAndSaveTheChosenRoutes)
{
    startWith({ write("Show", 2) });
    model->setExportFormat(ConnectionExportFormat::csv);
    model->showSheet(AppModel::Sheet::exportRoutes);
    model->copyExport();
    EXPECT_EQ(services->clipboard.count('\n'), 3) << "header and two routes";
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    EXPECT_EQ(model->flashMessage(), "Technical sheet copied to clipboard");

    model->setExportVisibleOnly(true);
    model->setSearchText("hides everything");
    model->copyExport();
    // The header line ends with the one newline left; with both routes exported there were 3.
    EXPECT_EQ(services->clipboard.count('\n'), 1) << "every route hidden: none exported";

    // Copying closed the sheet, so it is shown again to check that a cancelled save leaves it
    // open.
    model->showSheet(AppModel::Sheet::exportRoutes);
    services->fileToSave.reset();
    model->saveExport();
    EXPECT_EQ(services->proposedNames.last(), "Show.csv");
    EXPECT_EQ(model->sheet(), AppModel::Sheet::exportRoutes)
        << "a cancelled chooser keeps the sheet open";

    model->setExportFormat(ConnectionExportFormat::json);
    services->fileToSave = folder.filePath("sheet.wirloom");
    model->saveExport();
    // The suffix follows the export format, .csv before and .wirloom for JSON, while the base name
    // stays that of the document.
    EXPECT_EQ(services->proposedNames.last(), "Show.wirloom");
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    EXPECT_EQ(model->flashMessage(), "Exported: sheet.wirloom");
    EXPECT_TRUE(ConnectionDocumentFile::load(*services->fileToSave));

    model->showSheet(AppModel::Sheet::exportRoutes);
    services->fileToSave = folder.filePath("missing/sheet.txt");
    model->saveExport();
    // Unlike a cancelled chooser, a failed write closes the sheet, and the alert reports the
    // error.
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Save Error");
}

TEST_F(FilesFixture, RecentFilesKeepTwelveNewestFirstOnlyWithPersistence)
{
    QList<QUrl> files;
    for (int index = 0; index < 13; ++index)
        files.append(write(QStringLiteral("F%1").arg(index), 0));

    model->recordRecentURL(files.first());
    EXPECT_TRUE(model->recentURLs().isEmpty());
    EXPECT_FALSE(QSettings().contains(RecentFileList::settingsKey())) << "nothing stored";

    std::unique_ptr<AppModel> persisting = makeModel(true);
    for (const QUrl &file : files)
        persisting->recordRecentURL(file);
    // F12 is already the newest; recording it again must neither add a second entry nor push out
    // F1.
    persisting->recordRecentURL(files.at(12));
    QList<QUrl> expected;
    // Thirteen files were recorded and twelve are kept: F12 down to F1, with F0, the oldest,
    // dropped.
    for (int index = 12; index >= 1; --index)
        expected.append(files.at(index));
    EXPECT_EQ(persisting->recentURLs(), expected);
    persisting->recordRecentURL(files.at(3));
    EXPECT_EQ(persisting->recentURLs().first(), files.at(3));
    // Moving F3 to the front shifts the others down without a gap, so F12, F11 and F10 follow it.
    EXPECT_EQ(persisting->recentURLs().mid(1, 3), expected.mid(0, 3));
    EXPECT_EQ(persisting->recentURLs().size(), 12);
    EXPECT_EQ(storedRecentPaths().size(), 12);

    QFile::remove(files.at(3).toLocalFile());
    // A model without persistence still reads the stored list. It skips paths that no longer
    // exist, so 12 stored entries give 11 URLs.
    EXPECT_EQ(makeModel(false)->recentURLs().size(), 11) << "a deleted file is left out";
    EXPECT_EQ(storedRecentPaths().size(), 12) << "and stays stored until the next recording";

    model->clearRecentURLs();
    EXPECT_EQ(storedRecentPaths().size(), 12) << "clearing without persistence keeps the key";
    persisting->clearRecentURLs();
    EXPECT_TRUE(persisting->recentURLs().isEmpty());
    EXPECT_FALSE(QSettings().contains(RecentFileList::settingsKey()));
}

TEST_F(FilesFixture, StartUpOpensTheNewestFileThatLoads)
{
    const QUrl older = write("Older", 2);
    const QUrl corrupt = writeBroken("corrupt.wirloom");
    // The list is newest first, so the corrupt file is tried before the older one.
    RecentFileList::store({ corrupt.toLocalFile(), older.toLocalFile() });

    std::unique_ptr<AppModel> started = makeModel(true);
    const ConnectionController &controller = started->controller();
    ASSERT_EQ(controller.setlist().size(), 1);
    EXPECT_EQ(controller.document().name, "Older");
    EXPECT_EQ(controller.setlist().first().filePath, older.toLocalFile());
    EXPECT_EQ(started->selectedRouteIDs(), QSet<QUuid> { controller.document().routes.first().id });
    // Opening at start-up records the file, which moves it ahead of the corrupt one; the corrupt
    // one stays in the list.
    EXPECT_EQ(started->recentURLs(), QList<QUrl>({ older, corrupt }));
    EXPECT_TRUE(controller.undoStack().isEmpty());
    EXPECT_FALSE(started->alert());
    EXPECT_FALSE(started->flashMessage());
    EXPECT_FALSE(started->isModified());

    // The stored list still names a file that loads, so it is the missing persistence that keeps
    // this model from opening it.
    EXPECT_EQ(makeModel(false)->controller().document().name, "Untitled")
        << "a run without persistence keeps the default document";
}

TEST_F(AppModelFixture, ANewerMessageOutlivesTheOlderOnesTimer)
{
    model->flash("first");
    runEventLoopFor(1200);
    model->flash("second");
    // This ends 400 ms after the first message's timer would have fired. The second message, sent
    // at 1200 ms, then has about 800 ms left, well within the 2000 ms allowed below.
    runEventLoopFor(AppModel::flashDurationMs - 1200 + 400);
    EXPECT_EQ(model->flashMessage(), "second") << "the first message's clearing was cancelled";
    EXPECT_TRUE(waitUntil([&] { return !model->flashMessage(); }, 2000));
}
