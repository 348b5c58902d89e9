/*
 * Drives the sheet that adds a route as a user would, by typing into its fields, choosing from its
 * lists and confirming or escaping, and then reads the result from the document. Each test sets a
 * document first, opens the sheet over it and finds the fields by object name. A confirmed route
 * goes to the front of the list, so the checks read the first route. Tests that open the sheet
 * repeatedly settle in between, so that the closed one is gone.
 */
#include "SheetFixture.h"
#include "views/address/CompletionController.h"
#include "views/sheets/AddRouteSheet.h"

namespace {
// One round of the sheet: the texts typed into four fields, and the numbers the stored route must
// hold.
struct TypedNumbers {
    const char *channel;
    const char *number;
    const char *outMin;
    const char *outMax;
    int expectedChannel;
    int expectedNumber;
    double expectedMin;
    double expectedMax;
};

// Whole numbers out of range are clamped, so channel "20" gives 16 and "-3" gives 0, and number
// "300" gives 127 and "-5" gives -1. Text that cannot be read falls back to the default: channel
// "1.5" gives 1, number "99999999999" gives 0, and "nan", "inf" or "1e999" give 0 or 1 by field.
// The last row shows that an output range from 10 down to 2 is kept as typed.
const TypedNumbers typedNumbers[] = {
    { "", "0", "0", "10", 1, 0, 0, 10 },
    { "1.5", "-1", "0,5", "abc", 1, -1, 0.5, 1 },
    { "abc", "300", "abc", "nan", 1, 127, 0, 1 },
    { "20", "-5", "nan", "inf", 16, -1, 0, 1 },
    { "-3", "99999999999", "-inf", "1e999", 0, 0, 0, 1 },
    { "+7", "64", "10", "2", 7, 64, 10, 2 },
};
} // namespace

struct AddRouteSheetTest : SheetFixture {
    AddRouteSheet *openSheet()
    {
        return open<AddRouteSheet>(AppModel::Sheet::addRoute, "AddRouteSheet");
    }
    OSCAddressField &output(QWidget *sheet) { return child<OSCAddressField>(sheet, "destAddress"); }
};

TEST_F(AddRouteSheetTest, TypedNumbersFallBackAndClampOnReturn)
{
    const OSCTarget target = namedTarget(1, "Kinevo");
    show(documentWith({ target }, {}));
    for (const TypedNumbers &row : typedNumbers) {
        SCOPED_TRACE(
            std::string(row.channel) + " " + row.number + " " + row.outMin + " " + row.outMax);
        QWidget *sheet = openSheet();
        ASSERT_TRUE(sheet);
        replaceText(child(sheet, "channel"), QString::fromUtf8(row.channel));
        replaceText(child(sheet, "number"), QString::fromUtf8(row.number));
        replaceText(child(sheet, "outMin"), QString::fromUtf8(row.outMin));
        replaceText(child(sheet, "outMax"), QString::fromUtf8(row.outMax));
        // Return in the last number field both commits its text and confirms the sheet, so no
        // button is clicked here.
        press(child(sheet, "outMax"), Qt::Key_Return);
        EXPECT_NE(model->sheet(), AppModel::Sheet::addRoute);
        // The document is not cleared between rows, but the newest route comes first, so this
        // reads the one just added.
        const ConnectionRoute route = controller().document().routes.first();
        EXPECT_EQ(route.source.midiChannel, row.expectedChannel);
        EXPECT_EQ(route.source.midiNumber, row.expectedNumber);
        EXPECT_DOUBLE_EQ(route.destinations.first().outMin, row.expectedMin);
        EXPECT_DOUBLE_EQ(route.destinations.first().outMax, row.expectedMax);
        settle();
    }
}

