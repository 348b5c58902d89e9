// Presets found by index, folded name and trigger address, recalled, captured and created;
// configurations found by number, title and name; device aliases and reassignment.
#include "ShowFixture.h"

namespace {
struct PresetsFixture : ShowFixture, testing::Test { };
} // namespace

TEST_F(PresetsFixture, RecallByTextTriesTheIndexThenNamesAndTriggers)
{
    // Numbers count from 1 through Nuit, Velisse Brumé, 2 and capture, so 3 recalls the preset
    // named 2. The key 5 is past the end and no name holds it. Text ignores case and accents and
    // may match part of a name, as BRUM does. The word corvenne appears in no name, just in the
    // second preset's trigger address.
    const struct {
        const char *key;
        const char *expected; // nullptr: nothing recalled
    } cases[] = {
        { "3", "2" },
        { "2", "Velisse Brumé" }, // the index wins over the preset named 2
        { " +2 ", "Velisse Brumé" },
        { "5", nullptr },
        { "velisse brume", "Velisse Brumé" },
        { "BRUM", "Velisse Brumé" },
        { "corvenne", "Velisse Brumé" },
        { "/SETPRESETNUIT", "Nuit" },
        { "setPresetNuit", "Nuit" },
        { "capt", "capture" },
        { "", nullptr },
        { "Matin", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // A new show for each key: a recall sets the active preset and may add an undo step, and
        // the keys that must find nothing are checked against an empty undo history.
        ShowFixture show;
        EXPECT_EQ(
            show.controller.recallSnapshot(QString::fromUtf8(c.key), false), c.expected != nullptr);
        if (c.expected)
            EXPECT_EQ(show.activePreset(), QString::fromUtf8(c.expected));
        else
            EXPECT_TRUE(show.controller.undoStack().isEmpty());
    }
}

TEST_F(PresetsFixture, RecallWithoutSendingLoadsValuesAndSendsNothing)
{
    // Nuit stores 0.5 under /a, the source path of the first route, so one value is recalled. The
    // false argument is what holds back the sending.
    ASSERT_TRUE(controller.recallSnapshot(QStringLiteral("Nuit"), false));
    const ConnectionRoute kick = route(0);
    EXPECT_EQ(kick.lastInputValue, 0.5);
    // The stored value lands in the route as its last input, but the output worked out from it is
    // found in the telemetry and not in the document.
    EXPECT_FALSE(kick.lastOutputValue.has_value());
    EXPECT_EQ(controller.telemetry(kick)->lastOutputValue(), 0.5);
    EXPECT_TRUE(sink.settle().isEmpty());
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Recalled preset: Nuit (1 values)"));
    // The recall is logged as an exchange even though no message left, with the preset's trigger
    // address in place of a route's.
    const ConnectionExchange entry = controller.exchanges().last();
    EXPECT_EQ(entry.direction, ConnectionExchange::Direction::presetRecall);
    EXPECT_EQ(entry.addressOrControl, QStringLiteral("/setPresetNuit"));
    EXPECT_EQ(entry.valueSummary, QStringLiteral("Nuit (1 val.)"));
}

TEST_F(PresetsFixture, RecallAppliesOverridesThenSendsEveryStoredRoute)
{
    ConnectionDocument document = controller.document();
    document.routes[1].source = oscSource("/a"); // two routes share the stored path
    // The override belongs to the second route alone. Its false switches the route off and its
    // 10.0 stretches the output range, so the stored 0.5 leaves as 0.5 × 10 = 5.0, while the first
    // route still sends 0.5.
    document.snapshots[0].routeOverrides.insert(
        document.routes[1].id, RouteSnapshotOverride { false, std::nullopt, 10.0 });
    controller.setDocument(document);

    ASSERT_TRUE(controller.recallSnapshot(QStringLiteral("1")));
    // Both messages must have reached the sink before they are read. Stopping here reports a
    // missing send instead of comparing half a result.
    ASSERT_TRUE(sink.waitForCount(2));
    // Keyed by address, so the comparison does not depend on which message arrives first.
    QMap<QString, double> sent;
    for (const OSCCodec::Message &message : sink.settle())
        sent.insert(message.address, *message.arguments.first().doubleValue());
    // The disabled route still sends, through its overridden range.
    EXPECT_EQ(sent, (QMap<QString, double> { { "/out/a", 0.5 }, { "/out/b", 5.0 } }));
    EXPECT_FALSE(route(1).isEnabled);
    // The count is of routes and not of stored paths: one value under /a reached two routes.
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Recalled preset: Nuit (2 values)"));
}

TEST_F(PresetsFixture, CaptureFillsTheActivePresetOrTheFirst)
{
    // Triggering gives the route a last input value, which is what a capture stores under the
    // route's source path.
    controller.triggerRoute(0, 0.3);
    controller.captureCurrentValuesIntoActiveSnapshot();
    ConnectionDocument document = controller.document();
    EXPECT_EQ(document.snapshots[0].storedValues.value("/a"), 0.3);
    // With no active preset the capture goes to the first one, but does not make it active.
    EXPECT_FALSE(document.activeSnapshotID.has_value());
    EXPECT_EQ(
        controller.statusMessage(), QStringLiteral("Captured current values into preset \"Nuit\""));

    document.activeSnapshotID = document.snapshots[1].id;
    controller.setDocument(document);
    controller.triggerRoute(1, 0.9);
    controller.captureCurrentValuesIntoActiveSnapshot();
    const ConnectionSnapshot second = controller.document().snapshots[1];
    // The 0.3 comes from the trigger before setDocument(), so replacing the document kept the
    // route's last value, and a capture takes more than the route triggered last. The 0.9 replaces
    // the 0.25 that the preset held for /b.
    EXPECT_EQ(second.storedValues.value("/a"), 0.3);
    EXPECT_EQ(second.storedValues.value("/b"), 0.9);
}

TEST_F(PresetsFixture, CreationNamesTheTriggerAfterTheLettersAndDigitsOfTheName)
{
    // Taken first because new presets are appended: the three created below sit at before, before
    // + 1 and before + 2.
    const qsizetype before = controller.document().snapshots.size();
    // A name made of blanks creates no preset.
    controller.addSnapshot(QStringLiteral("  \n "), std::nullopt);
    EXPECT_EQ(controller.document().snapshots.size(), before);

    controller.triggerRoute(0, 0.4);
    // A blank trigger counts as none, so the address is built from the trimmed name.
    controller.addSnapshot(QStringLiteral(" Corvenne "), QStringLiteral("  "));
    // Spaces, the dash and the exclamation mark are dropped while the accented letter stays, which
    // gives Scène2fin after the fixed beginning.
    controller.addSnapshot(QStringLiteral("Scène 2 — fin!"), std::nullopt);
    // A trigger that is given is trimmed and used as it is, without the setPreset beginning.
    controller.addSnapshot(QStringLiteral("Aube"), QStringLiteral(" /aube "));
    const QList<ConnectionSnapshot> presets = controller.document().snapshots;
    ASSERT_EQ(presets.size(), before + 3);
    EXPECT_EQ(presets[before].name, QStringLiteral("Corvenne"));
    EXPECT_EQ(presets[before].oscTriggerAddress, QStringLiteral("/setPresetCorvenne"));
    EXPECT_TRUE(presets[before].sendValuesOnRecall);
    EXPECT_EQ(presets[before].storedValues.value("/a"), 0.4);
    EXPECT_EQ(presets[before + 1].oscTriggerAddress, QStringLiteral("/setPresetScène2fin"));
    EXPECT_EQ(presets[before + 2].oscTriggerAddress, QStringLiteral("/aube"));
    EXPECT_EQ(controller.document().activeSnapshotID, presets.last().id);
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Created preset \"Aube\" (/aube)"));
}

