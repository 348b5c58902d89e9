/*
 * Checks how a Millumin project becomes a connection document: devices turn into targets,
 * interactions into routes and groups into presets. The broad tests read one fixture project and
 * compare its lists by position, so the index of a route means the same thing in the route and
 * preset tests. The port and naming rules use tiny projects built in memory by withDevices(),
 * which takes a callback that adds the devices. Failures are tested last, and they come from the
 * archive not opening.
 */
#include "ArchiveBuilder.h"
#include "ImportHelpers.h"

#include <gtest/gtest.h>

namespace {
ConnectionDocument projet()
{
    return imported(OSCulatorImporter::importMillumin(
        fixtureBytes("projet.millumin"), QStringLiteral("Projet")));
}

// A project whose device manager lists the given devices and nothing else.
ConnectionDocument withDevices(const std::function<QList<quint64>(ArchiveBuilder &)> &devices)
{
    ArchiveBuilder b;
    // The root must be added first to get index 1, and its content is set at the end, when the
    // manager's index is known. The two class records have to follow directly, as the device
    // helpers below refer to them as 2 and 3. The callback therefore runs after them.
    const quint64 root = b.add(text("root"));
    b.add(dict({ { "$classname", text("FCAPIManager") } }));
    b.add(dict({ { "$classname", text("FCOSCDevice") } }));
    const QList<quint64> entries = devices(b);
    // The list holds references in the order the callback returned them, and that order decides
    // which API manager comes later and where a target ends up.
    plist_t references = plist_new_array();
    for (quint64 entry : entries)
        plist_array_append_item(references, uid(entry));
    const quint64 list = b.add(dict({ { "NS.objects", references } }));
    const quint64 manager = b.add(dict({ { "devices", uid(list) } }));
    const quint64 projectClass = b.add(dict({ { "$classname", text("FCProject") } }));
    b.set(root, dict({ { "deviceManager", uid(manager) }, { "$class", uid(projectClass) } }));
    return imported(OSCulatorImporter::importMillumin(b.bytes(), QStringLiteral("T")));
}

// Class records sit at fixed places in withDevices(): 2 is FCAPIManager, 3 is FCOSCDevice.
plist_t apiManager(plist_t listenPort)
{
    // A null port leaves the field out altogether. That is a different case from a port of 0, and
    // the port rules below treat the two differently.
    return listenPort ? dict({ { "$class", uid(2) }, { "listenPort", listenPort } })
                      : dict({ { "$class", uid(2) } });
}

// Has no host and no query port, so whatever a test sees for those does not come from the device.
plist_t oscDevice(const char *name, quint64 port)
{
    return dict(
        { { "$class", uid(3) }, { "name", text(name) }, { "sendPort", plist_new_uint(port) } });
}

// The query port depends on the target. Millumin's equals its own port, 5010. Kinevo's is 2338
// although it receives on 9100. Resolume has none.
TEST(MilluminImport, DevicesBecomeTargetsBehindMillumin)
{
    const ConnectionDocument document = projet();
    ASSERT_EQ(document.targets.size(), 3);
    const OSCTarget &millumin = document.targets[0];
    EXPECT_EQ(std::tuple(millumin.index, millumin.name, millumin.host, millumin.port,
                  millumin.oscQueryPort),
        std::tuple(qint64(1), QString("Millumin"), QString("127.0.0.1"), quint16(5010),
            std::optional<quint16>(5010)));
    const OSCTarget &kinevo = document.targets[1];
    EXPECT_EQ(std::tuple(kinevo.index, kinevo.name, kinevo.host, kinevo.port, kinevo.oscQueryPort),
        std::tuple(qint64(2), QString("Kinevo"), QString("127.0.0.1"), quint16(9100),
            std::optional<quint16>(2338)));
    const OSCTarget &resolume = document.targets[2];
    EXPECT_EQ(std::tuple(resolume.index, resolume.name, resolume.host, resolume.port,
                  resolume.oscQueryPort),
        std::tuple(qint64(3), QString("Resolume"), QString("127.0.0.3"), quint16(65535),
            std::optional<quint16>()));
    // The same port that an OSCulator configuration without a port setting gets.
    EXPECT_EQ(document.oscInputPort, 8020);
    EXPECT_TRUE(document.oscInputEnabled);
    EXPECT_EQ(document.deviceAliases.value("nanoKONTROL2 #2"), "Korg Régie");
}

TEST(MilluminImport, InteractionsBecomeRoutesToMillumin)
{
    const ConnectionDocument document = projet();
    const QUuid millumin = document.targets[0].id;
    // The routes are in no sorted order here, unlike those of an OSCulator import: "/masterVideo"
    // appears both first and sixth.
    EXPECT_EQ(primaryAddresses(document.routes),
        (QStringList { "/masterVideo", "/layer:Intro/Opacity", "/light:Spot 1/intensitymaster",
            "/layer:Intro/Opacity", "/layer:Intro/Opacity", "/masterVideo", "/light:Haze/dimmer",
            "/layer:target/opacity" }));
    QStringList labels;
    for (const ConnectionRoute &route : document.routes) {
        labels.append(route.label);
        for (const ConnectionDestination &d : route.destinations) {
            EXPECT_EQ(d.targetID, millumin);
            EXPECT_EQ(d.actionKind, RouteActionKind::oscMessage);
            EXPECT_TRUE(d.cap);
        }
    }
    // A label starts with #millumin and a tag for the controller, then has the group if there is
    // one, and ends with the kind of content. Group names appear in lower case, and a space in the
    // name stays, as in "#two words".
    EXPECT_EQ(labels,
        (QStringList { "#millumin #korg1 #video", "#millumin #korg2 #video",
            "#millumin #korg1 #reglagelum #lumiere", "#millumin #korg1 #reglagelum #video",
            "#millumin #korg1 #video", "#millumin #korg1 #solo #video",
            "#millumin #korg1 #two words #lumiere", "#millumin #korg1 #video" }));

    // The path of a note has the channel but not the number: channel 3 and number 60 give
    // "/midi/note/3". A control's path has both, so control 57 on channel 2 gives "/midi/cc57/2".
    const ConnectionRoute &note = document.routes[0];
    EXPECT_EQ(note.source.kind, SourceKind::midiNote);
    EXPECT_EQ(note.source.deviceID, "nanoKONTROL2 #1");
    EXPECT_EQ(note.source.oscAddress, "/midi/note/3");
    EXPECT_EQ(note.source.midiNumber, 60);
    EXPECT_EQ(note.source.midiChannel, 3);
    EXPECT_EQ(note.destinations[0].memo, "Master Video");
    EXPECT_EQ(note.destinations[0].outMax, 0.8);

    const ConnectionRoute &layers = document.routes[1];
    EXPECT_EQ(layers.source.oscAddress, "/midi/cc57/2");
    EXPECT_EQ(layers.source.deviceID, "nanoKONTROL2 #2");
    // One interaction that drives two layers stays a single route with two destinations. The
    // second has its own output range, 0.1 to 0.9, over the full MIDI input range.
    ASSERT_EQ(layers.destinations.size(), 2);
    EXPECT_EQ(layers.destinations[1].address, "/layer:Fond/Opacity");
    EXPECT_EQ(layers.destinations[1].memo, "Fond (Opacity)");
    EXPECT_EQ(std::pair(layers.destinations[1].outMin, layers.destinations[1].outMax),
        std::pair(0.1, 0.9));
    EXPECT_EQ(std::pair(layers.destinations[1].inMin, layers.destinations[1].inMax),
        std::pair(0.0, 127.0));

    EXPECT_EQ(document.routes[2].destinations[0].memo, "Spot 1 (intensitymaster)");
    EXPECT_EQ(document.routes[2].source.kind, SourceKind::midiCC) << "type 224 reads as a control";
    EXPECT_EQ(document.routes[7].destinations[0].memo, "target (opacity)");

    QList<bool> enabled;
    for (const ConnectionRoute &route : document.routes)
        enabled.append(route.isEnabled);
    // The routes that are off are the two light settings at 2 and 3, the solo route at 5 and the
    // "two words" route at 6. They are the ones whose label has a group.
    EXPECT_EQ(enabled, (QList<bool> { true, true, false, false, true, false, false, true }));
}

TEST(MilluminImport, GroupsBecomePresets)
{
    const ConnectionDocument document = projet();
    // One default preset plus one for each of the three groups.
    ASSERT_EQ(document.snapshots.size(), 4);
    const auto &routes = document.routes;
    // Lists the on/off state a preset gives to each route, in route order. A nullopt means the
    // preset says nothing about the route, which is not the same as switching it off.
    auto overrides = [&](int preset) {
        QList<std::optional<bool>> result;
        for (const ConnectionRoute &route : routes) {
            const auto found = document.snapshots[preset].routeOverrides.constFind(route.id);
            result.append(found == document.snapshots[preset].routeOverrides.constEnd()
                    ? std::nullopt
                    : found->isEnabled);
        }
        return result;
    };
    const auto none = std::optional<bool>();
    const ConnectionSnapshot &defaults = document.snapshots[0];
    EXPECT_EQ(defaults.name, "Default Mapping");
    EXPECT_EQ(defaults.oscTriggerAddress, "/setPresetDefault");
    EXPECT_FALSE(defaults.sendValuesOnRecall);
    EXPECT_EQ(document.activeSnapshotID, defaults.id);
    // The group "Two Words" never matches a tag, so its route counts as in no group.
    EXPECT_EQ(overrides(0),
        (QList<std::optional<bool>> { true, true, false, false, true, false, true, true }));
    EXPECT_EQ(document.snapshots[1].name, "Réglage Lumière");
    // This trigger is a shortened form without accents, whereas "solo" below becomes
    // "/setPresetSolo", the name with a capital.
    EXPECT_EQ(document.snapshots[1].oscTriggerAddress, "/setPresetReglageLum");
    EXPECT_EQ(overrides(1),
        (QList<std::optional<bool>> { none, none, true, true, none, none, none, none }));
    // A group preset mentions just the routes of its own group and leaves the others as they are,
    // so recalling it does not switch them off.
    EXPECT_EQ(document.snapshots[2].name, "solo");
    EXPECT_EQ(document.snapshots[2].oscTriggerAddress, "/setPresetSolo");
    EXPECT_EQ(overrides(2),
        (QList<std::optional<bool>> { none, none, none, none, none, true, none, none }));
    // A group without matching routes still becomes a preset, but one with no overrides.
    EXPECT_EQ(document.snapshots[3].name, "Two Words");
    EXPECT_TRUE(document.snapshots[3].routeOverrides.isEmpty());
    for (const ConnectionSnapshot &preset : document.snapshots) {
        EXPECT_TRUE(preset.storedValues.isEmpty());
        // The presets switch routes on and off but leave the output ranges unset.
        for (const RouteSnapshotOverride &o : preset.routeOverrides)
            EXPECT_EQ(std::pair(o.outMin, o.outMax),
                std::pair(std::optional<double>(), std::optional<double>()));
    }
}

// With no API manager in the project the port is 5000, and the query port follows it. The default
// preset exists even though there are no routes for it to switch.
TEST(MilluminImport, AnEmptyProjectHasTheMilluminTargetAndTheDefaultPreset)
{
    const ConnectionDocument document
        = withDevices([](ArchiveBuilder &) { return QList<quint64> {}; });
    ASSERT_EQ(document.targets.size(), 1);
    EXPECT_EQ(document.targets[0].name, "Millumin");
    EXPECT_EQ(document.targets[0].port, 5000);
    EXPECT_EQ(document.targets[0].oscQueryPort, 5000);
    EXPECT_TRUE(document.routes.isEmpty());
    ASSERT_EQ(document.snapshots.size(), 1);
    EXPECT_TRUE(document.snapshots[0].routeOverrides.isEmpty());
    EXPECT_EQ(document.activeSnapshotID, document.snapshots[0].id);
}

TEST(MilluminImport, APIPortRules)
{
    // The ports are functions because each case needs fresh plist nodes for the archive it builds.
    // An empty `second` means there is no second device, while a function that returns null means
    // a second device without a port.
    struct Case {
        std::function<plist_t()> first;
        std::function<plist_t()> second;
        quint16 expected;
    };
    // The last API manager decides, with one exception. A port of 0 or below is passed over, so an
    // earlier 6000 stays. A missing port or one given as text puts the value back to 5000. Ports
    // above the 16-bit range are held at 65535, so 70000 gives that. A lone 0 leaves the default
    // of 5000.
    const Case cases[] = {
        { [] { return plist_new_uint(70000); }, nullptr, 65535 },
        { [] { return plist_new_uint(6000); }, [] { return plist_new_uint(0); }, 6000 },
        { [] { return plist_new_uint(6000); }, [] { return plist_new_uint(quint64(-4)); }, 6000 },
        { [] { return plist_new_uint(6000); }, [] { return nullptr; }, 5000 },
        { [] { return plist_new_uint(6000); }, [] { return text("7000"); }, 5000 },
        { [] { return plist_new_uint(0); }, nullptr, 5000 },
    };
    for (const Case &c : cases) {
        const ConnectionDocument document = withDevices([&](ArchiveBuilder &b) {
            QList<quint64> devices { b.add(apiManager(c.first())) };
            if (c.second)
                devices.append(b.add(apiManager(c.second())));
            return devices;
        });
        EXPECT_EQ(document.targets[0].port, c.expected);
    }
}

// The name is matched without regard to case. Such a device takes the role of the Millumin target
// at its own place in the list, so none is added in front and Lights stays first. It keeps its own
// port, 7001, rather than the API manager's 6000, and has no query port.
TEST(MilluminImport, AMilluminDeviceIsTheMilluminTarget)
{
    const ConnectionDocument document = withDevices([](ArchiveBuilder &b) {
        return QList<quint64> { b.add(oscDevice("Lights", 7000)),
            b.add(oscDevice("MILLUMIN", 7001)), b.add(apiManager(plist_new_uint(6000))) };
    });
    ASSERT_EQ(document.targets.size(), 2);
    EXPECT_EQ(document.targets[0].name, "Lights");
    EXPECT_EQ(document.targets[1].index, 2);
    EXPECT_EQ(document.targets[1].port, 7001);
    EXPECT_EQ(document.targets[1].oscQueryPort, std::nullopt);
}

TEST(MilluminImport, FailsOnlyWhenTheArchiveCannotBeOpened)
{
    using OSCulatorImporter::ImportError;
    const auto notAPlist = OSCulatorImporter::importMillumin("<millumin/>", "T");
    ASSERT_FALSE(notAPlist.ok());
    EXPECT_EQ(
        notAPlist.error(), OSCulatorImporter::localizedError(ImportError::invalidPropertyList));
    // A valid plist whose object table holds nothing but the null entry, so there is no root at
    // index 1. The nodes are still owned here after binary() and have to be freed.
    plist_t top = dict({ { "$objects", array({ text("$null") }) } });
    const auto noRoot = OSCulatorImporter::importMillumin(ArchiveBuilder::binary(top), "T");
    plist_free(top);
    ASSERT_FALSE(noRoot.ok());
    EXPECT_EQ(noRoot.error(),
        OSCulatorImporter::localizedError(ImportError::missingKeyedArchiverObjects));
    // When reading from a path, the document is named after the file without its extension.
    EXPECT_EQ(imported(OSCulatorImporter::importMilluminFile(fixturePath("projet.millumin"))).name,
        "projet");
}
} // namespace
