/*
 * Opens each editing sheet through the model, fills it with simulated key events, confirms by
 * Return or a click, then reads the resulting document, the undo depth and the sheet the model
 * still reports. A test that needs particular content calls `show` before `open`, so that the
 * sheet is built on that document. Where a sheet is opened again, `settle` runs in between so that
 * the closed dialog's deferred deletion is processed first. Clipboard text and save-panel answers
 * pass through the fake `services`, which the export tests set and read back.
 */
#include "SheetFixture.h"
#include "views/sheets/ExportSheet.h"
#include "views/sheets/ReassignDeviceSheet.h"

#include <QAbstractButton>
#include <QPushButton>

// Add target, add preset, reassign device and export: the small dialogs that write the document
// once on confirmation, or not at all.

namespace {
// Derives the name from the index, so 7 gives "T7" and a test only has to choose the index.
OSCTarget indexedTarget(qint64 index)
{
    return namedTarget(index, QStringLiteral("T%1").arg(index));
}
} // namespace

// Surrounding spaces are trimmed, a blank name or host gets a default, and an unusable port
// becomes 2337. The value 70000 exceeds the 16-bit maximum of 65535 and 0 is refused as well, so
// either one gives 2337 as the port but no OSCQuery port at all.
TEST_F(SheetFixture, AddTargetFallsBackOnEveryUnreadableField)
{
    const struct {
        const char *name;
        const char *host;
        const char *port;
        const char *oscQueryPort;
        const char *expectedName;
        const char *expectedHost;
        quint16 expectedPort;
        std::optional<quint16> expectedOSCQueryPort;
    } cases[] = {
        { "  Millumin ", " 10.0.0.5 ", " 9000 ", "", "Millumin", "10.0.0.5", 9000, std::nullopt },
        { "", "", "", "abc", "OSC Target", "127.0.0.1", 2337, std::nullopt },
        { "   ", "h", "70000", "70000", "OSC Target", "h", 2337, std::nullopt },
        { "A & B", "h", "0", "0", "A & B", "h", 2337, std::nullopt },
        { "X", "h", "abc", "2338", "X", "h", 2337, 2338 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Starting each row without targets is what lets the size, index and undo checks below
        // expect exactly 1.
        show({});
        QWidget *sheet = open(AppModel::Sheet::addTarget, "AddTargetSheet");
        ASSERT_TRUE(sheet);
        replaceText(child(sheet, "name"), QString::fromUtf8(row.name));
        replaceText(child(sheet, "host"), QString::fromUtf8(row.host));
        replaceText(child(sheet, "port"), QString::fromUtf8(row.port));
        replaceText(child(sheet, "oscQueryPort"), QString::fromUtf8(row.oscQueryPort));
        // Return is pressed inside a text field, so the row also shows that the sheet can be
        // confirmed from the keyboard.
        press(child(sheet, "port"), Qt::Key_Return);
        EXPECT_NE(model->sheet(), AppModel::Sheet::addTarget);
        // `first()` needs a non-empty list, so a wrong size has to stop the test here instead of
        // only being recorded.
        ASSERT_EQ(controller().document().targets.size(), 1);
        const OSCTarget target = controller().document().targets.first();
        EXPECT_EQ(target.index, 1);
        EXPECT_EQ(target.name, QString::fromUtf8(row.expectedName));
        EXPECT_EQ(target.host, QString::fromUtf8(row.expectedHost));
        EXPECT_EQ(target.port, row.expectedPort);
        EXPECT_EQ(target.oscQueryPort, row.expectedOSCQueryPort);
        EXPECT_TRUE(target.isOnline);
        EXPECT_EQ(undoDepth(), 1);
        settle();
    }
}

// The largest index sits in the middle: counting the targets would give 4 and continuing from the
// last one would give 3, so only the maximum plus one yields 8.
TEST_F(SheetFixture, AddTargetTakesTheIndexAfterTheLargest)
{
    show(documentWith({ indexedTarget(1), indexedTarget(7), indexedTarget(2) }, {}));
    QWidget *sheet = open(AppModel::Sheet::addTarget, "AddTargetSheet");
    ASSERT_TRUE(sheet);
    click(child<TextButton>(sheet, "confirm"));
    EXPECT_EQ(controller().document().targets.last().index, 8);
    // The untouched form yields this name, whereas a cleared name field yields "OSC Target" in the
    // table above.
    EXPECT_EQ(controller().document().targets.last().name, "Kinevo");
    controller().undo();
    EXPECT_EQ(controller().document().targets.size(), 3);
}

// Without a typed trigger the address is "/setPreset" plus the name with its spaces removed, so
// "Nuit 2" gives "/setPresetNuit2" and accented letters stay. A typed trigger wins over the name
// and gains the missing slash: "setNight" becomes "/setNight".
TEST_F(SheetFixture, AddPresetNamesItsTrigger)
{
    const struct {
        const char *name;
        const char *trigger;
        const char *expectedName;
        const char *expectedTrigger;
    } cases[] = {
        { "Nuit 2", "", "Nuit 2", "/setPresetNuit2" },
        { "Réglage Lumière", "", "Réglage Lumière", "/setPresetRéglageLumière" },
        { "  Scène 1  ", "setNight", "Scène 1", "/setNight" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        show({});
        QWidget *sheet = open(AppModel::Sheet::addPreset, "AddPresetSheet");
        ASSERT_TRUE(sheet);
        replaceText(child(sheet, "name"), QString::fromUtf8(row.name));
        // An empty trigger leaves the address field untouched, which is the case where the address
        // comes from the name.
        if (*row.trigger) {
            auto &trigger = child<OSCAddressField>(sheet, "oscTrigger");
            // The address field edits only while it has the keyboard, so typing must wait until
            // the focus has really arrived.
            ASSERT_TRUE(focusAddress(trigger));
            replaceText(trigger.lineEdit(), QString::fromUtf8(row.trigger));
            press(trigger.lineEdit(), Qt::Key_Return);
            EXPECT_EQ(model->sheet(), AppModel::Sheet::addPreset)
                << "Return in the field commits it only";
        }
        // This second Return, in the name field, is the one that confirms the sheet.
        press(child(sheet, "name"), Qt::Key_Return);
        EXPECT_NE(model->sheet(), AppModel::Sheet::addPreset);
        const ConnectionDocument document = controller().document();
        ASSERT_EQ(document.snapshots.size(), 1);
        EXPECT_EQ(document.snapshots.first().name, QString::fromUtf8(row.expectedName));
        EXPECT_EQ(
            document.snapshots.first().oscTriggerAddress, QString::fromUtf8(row.expectedTrigger));
        // The new preset also becomes the active one, and the depth of 1 below means that both
        // changes share a single undo step.
        EXPECT_EQ(document.activeSnapshotID, document.snapshots.first().id);
        EXPECT_EQ(undoDepth(), 1);
        settle();
    }
}

// A blank preset name has no fallback, unlike a blank target name: confirming closes the sheet and
// leaves the document and the undo history as they were.
TEST_F(SheetFixture, AddPresetWithABlankNameMakesNothingAndCloses)
{
    show({});
    const qsizetype presets = controller().document().snapshots.size();
    QWidget *sheet = open(AppModel::Sheet::addPreset, "AddPresetSheet");
    ASSERT_TRUE(sheet);
    replaceText(child(sheet, "name"), "   ");
    click(child<TextButton>(sheet, "confirm"));
    EXPECT_NE(model->sheet(), AppModel::Sheet::addPreset);
    EXPECT_EQ(controller().document().snapshots.size(), presets);
    EXPECT_EQ(undoDepth(), 0);
}

// The first half reads the fixture's own document, the second a document made to test the device
// list.
TEST_F(SheetFixture, ReassignStartsFromTheDocumentsDevices)
{
    QWidget *sheet = open(AppModel::Sheet::reassignDevice, "ReassignDeviceSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(child<QComboBox>(sheet, "fromDevice").currentData().toString(), "*");
    EXPECT_EQ(child(sheet, "toDevice").text(), "nanoKONTROL2 #1");
    EXPECT_EQ(child(sheet, "aliasTarget").text(), "nanoKONTROL2 #1");
    EXPECT_EQ(child(sheet, "aliasText").text(), "Korg Plateau");
    model->closeSheet(AppModel::Sheet::reassignDevice);
    settle();

    // "*" leads, the others follow in case-sensitive order with "B" before "b", and the OSC route
    // adds no entry.
    show(documentWith({},
        { routeOfKind(SourceKind::midiCC, "b"), routeOfKind(SourceKind::midiNote, "*"),
            routeOfKind(SourceKind::midiCC, "B"), makeRoute(oscSource("/z"), {}) }));
    EXPECT_EQ(
        ReassignDeviceSheet::deviceList(controller().document()), QStringList({ "*", "B", "b" }));
    sheet = open(AppModel::Sheet::reassignDevice, "ReassignDeviceSheet");
    ASSERT_TRUE(sheet);
    auto &from = child<QComboBox>(sheet, "fromDevice");
    QStringList entries;
    // Compares the item data, which carries the device identifier, and not the label shown to the
    // user.
    for (int index = 0; index < from.count(); ++index)
        entries.append(from.itemData(index).toString());
    EXPECT_EQ(entries, QStringList({ "*", "B", "b" })) << "\"*\" once, first";
    EXPECT_EQ(from.currentIndex(), 0);
}

TEST_F(SheetFixture, ReassignNeedsATargetAndReturnDoesNothing)
{
    show(documentWith({},
        { routeOfKind(SourceKind::midiCC, "old"), routeOfKind(SourceKind::midiPitchBend, "other"),
            makeRoute(oscSource("/z"), {}) }));
    QWidget *sheet = open(AppModel::Sheet::reassignDevice, "ReassignDeviceSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(child<QComboBox>(sheet, "fromDevice").currentData().toString(), "old");
    // The sheet opened on "old", so "*" at index 0 has to be picked explicitly to cover both MIDI
    // routes.
    child<QComboBox>(sheet, "fromDevice").setCurrentIndex(0);
    QLineEdit &to = child(sheet, "toDevice");
    replaceText(to, "spare");
    press(to, Qt::Key_Return);
    EXPECT_EQ(model->sheet(), AppModel::Sheet::reassignDevice) << "no default button";
    EXPECT_EQ(undoDepth(), 0);

    // An empty destination is refused without an undo step, even though the button itself was
    // clicked.
    replaceText(to, "");
    click(child<TextButton>(sheet, "reassign"));
    EXPECT_EQ(model->sheet(), AppModel::Sheet::reassignDevice)
        << "an empty \"to\" keeps the sheet open";
    EXPECT_EQ(undoDepth(), 0);

    replaceText(to, "spare");
    click(child<TextButton>(sheet, "reassign"));
    EXPECT_NE(model->sheet(), AppModel::Sheet::reassignDevice);
    const ConnectionDocument document = controller().document();
    EXPECT_EQ(document.routes[0].source.deviceID, "spare") << "from \"*\": every MIDI route";
    EXPECT_EQ(document.routes[1].source.deviceID, "spare");
    // The OSC route keeps its "*" although the chosen origin is "*" too: the source kind decides
    // whether a route is rewritten, not the device text alone.
    EXPECT_EQ(document.routes[2].source.deviceID, "*");
    EXPECT_EQ(undoDepth(), 1);
}

// The device field is required and the alias text is not: without a device the sheet stays open,
// while a blank alias for "nano" erases its entry.
TEST_F(SheetFixture, ABlankAliasRemovesTheAlias)
{
    ConnectionDocument document;
    document.deviceAliases.insert("nano", "Stage");
    show(document);
    QWidget *sheet = open(AppModel::Sheet::reassignDevice, "ReassignDeviceSheet");
    ASSERT_TRUE(sheet);
    replaceText(child(sheet, "aliasTarget"), "");
    click(child<TextButton>(sheet, "saveAlias"));
    EXPECT_EQ(model->sheet(), AppModel::Sheet::reassignDevice) << "no device, nothing to do";

    replaceText(child(sheet, "aliasTarget"), "nano");
    // Two spaces count as blank, so no alias made of spaces is stored.
    replaceText(child(sheet, "aliasText"), "  ");
    click(child<TextButton>(sheet, "saveAlias"));
    EXPECT_NE(model->sheet(), AppModel::Sheet::reassignDevice);
    EXPECT_TRUE(controller().document().deviceAliases.isEmpty());
}

TEST_F(SheetFixture, ExportKeepsTheFormatAndReturnSaves)
{
    ConnectionDocument document;
    // The dot in the name checks that the extension is appended: "Show.v2" must become
    // "Show.v2.csv", not "Show.csv".
    document.name = "Show.v2";
    show(document);
    auto *sheet = open<ExportSheet>(AppModel::Sheet::exportRoutes, "ExportSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->formatRow(ConnectionExportFormat::txt)->isChecked());
    // The choice is written to the model at once, so it outlives the Escape below and is found
    // again when the sheet reopens.
    click(*sheet->formatRow(ConnectionExportFormat::csv));
    EXPECT_EQ(model->exportFormat(), ConnectionExportFormat::csv);
    press(*sheet, Qt::Key_Escape);
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    EXPECT_TRUE(services->clipboard.isEmpty());
    settle();

    sheet = open<ExportSheet>(AppModel::Sheet::exportRoutes, "ExportSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->formatRow(ConnectionExportFormat::csv)->isChecked());
    EXPECT_FALSE(sheet->formatRow(ConnectionExportFormat::txt)->isChecked());
    // No `fileToSave` has been set yet, so the fake save panel answers as if it had been
    // cancelled.
    press(*sheet, Qt::Key_Return);
    EXPECT_EQ(services->proposedNames, QStringList({ "Show.v2.csv" }));
    EXPECT_EQ(model->sheet(), AppModel::Sheet::exportRoutes)
        << "a cancelled save panel keeps the dialog";
    EXPECT_TRUE(services->clipboard.isEmpty()) << "Return saves, never copies";

    click(*sheet->formatRow(ConnectionExportFormat::json));
    // The folder is deleted when this object goes out of scope, so the file has to be checked
    // within this test.
    const QTemporaryDir folder;
    services->fileToSave = folder.filePath("out.wirloom");
    press(*sheet, Qt::Key_Return);
    // The JSON format proposes the ".wirloom" extension, not ".json".
    EXPECT_EQ(services->proposedNames.last(), "Show.v2.wirloom");
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    EXPECT_TRUE(QFile::exists(folder.filePath("out.wirloom")));
}

// Copying goes through the fake clipboard and closes the sheet, whereas a cancelled save leaves it
// open.
TEST_F(SheetFixture, ExportCopyPutsTheSheetOnTheClipboard)
{
    auto *sheet = open<ExportSheet>(AppModel::Sheet::exportRoutes, "ExportSheet");
    ASSERT_TRUE(sheet);
    click(child<TextButton>(sheet, "copy"));
    EXPECT_FALSE(services->clipboard.isEmpty());
    EXPECT_NE(model->sheet(), AppModel::Sheet::exportRoutes);
    EXPECT_EQ(model->flashMessage(), "Technical sheet copied to clipboard");
}