TEST_F(PresetsFixture, ConfigurationsByNumberTitleOrDocumentName)
{
    // There are three configurations, so 4 is no valid position and falls back to the title 4,
    // while 0 and -1 match nothing. The second one is titled Bis but its document is named Encore,
    // so either word finds it. Case is ignored, but unlike with presets an accent counts and part
    // of a name is not enough.
    const struct {
        const char *key;
        const char *expected; // nullptr: no switch
    } cases[] = {
        { "2", "Bis" },
        { "+2", "Bis" },
        { " 2 ", "Bis" },
        { "4", "4" },
        { "0", nullptr },
        { "-1", nullptr },
        { "bis", "Bis" },
        { "ENCORE", "Bis" },
        { "Éncore", nullptr },
        { "Enc", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // A new show each time, so that Show is the active title before each key is tried and must
        // still be so after a failed switch.
        ShowFixture show;
        EXPECT_EQ(
            show.controller.switchConfiguration(QString::fromUtf8(c.key)), c.expected != nullptr);
        EXPECT_EQ(show.activeTitle(), QString::fromUtf8(c.expected ? c.expected : "Show"));
    }
}

TEST_F(PresetsFixture, AliasesAreStoredTrimmedAndClearedByBlanks)
{
    MIDIDeviceDescriptor keys;
    keys.id = QStringLiteral("id-1");
    keys.name = QStringLiteral("nanoKEY");
    controller.setMIDIDevices({ keys });

    // The alias is stored under the device's name and not its identifier, and it also shows up in
    // the device list that was set before.
    controller.setDeviceAlias(QStringLiteral("nanoKEY"), QStringLiteral("  Clavier  "));
    EXPECT_EQ(controller.document().deviceAliases.value("nanoKEY"), QStringLiteral("Clavier"));
    EXPECT_EQ(controller.midiDevices().first().alias, QStringLiteral("Clavier"));

    // Blanks remove the entry altogether instead of storing an empty alias.
    controller.setDeviceAlias(QStringLiteral("nanoKEY"), QStringLiteral(" \n"));
    EXPECT_FALSE(controller.document().deviceAliases.contains("nanoKEY"));
    EXPECT_TRUE(controller.midiDevices().first().alias.isEmpty());

    // A device that is not connected can have an alias. It is kept in the document and adds
    // nothing to the device list.
    controller.setDeviceAlias(QStringLiteral("absent"), QStringLiteral("Pads"));
    EXPECT_EQ(controller.document().deviceAliases.value("absent"), QStringLiteral("Pads"));
    EXPECT_EQ(controller.midiDevices().size(), 1);
}

TEST_F(PresetsFixture, ReassignmentCountsTheMIDIRoutesItMoves)
{
    ConnectionDocument document = controller.document();
    document.routes
        = { routeOfKind(SourceKind::midiCC, "nanoKEY"), routeOfKind(SourceKind::midiNote, "*"),
              routeOfKind(SourceKind::midiPitchBend, "Other"), makeRoute(oscSource("/x"), {}) };
    // The OSC route gets the same device as the first route, so a match on the device alone would
    // move it too. It must keep this value to the end.
    document.routes[3].source.deviceID = QStringLiteral("nanoKEY");
    controller.setDocument(document);

    // Device names are compared with their case, so this moves nothing, and the status message
    // still reports the zero.
    EXPECT_EQ(controller.reassignDevice(QStringLiteral("NANOKEY"), QStringLiteral("pads")), 0);
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral("Reassigned 0 routes from \"NANOKEY\" to \"pads\""));
    // Just the first route matches: the one set to * is not taken as a match for a named device.
    EXPECT_EQ(controller.reassignDevice(QStringLiteral("nanoKEY"), QStringLiteral("pads")), 1);
    // As the device to replace, * stands for any device: the routes now on pads, * and Other all
    // move, which makes three.
    EXPECT_EQ(controller.reassignDevice(QStringLiteral("*"), QStringLiteral("Launch")), 3);
    const QList<ConnectionRoute> routes = controller.document().routes;
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(routes[index].source.deviceID, QStringLiteral("Launch"));
    EXPECT_EQ(routes[3].source.deviceID, QStringLiteral("nanoKEY"));
}
