// The state a picture shows: the command line's fresh model prepared by view name, and the
// reference document the "dovetone" view opens when one is there.
#include "AppModelTestSupport.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/SnapshotPreparation.h"

namespace {
struct SnapshotPreparationTest : AppModelFixture {
    // The environment belongs to the whole process. Clearing the variable in the destructor also
    // covers a test that a failed assertion ends early, so the folder does not carry over to the
    // next test.
    ~SnapshotPreparationTest() override { qunsetenv("WIRLOOM_REFERENCE_DIR"); }
};
} // namespace

TEST_F(SnapshotPreparationTest, CommandLineViews)
{
    // The first column is the name asked for, the second the name returned for drawing. Several
    // names share one picture, such as "log" and "monitor" for "console", and a name with no
    // special handling, like "Routes", comes back with its capitals.
    const struct {
        const char *view;
        const char *drawn;
        bool rig;
        InspectorTab tab;
        bool console;
        bool learning;
    } cases[] = {
        { "welcome", "welcome", false, InspectorTab::oscQuery, false, false },
        { "details", "details", true, InspectorTab::routeDetails, false, false },
        { "inspector", "details", true, InspectorTab::routeDetails, false, false },
        { "console", "console", true, InspectorTab::routeDetails, true, false },
        { "log", "console", true, InspectorTab::routeDetails, true, false },
        { "monitor", "console", true, InspectorTab::routeDetails, true, false },
        { "learn", "learn", true, InspectorTab::routeDetails, false, true },
        { "oscquery-popup", "oscquery-popup", true, InspectorTab::routeDetails, false, true },
        { "dovetone", "routes", true, InspectorTab::oscQuery, false, false },
        { "about", "about", true, InspectorTab::routeDetails, false, false },
        { "eco", "eco", true, InspectorTab::oscQuery, false, false },
        { "Routes", "Routes", true, InspectorTab::oscQuery, false, false },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.view);
        // A new model for each row, since preparing a view leaves the rig, the console drawer or
        // learning switched on, which would colour the next row.
        AppModel fresh(ConnectionController::Options {}, false, services);
        // Only the views that ask for a tab change it; the rest keep this one.
        fresh.setInspectorTab(InspectorTab::routeDetails);
        // This row expects the OSCQuery tab, so it starts from it; it holds as long as the view
        // does not move to another tab.
        if (QByteArray(testCase.view) == "welcome")
            fresh.setInspectorTab(InspectorTab::oscQuery);
        EXPECT_EQ(SnapshotPreparation::prepareForCommandLine(fresh, testCase.view), testCase.drawn);
        const ConnectionController &c = fresh.controller();
        EXPECT_EQ(c.isSimulatedRigActive(), testCase.rig);
        EXPECT_EQ(fresh.inspectorTab(), testCase.tab);
        EXPECT_EQ(fresh.showConsoleDrawer(), testCase.console);
        EXPECT_EQ(c.isLearning(), testCase.learning);
        if (testCase.learning) {
            // The learned source is optional, so its presence is asserted before it is
            // dereferenced.
            ASSERT_TRUE(c.lastLearnedSource());
            EXPECT_EQ(c.lastLearnedSource()->deviceID, "nanoKONTROL2 #1");
            EXPECT_EQ(c.lastLearnedSource()->midiNumber, 4);
            EXPECT_EQ(c.lastLearnedDeviceName(), "Korg Plateau");
            EXPECT_EQ(c.lastLearnedValue(), 96);
        }
    }
}

TEST_F(SnapshotPreparationTest, DovetoneOpensTheReferenceDocumentWhenItLoads)
{
    QTemporaryDir references;
    qputenv("WIRLOOM_REFERENCE_DIR", references.path().toUtf8());
    const QString path = references.filePath("reference.wirloom");
    // Each call builds and prepares a new model, so the outcome depends on what lies in the
    // reference folder at that moment.
    const auto prepared = [&] {
        auto fresh = std::make_unique<AppModel>(ConnectionController::Options {}, false, services);
        SnapshotPreparation::prepareForCommandLine(*fresh, "dovetone");
        return fresh;
    };
    // Missing, then unreadable: the rig stays.
    EXPECT_EQ(prepared()->controller().setlist().size(), 3);
    // Closing the file writes the text out before the next model tries to load it. Three slots
    // mean the rig's setlist is still there; an opened reference would leave one.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a document");
    broken.close();
    EXPECT_EQ(prepared()->controller().setlist().size(), 3);

    // QFile::copy does not overwrite an existing file, so the broken one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(WIRLOOM_FIXTURES_DIR "/fixed-document.wirloom", path));
    const ConnectionDocument reference = ConnectionDocumentFile::load(path).value();
    // The model is held in a variable because the setlist below is a reference into it; a
    // temporary, as used in the checks above, would be destroyed at the end of its statement.
    const std::unique_ptr<AppModel> fresh = prepared();
    const QList<ConfigurationSlot> &setlist = fresh->controller().setlist();
    // The reference replaces the rig's whole setlist and does not join it. The slot takes its
    // title from the document's name, not from the file name.
    ASSERT_EQ(setlist.size(), 1);
    EXPECT_EQ(setlist.first().title, reference.name);
    EXPECT_EQ(setlist.first().filePath, path);
    EXPECT_EQ(fresh->controller().activeSlotID(), setlist.first().id);
    EXPECT_EQ(fresh->controller().document().routes.size(), reference.routes.size());
    // Guards the call to first() below, which needs at least one route.
    ASSERT_FALSE(reference.routes.isEmpty());
    EXPECT_EQ(fresh->selectedRouteIDs(), QSet<QUuid> { reference.routes.first().id });
}