TEST_F(AddRouteSheetTest, TheRouteComesFirstSelectedAloneAndOneUndoRemovesIt)
{
    const OSCTarget first = namedTarget(1, "Kinevo");
    const OSCTarget second = namedTarget(2, "Lights");
    show(documentWith({ first, second }, { makeRoute(oscSource("/old"), {}) }));
    // An older route is selected beforehand, so the check below shows that the new route replaces
    // the selection and does not join it.
    model->setSelectedRouteIDs({ controller().document().routes.first().id });
    QWidget *sheet = openSheet();
    ASSERT_TRUE(sheet);
    auto &target = child<QComboBox>(sheet, "targetID");
    EXPECT_EQ(target.count(), 2);
    EXPECT_EQ(target.currentText(), first.numberedBadge() + " (" + first.endpointLabel() + ")");
    // Only the kind and the target are changed, so the remaining values checked below are the
    // sheet's defaults. The OSC address is stored too, although the kind chosen is MIDI.
    child<QComboBox>(sheet, "sourceKind").setCurrentIndex(1);
    target.setCurrentIndex(1);
    click(child<TextButton>(sheet, "confirm"));

    const ConnectionDocument document = controller().document();
    ASSERT_EQ(document.routes.size(), 2);
    const ConnectionRoute route = document.routes.first();
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid>({ route.id }));
    EXPECT_EQ(route.source.kind, SourceKind::midiNote);
    EXPECT_EQ(route.source.deviceID, "*");
    EXPECT_EQ(route.source.oscAddress, "/layer/current/oscillate");
    EXPECT_EQ(route.sendRateHz, SendFrequencyHz::hz60);
    const ConnectionDestination destination = route.destinations.first();
    EXPECT_EQ(destination.targetID, second.id);
    EXPECT_EQ(destination.address, "/setCurrentToolSize");
    EXPECT_EQ(destination.memo, "toolSize");
    EXPECT_EQ(destination.outputType, OutputValueType::float_);
    EXPECT_EQ(std::pair(destination.inMin, destination.inMax), std::pair(0.0, 127.0));
    // Adding the route and selecting it cost one step together, so a single undo brings back the
    // document with the old route alone.
    EXPECT_EQ(undoDepth(), 1);
    controller().undo();
    EXPECT_EQ(controller().document().routes.size(), 1);
}

TEST_F(AddRouteSheetTest, InputRangeFollowsTheKindAndHiddenFieldsKeepTheirValues)
{
    const struct {
        SourceKind kind;
        double inMax;
    } kinds[] = { { SourceKind::midiCC, 127 }, { SourceKind::midiPitchBend, 1 },
        { SourceKind::midiProgramChange, 127 }, { SourceKind::osc, 1 }, { SourceKind::audio, 1 } };
    // The targets are cleared explicitly, so the new route has none to point at and must be stored
    // with an empty target id.
    ConnectionDocument withoutTargets;
    withoutTargets.targets.clear();
    show(withoutTargets);
    for (const auto &row : kinds) {
        QWidget *sheet = openSheet();
        ASSERT_TRUE(sheet);
        auto &kind = child<QComboBox>(sheet, "sourceKind");
        // The entry is found by the kind it carries, so the test does not depend on the order of
        // the list.
        kind.setCurrentIndex(kind.findData(static_cast<int>(row.kind)));
        EXPECT_EQ(child(sheet, "channel").isVisibleTo(sheet), isMIDI(row.kind));
        EXPECT_EQ(
            child<OSCAddressField>(sheet, "oscAddress").isVisibleTo(sheet), !isMIDI(row.kind));
        click(child<TextButton>(sheet, "confirm"));
        const ConnectionRoute route = controller().document().routes.first();
        EXPECT_EQ(route.source.kind, row.kind);
        EXPECT_EQ(route.destinations.first().inMax, row.inMax);
        // The channel is stored as 1 even for OSC and audio, where its field is hidden.
        EXPECT_EQ(route.source.midiChannel, 1) << "kept whatever the kind";
        EXPECT_FALSE(route.destinations.first().targetID) << "no target in the document";
        settle();
    }
}

TEST_F(AddRouteSheetTest, EscapeChangesNothing)
{
    show(documentWith({ namedTarget(1, "Kinevo") }, {}));
    QWidget *sheet = openSheet();
    ASSERT_TRUE(sheet);
    replaceText(child(sheet, "channel"), "5");
    press(child(sheet, "channel"), Qt::Key_Escape);
    EXPECT_NE(model->sheet(), AppModel::Sheet::addRoute);
    EXPECT_TRUE(controller().document().routes.isEmpty());
    EXPECT_EQ(undoDepth(), 0);
    settle();
    // The sheet is opened a second time to show that the "5" typed before Escape is not carried
    // over.
    sheet = openSheet();
    EXPECT_EQ(child(sheet, "channel").text(), "1") << "nothing typed survives";
}

