/*
 * Checks how an OSCulator configuration becomes a connection document, from its targets and routes
 * to its presets and input settings. Most tests read one concert fixture; the rest build small
 * archives in memory to reach defaults and limits. Routes are looked up by the address of their
 * first destination, since their position depends on sorting. The file also covers the hand-over
 * to the Millumin importer when the archive turns out to be a project of that kind.
 */
#include "ArchiveBuilder.h"
#include "ImportHelpers.h"

#include <gtest/gtest.h>

namespace {
// Rows without an assigned action are left out unless a test asks for them.
ConnectionDocument concert(bool includeUnassignedRows = false)
{
    return imported(OSCulatorImporter::importOSC3(
        fixtureBytes("concert.osc3"), QStringLiteral("Concert"), includeUnassignedRows));
}

// A copy: the routes found are a list of their own, gone when this returns.
ConnectionRoute onlyRouteTo(const ConnectionDocument &document, const char *address)
{
    const auto routes = routesTo(document, QString::fromUtf8(address));
    EXPECT_EQ(routes.size(), 1) << address;
    // Falls back to a default route, because first() on an empty list is not allowed. The mismatch
    // is already recorded by then, so the test carries on and reports its other checks as well.
    return routes.isEmpty() ? ConnectionRoute {} : routes.first();
}

TEST(OSCulatorImport, ReadsTheTargetsKeepingSkippedPositions)
{
    const ConnectionDocument document = concert();
    struct Expected {
        qint64 index;
        const char *name;
        const char *host;
        quint16 port;
        std::optional<quint16> queryPort;
    };
    // Position 2 was skipped in the configuration, and the targets after it keep their numbers 3,
    // 4 and 5 instead of moving up. `index` therefore differs from the place in the list. Only the
    // Kinevo and Millumin targets have a query port: 2338 for the first, and the target's own port
    // for the second.
    const Expected expected[] = {
        { 1, "KINEVO", "127.0.0.1", 2337, 2338 },
        { 3, "Millumin", "127.0.0.1", 5000, 5000 },
        { 4, "127.0.0.1:9001", "127.0.0.1", 9001, std::nullopt },
        { 5, "Lidar Rig", "127.0.0.2", 65535, std::nullopt },
    };
    // Has to be a fatal check, because the loop below reads four entries by position.
    ASSERT_EQ(document.targets.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const OSCTarget &target = document.targets[i];
        EXPECT_EQ(target.index, expected[i].index);
        EXPECT_EQ(target.name, expected[i].name);
        EXPECT_EQ(target.host, expected[i].host);
        EXPECT_EQ(target.port, expected[i].port);
        EXPECT_EQ(target.oscQueryPort, expected[i].queryPort);
        EXPECT_TRUE(target.isOnline);
        EXPECT_EQ(target.notes, "");
    }
    EXPECT_EQ(document.version, 1);
    EXPECT_EQ(document.name, "Concert");
    EXPECT_EQ(document.oscInputPort, 9000);
    EXPECT_FALSE(document.oscInputEnabled);
    EXPECT_EQ(document.deviceAliases,
        (QMap<QString, QString> {
            { "nanoKONTROL2 #1", "Korg Plateau" }, { "nanoKONTROL2 #2", "Korg Régie" } }));
    EXPECT_EQ(document.inputConfig, InputSourcesConfiguration {});
}

TEST(OSCulatorImport, OrdersRoutesMIDIFirstThenByControlAndPath)
{
    const ConnectionDocument document = concert();
    const QStringList paths = sourcePaths(document.routes);
    // Four controls, one note and three OSC paths make up the eight.
    ASSERT_EQ(paths.size(), 8) << paths.join(' ').toStdString();
    // Finds the first OSC route and then requires that no MIDI route follows it. This proves that
    // the MIDI routes form one block at the front without saying where the note sits among them.
    const auto firstNonMIDI = std::find_if(document.routes.cbegin(), document.routes.cend(),
        [](const ConnectionRoute &route) { return !isMIDI(route.source.kind); });
    EXPECT_TRUE(std::all_of(firstNonMIDI, document.routes.cend(),
        [](const ConnectionRoute &route) { return !isMIDI(route.source.kind); }));
    QStringList controls;
    for (const ConnectionRoute &route : document.routes) {
        if (route.source.kind == SourceKind::midiCC)
            controls.append(route.source.oscEquivalentPath());
    }
    // Controls are ordered by number and then by channel. The numbers compare as numbers, since as
    // text 57 would come before 7.
    EXPECT_EQ(
        controls, (QStringList { "/midi/cc3/1", "/midi/cc7/1", "/midi/cc7/2", "/midi/cc57/2" }));
    // The same holds for digits inside an OSC path: "/fader/2" precedes "/fader/10", which plain
    // text order would reverse.
    EXPECT_EQ(paths.mid(paths.size() - 3), (QStringList { "/fader/2", "/fader/10", "/test" }));
    EXPECT_TRUE(paths.contains("/midi/note/3"));
}

TEST(OSCulatorImport, BuildsRoutesFromRowsAndTheirEvents)
{
    const ConnectionDocument document = concert();
    // These are places in the list, not target numbers: Millumin is second here but has index 3.
    const QUuid kinevo = document.targets[0].id;
    const QUuid millumin = document.targets[1].id;

    // onlyRouteTo() returns a copy, and binding it to a const reference keeps that copy alive
    // until the end of the test. The address given is where the route sends to; its source is
    // control 7 on channel 2.
    const ConnectionRoute &tool = onlyRouteTo(document, "/kinevo/Tool/size");
    EXPECT_EQ(tool.source.kind, SourceKind::midiCC);
    EXPECT_EQ(tool.source.deviceID, "nanoKONTROL2 #2");
    EXPECT_EQ(tool.source.midiChannel, 2);
    EXPECT_EQ(tool.source.midiNumber, 7);
    EXPECT_EQ(tool.label, "#kinevo #outil #korg2");
    EXPECT_TRUE(tool.isEnabled);
    EXPECT_EQ(tool.sendRateHz, SendFrequencyHz::hz60);
    ASSERT_EQ(tool.destinations.size(), 1);
    const ConnectionDestination &size = tool.destinations[0];
    EXPECT_EQ(size.actionKind, RouteActionKind::oscMessage);
    EXPECT_EQ(size.targetID, kinevo);
    EXPECT_EQ(size.memo, "Volume");
    EXPECT_EQ(size.outputType, OutputValueType::float_);
    EXPECT_EQ(std::tuple(size.inMin, size.inMax, size.cap, size.outMin, size.outMax),
        std::tuple(0.0, 127.0, false, 0.0, 1.0));
    // The two last values agree with the ranges: 63.5 is half of 127, and half of the output range
    // from 0 to 1 is 0.5.
    EXPECT_EQ(tool.lastInputValue, 63.5);
    EXPECT_EQ(tool.lastOutputValue, 0.5);

    // An equal input range reads as the whole scale; a context action on a skipped target
    // position goes to the first target.
    const ConnectionRoute &forward = onlyRouteTo(document, "/midi/cc3/1");
    EXPECT_EQ(forward.label, "#millumin #korg1");
    EXPECT_EQ(forward.source.deviceID, "nanoKONTROL2 #1");
    // The row's own action comes first and its context action second, each with a target and
    // ranges of its own. The forward goes to Millumin, the dimmer to Kinevo.
    ASSERT_EQ(forward.destinations.size(), 2);
    EXPECT_EQ(forward.destinations[0].actionKind, RouteActionKind::oscForward);
    EXPECT_EQ(forward.destinations[0].targetID, millumin);
    EXPECT_EQ(forward.destinations[0].memo, "Forward");
    EXPECT_EQ(forward.destinations[0].outputType, OutputValueType::int_);
    EXPECT_EQ(std::pair(forward.destinations[0].inMin, forward.destinations[0].inMax),
        std::pair(0.0, 127.0));
    const ConnectionDestination &dimmer = forward.destinations[1];
    EXPECT_EQ(dimmer.address, "/light/dimmer");
    EXPECT_EQ(dimmer.targetID, kinevo);
    // The input range is on the MIDI scale, so 63.5 to 127 is the upper half of the controller's
    // travel.
    EXPECT_EQ(std::tuple(dimmer.inMin, dimmer.inMax, dimmer.cap, dimmer.outMin, dimmer.outMax),
        std::tuple(63.5, 127.0, true, 0.0, 255.0));
    EXPECT_EQ(forward.lastInputValue, std::nullopt);

    const ConnectionRoute &note = onlyRouteTo(document, "/piano/key");
    EXPECT_EQ(note.source.kind, SourceKind::midiNote);
    // The source device is the wildcard "*" even though the label has a #korg1 tag, so the tag
    // does not narrow the device.
    EXPECT_EQ(note.source.deviceID, "*");
    EXPECT_EQ(note.label, "#korg1");
    EXPECT_EQ(
        std::pair(note.destinations[0].inMin, note.destinations[0].inMax), std::pair(63.5, 127.0));
    EXPECT_EQ(note.lastInputValue, std::nullopt) << "a NaN last value gives none";

    const ConnectionRoute &wash = onlyRouteTo(document, "/light/wash");
    EXPECT_EQ(wash.source.kind, SourceKind::osc);
    EXPECT_EQ(wash.label, "#lidar #lumiere");
    // For an OSC source the input range is not on the 0 to 127 scale, so it reads 0.25 to 0.75.
    // The output minimum may be negative.
    EXPECT_EQ(std::tuple(wash.destinations[0].inMin, wash.destinations[0].inMax,
                  wash.destinations[0].outMin),
        std::tuple(0.25, 0.75, -1.0));

    const ConnectionRoute &disabled = onlyRouteTo(document, "/fader/2");
    EXPECT_FALSE(disabled.isEnabled);
    EXPECT_EQ(disabled.destinations[0].actionKind, RouteActionKind::oscForward);
    EXPECT_EQ(disabled.label, "#kinevo");
    EXPECT_TRUE(onlyRouteTo(document, "/test").isEnabled);
    // Holds for the whole fixture: no row turns into a preset recall, scaling is linear and
    // nothing is set to solo.
    for (const ConnectionRoute &route : document.routes) {
        EXPECT_NE(route.destinations[0].actionKind, RouteActionKind::recallSnapshot);
        EXPECT_EQ(route.destinations[0].curve, ScalingCurve::linear);
        EXPECT_FALSE(route.isSolo);
    }
}

TEST(OSCulatorImport, ReadsPresetsWithTriggersAndStoredValues)
{
    const ConnectionDocument document = concert();
    QStringList names;
    QStringList triggers;
    for (const ConnectionSnapshot &preset : document.snapshots) {
        names.append(preset.name);
        // Shows a missing trigger as "none", so it would stand out in the list comparison below.
        triggers.append(preset.oscTriggerAddress.value_or("none"));
        EXPECT_TRUE(preset.sendValuesOnRecall);
        EXPECT_TRUE(preset.routeOverrides.isEmpty());
    }
    EXPECT_EQ(names, (QStringList { "Default Mapping", "intro", "Show A", "Finale! été 2" }));
    // "intro" is recalled by a MIDI control, so its trigger is that control's path. The two after
    // it are built from the name by dropping spaces and punctuation while keeping accents and
    // digits: "Finale! été 2" gives "/setPresetFinaleété2".
    EXPECT_EQ(triggers,
        (QStringList {
            "/setPresetDefault", "/midi/cc20/1", "/setPresetShowA", "/setPresetFinaleété2" }));
    EXPECT_EQ(document.activeSnapshotID, document.snapshots[0].id);
    // Stored values are keyed by source path, not by route, and stay on the MIDI scale for
    // controls.
    EXPECT_EQ(document.snapshots[0].storedValues,
        (QMap<QString, double> { { "/midi/cc3/1", 64 }, { "/midi/cc7/1", 64 },
            { "/midi/cc7/2", 63.5 }, { "/midi/cc57/2", 64 } }));
    // A stored path does not need a route: "/fader" is not the source of any route in this
    // document, yet its value is kept.
    EXPECT_EQ(document.snapshots[1].storedValues,
        (QMap<QString, double> { { "/midi/cc3/1", 63.5 }, { "/fader", 0.25 } }));
}

TEST(OSCulatorImport, UnassignedRowsAreKeptOnlyWhenAsked)
{
    const ConnectionDocument all = concert(true);
    // The three extra rows are a second "/test" and controls 9 and 10 on channel 1.
    EXPECT_EQ(all.routes.size(), concert().routes.size() + 3);
    const auto tests = routesTo(all, "/test");
    ASSERT_EQ(tests.size(), 2);
    const auto unassigned = routesTo(all, "/midi/cc9/1");
    ASSERT_EQ(unassigned.size(), 1);
    // A row without an action is given a plain forward to the first target, over the whole MIDI
    // range.
    const ConnectionDestination &d = unassigned[0].destinations[0];
    EXPECT_EQ(d.actionKind, RouteActionKind::oscForward);
    EXPECT_EQ(d.targetID, all.targets[0].id);
    EXPECT_EQ(std::pair(d.inMin, d.inMax), std::pair(0.0, 127.0));
    EXPECT_EQ(routesTo(all, "/midi/cc10/1").size(), 1);
}

// importOSC3() recognises a project by its content, so the same bytes must give the same routes
// whichever of the two functions is called.
TEST(OSCulatorImport, HandsMilluminProjectsOver)
{
    const QByteArray project = fixtureBytes("projet.millumin");
    const ConnectionDocument viaOSC3
        = imported(OSCulatorImporter::importOSC3(project, QStringLiteral("P"), false));
    const ConnectionDocument direct
        = imported(OSCulatorImporter::importMillumin(project, QStringLiteral("P")));
    EXPECT_EQ(sourcePaths(viaOSC3.routes), sourcePaths(direct.routes));
    EXPECT_EQ(viaOSC3.targets.first().name, "Millumin");

    ArchiveBuilder builder;
    // The presence of the "interactionManager" key is enough. Its value is false here and an
    // "oscTargets" key sits beside it, yet the archive is still read as a Millumin project. The
    // first target shows it, since an empty OSCulator configuration would give Kinevo.
    builder.add(dict({ { "interactionManager", plist_new_bool(0) }, { "oscTargets", uid(0) } }));
    const ConnectionDocument flagged
        = imported(OSCulatorImporter::importOSC3(builder.bytes(), QStringLiteral("F"), false));
    EXPECT_EQ(flagged.targets.first().name, "Millumin");
    EXPECT_EQ(flagged.oscInputPort, 8020);
}

// A configuration whose root holds only the given fields.
ConnectionDocument withRoot(std::initializer_list<std::pair<const char *, plist_t>> fields)
{
    // The dictionary is the first entry added and so becomes the root. Without an
    // "interactionManager" field it is read as an OSCulator configuration.
    ArchiveBuilder builder;
    builder.add(dict(fields));
    return imported(OSCulatorImporter::importOSC3(builder.bytes(), QStringLiteral("T"), false));
}

TEST(OSCulatorImport, RoutingPortAndSwitch)
{
    // A port that is missing, 0, negative or given as text falls back to 8020. One that is too
    // large is held at 65535, and a fraction is cut off, so 9001.7 gives 9001. Input is on unless
    // the lock field is set.
    EXPECT_EQ(withRoot({}).oscInputPort, 8020);
    EXPECT_TRUE(withRoot({}).oscInputEnabled);
    EXPECT_EQ(withRoot({ { "LibloHandlerPort", plist_new_uint(0) } }).oscInputPort, 8020);
    EXPECT_EQ(withRoot({ { "LibloHandlerPort", plist_new_uint(quint64(-5)) } }).oscInputPort, 8020);
    EXPECT_EQ(withRoot({ { "LibloHandlerPort", text("9000") } }).oscInputPort, 8020);
    EXPECT_EQ(withRoot({ { "LibloHandlerPort", plist_new_uint(70000) } }).oscInputPort, 65535);
    EXPECT_EQ(withRoot({ { "LibloHandlerPort", plist_new_real(9001.7) } }).oscInputPort, 9001);
    EXPECT_FALSE(withRoot({ { "OSCInputLocked", plist_new_uint(1) } }).oscInputEnabled);
}

// Routes need a target to send to, so a configuration without targets gets a local Kinevo at 2337
// with its query port 2338. In the same way a default preset is added when there is none.
TEST(OSCulatorImport, AnEmptyConfigurationStillHasATargetAndAPreset)
{
    const ConnectionDocument document = withRoot({});
    ASSERT_EQ(document.targets.size(), 1);
    const OSCTarget &kinevo = document.targets[0];
    EXPECT_EQ(std::tuple(kinevo.index, kinevo.name, kinevo.host, kinevo.port, kinevo.oscQueryPort),
        std::tuple(qint64(1), QString("Kinevo"), QString("127.0.0.1"), quint16(2337),
            std::optional<quint16>(2338)));
    EXPECT_TRUE(document.routes.isEmpty());
    ASSERT_EQ(document.snapshots.size(), 1);
    EXPECT_EQ(document.snapshots[0].name, "Default Mapping");
    EXPECT_TRUE(document.snapshots[0].storedValues.isEmpty());
}

TEST(OSCulatorImport, APresetNamedDefaultMappingIsKeptInItsPlace)
{
    ArchiveBuilder b;
    // The presets lie several references deep: the root names a manager, the manager a list of
    // presets, and the preset a list of snapshots. The inner entries are added first so that their
    // indexes exist, while the root only reserves index 1 until the end.
    const quint64 root = b.add(text("root"));
    const quint64 show = b.add(dict({ { "name", text("Show") } }));
    const quint64 defaults = b.add(dict({ { "name", text("Default Mapping") } }));
    const quint64 snapshots
        = b.add(dict({ { "NS.objects", array({ uid(show), uid(defaults) }) } }));
    const quint64 preset = b.add(dict({ { "snapshots", uid(snapshots) } }));
    const quint64 presets = b.add(dict({ { "NS.objects", array({ uid(preset) }) } }));
    const quint64 manager = b.add(dict({ { "OSCPresetManagerPresets", uid(presets) } }));
    b.set(root, dict({ { "OSCPresetManager", uid(manager) } }));
    const ConnectionDocument document
        = imported(OSCulatorImporter::importOSC3(b.bytes(), QStringLiteral("T"), false));
    // No second default is added in front when the configuration has one. The existing one stays
    // in second place, and its trigger is built from its full name, "/setPresetDefaultMapping",
    // instead of the "/setPresetDefault" an added one gets. The active preset is the first in the
    // list, here Show.
    ASSERT_EQ(document.snapshots.size(), 2);
    EXPECT_EQ(document.snapshots[0].name, "Show");
    EXPECT_EQ(document.snapshots[1].name, "Default Mapping");
    EXPECT_EQ(document.snapshots[1].oscTriggerAddress, "/setPresetDefaultMapping");
    EXPECT_EQ(document.activeSnapshotID, document.snapshots[0].id);
}

TEST(OSCulatorImport, FailsOnlyWhenTheArchiveCannotBeOpened)
{
    using OSCulatorImporter::ImportError;
    const QByteArray concertBytes = fixtureBytes("concert.osc3");
    // Losing a single byte is enough to make the file unreadable, because a binary plist is read
    // from the fixed-size trailer at its end.
    const auto truncated
        = OSCulatorImporter::importOSC3(concertBytes.left(concertBytes.size() - 1), "T", false);
    ASSERT_FALSE(truncated.ok());
    EXPECT_EQ(
        truncated.error(), OSCulatorImporter::localizedError(ImportError::invalidPropertyList));
    // This one is a readable plist, but it has no object table, so it must give the other of the
    // two errors.
    plist_t noObjects = dict({ { "$top", dict({}) } });
    const auto missing
        = OSCulatorImporter::importOSC3(ArchiveBuilder::binary(noObjects), "T", false);
    plist_free(noObjects);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
        OSCulatorImporter::localizedError(ImportError::missingKeyedArchiverObjects));
    // A path that does not exist is reported through the result as well. For a readable file the
    // name of the document comes from the file name without its extension.
    EXPECT_FALSE(OSCulatorImporter::importOSC3File(fixturePath("absent.osc3"), false).ok());
    EXPECT_EQ(imported(OSCulatorImporter::importOSC3File(fixturePath("concert.osc3"), false)).name,
        "concert");
}
} // namespace