TEST_F(AddRouteSheetTest, MemoFollowsTheCommittedOutputAddress)
{
    // The memo follows the address only when Return commits it in the field. "/a/b" confirmed by
    // the button alone stores the address but keeps the memo "toolSize"; with Return the memo
    // becomes "b". A slash at the end is passed over, so "/a/b/c/" gives "c", and "/" has no part
    // to give and leaves the memo empty.
    const struct {
        const char *typed;
        bool pressReturnInField;
        const char *address;
        const char *memo;
    } cases[] = {
        { nullptr, false, "/setCurrentToolSize", "toolSize" },
        { "/a/b", false, "/a/b", "toolSize" },
        { "/a/b", true, "/a/b", "b" },
        { "/a/b/c/", true, "/a/b/c/", "c" },
        { "/", true, "/", "" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed ? row.typed : "untouched");
        // A fresh document for each case, so that the check for no routes after Return does not
        // meet the route of the case before.
        show({});
        QWidget *sheet = openSheet();
        ASSERT_TRUE(sheet);
        OSCAddressField &field = output(sheet);
        if (row.typed) {
            ASSERT_TRUE(focusAddress(field));
            replaceText(field.lineEdit(), QString::fromUtf8(row.typed));
            if (row.pressReturnInField) {
                press(field.lineEdit(), Qt::Key_Return);
                EXPECT_EQ(model->sheet(), AppModel::Sheet::addRoute)
                    << "Return in the field commits it only";
                EXPECT_TRUE(controller().document().routes.isEmpty());
            }
        }
        click(child<TextButton>(sheet, "confirm"));
        const ConnectionDestination destination
            = controller().document().routes.first().destinations.first();
        EXPECT_EQ(destination.address, QString::fromUtf8(row.address));
        EXPECT_EQ(destination.memo, QString::fromUtf8(row.memo));
        settle();
    }
}

// A parameter of a server named like a target in another case picks that target, and its range
// is stored exactly, though the fields show it rounded.
TEST_F(AddRouteSheetTest, ChosenParameterPicksItsTargetAndKeepsItsExactRange)
{
    OSCQueryServer server;
    server.id = "kinevo";
    server.name = "KINEVO";
    server.oscHost = "127.0.0.1";
    server.oscPort = 2337;
    server.parameters.append({ "/brush/tiny", "f", 0.0, 0.004, {}, std::nullopt });
    controller().setOSCQueryServers({ server });
    // This target stands first in the list, where the sheet's choice starts, so ending on Kinevo
    // shows that the parameter moved it.
    const OSCTarget other = namedTarget(1, "Lights");
    const OSCTarget kinevo = namedTarget(2, "Kinevo");
    show(documentWith({ other, kinevo }, {}));

    QWidget *sheet = openSheet();
    ASSERT_TRUE(sheet);
    OSCAddressField &field = output(sheet);
    ASSERT_TRUE(focusAddress(field));
    replaceText(field.lineEdit(), "tiny");
    ASSERT_TRUE(field.completion().isPopupVisible());
    // With the popup open, Return takes the suggestion and leaves the sheet open, so the target
    // and range can be read before confirming.
    press(field.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(child<QComboBox>(sheet, "targetID").currentData().toUuid(), kinevo.id);
    EXPECT_EQ(child(sheet, "outMin").text(), "0");
    // The text is rounded to "0.00" while the route below stores 0.004. Reading the range back
    // from an untouched field would turn the maximum into 0.
    EXPECT_EQ(child(sheet, "outMax").text(), "0.00");
    EXPECT_EQ(model->sheet(), AppModel::Sheet::addRoute);
    click(child<TextButton>(sheet, "confirm"));

    const ConnectionDestination destination
        = controller().document().routes.first().destinations.first();
    EXPECT_EQ(destination.targetID, kinevo.id);
    EXPECT_EQ(destination.address, "/brush/tiny");
    EXPECT_EQ(destination.memo, "tiny");
    EXPECT_EQ(destination.outMin, 0.0);
    EXPECT_EQ(destination.outMax, 0.004);
}
