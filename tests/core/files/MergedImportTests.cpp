/*
 * Checks the merge of a Millumin project into an OSCulator configuration, which serves as the
 * base. Most tests run the same two fixtures through importMerged() and compare the result with
 * the base imported alone, looking at targets, routes and presets in turn. The last test calls the
 * route comparison directly, on small routes built by hand, to pin down its tie-breaks. Several
 * checks address routes by position, so they depend on the sort order.
 */
#include "ImportHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
ConnectionDocument merged()
{
    return imported(OSCulatorImporter::importMerged(
        fixturePath("concert.osc3"), fixturePath("projet.millumin"), QStringLiteral("Spectacle")));
}

TEST(MergedImport, MatchesTargetsByNameAndAppendsTheOthers)
{
    const ConnectionDocument document = merged();
    const ConnectionDocument base
        = imported(OSCulatorImporter::importOSC3File(fixturePath("concert.osc3"), false));
    // The base has four targets. Two of the project's three find a match there, Kinevo despite the
    // base spelling it KINEVO, so only Resolume is added and the total is five.
    ASSERT_EQ(document.targets.size(), base.targets.size() + 1);
    const OSCTarget &resolume = document.targets.last();
    EXPECT_EQ(resolume.name, "Resolume");
    EXPECT_EQ(resolume.index, base.targets.size() + 1);
    const QUuid millumin = targetNamed(document, "Millumin")->id;
    for (const ConnectionRoute &route : document.routes) {
        if (!route.tags().contains("millumin"))
            continue;
        // Routes from the base can carry the same tag, so the address decides which destinations
        // to check. The base's "/light/dimmer", for example, goes to Kinevo and does not start
        // with "/light:".
        for (const ConnectionDestination &d : route.destinations) {
            if (d.address.startsWith("/layer:") || d.address.startsWith("/light:")
                || d.address == "/masterVideo") {
                EXPECT_EQ(d.targetID, millumin) << d.address.toStdString();
            }
        }
    }
    EXPECT_EQ(document.name, "Spectacle");
    // The name comes from the caller, but the input port and switch come from the base: 9000 and
    // off, where the project alone would give 8020 and on.
    EXPECT_EQ(document.oscInputPort, base.oscInputPort);
    EXPECT_EQ(document.oscInputEnabled, base.oscInputEnabled);
}

// Both files give eight routes. The two for control 57 become one, which leaves the fifteen
// addresses listed here.
TEST(MergedImport, FoldsControl57AndOrdersEveryRoute)
{
    const ConnectionDocument document = merged();
    const QStringList expected { // Enabled, without #millumin, by address.
        "/kinevo/Tool/size", "/light/wash", "/midi/cc7/1", "/piano/key", "/test",
        // Enabled with #millumin: /masterVideo twice, number 57 before 60.
        "/layer:Intro/Opacity", "/layer:target/opacity", "/masterVideo", "/masterVideo",
        "/midi/cc3/1",
        // Light settings and switched-off routes.
        "/fader/2", "/layer:Intro/Opacity", "/light:Haze/dimmer", "/light:Spot 1/intensitymaster",
        "/masterVideo"
    };
    EXPECT_EQ(primaryAddresses(document.routes), expected);
    // The base route keeps its place at the front with "/masterVideo", and the project's two layer
    // destinations are added behind it, making three. The labels are joined as well, and the
    // repeated #millumin stays.
    const ConnectionRoute &folded = document.routes[7];
    EXPECT_EQ(folded.source.midiNumber, 57);
    EXPECT_EQ(folded.label, "#millumin #korg2 #millumin #video");
    ASSERT_EQ(folded.destinations.size(), 3);
    EXPECT_EQ(folded.destinations[1].address, "/layer:Intro/Opacity");
    EXPECT_EQ(folded.destinations[2].address, "/layer:Fond/Opacity");
    EXPECT_EQ(document.routes[8].source.midiNumber, 60);
    // Control 7 is not folded: the Millumin route on the same source stays a route of its own.
    EXPECT_EQ(document.routes[2].destinations.size(), 1);
    EXPECT_EQ(document.routes[5].source, document.routes[2].source);
}

TEST(MergedImport, LightSettingsGetTheirOwnPreset)
{
    const ConnectionDocument document = merged();
    const ConnectionDocument base
        = imported(OSCulatorImporter::importOSC3File(fixturePath("concert.osc3"), false));
    ASSERT_EQ(document.snapshots.size(), base.snapshots.size() + 1);
    const ConnectionSnapshot &light = document.snapshots.last();
    EXPECT_EQ(light.name, "Réglage Lumière");
    EXPECT_EQ(light.oscTriggerAddress, "/setPresetReglageLum");
    EXPECT_TRUE(light.storedValues.isEmpty());
    EXPECT_FALSE(light.sendValuesOnRecall);
    EXPECT_EQ(document.activeSnapshotID, document.snapshots.first().id);
    EXPECT_EQ(document.snapshots.first().name, "Default Mapping");

    // Light-setting routes (off in every show preset, on in the light preset), then the routes
    // sharing their source (the other way round).
    QMap<QUuid, bool> showState;
    // These maps hold the on/off state expected in a show preset and in the light preset. They
    // have the same keys with opposite values.
    QMap<QUuid, bool> lightState;
    for (const ConnectionRoute &route : document.routes) {
        const bool isLight = route.tags().contains("reglagelum");
        const bool sharesLightSource = route.source.oscEquivalentPath() == "/midi/cc7/1";
        if (isLight) {
            EXPECT_FALSE(route.isEnabled);
        }
        // The light preset must leave unrelated routes alone, so having no override is checked
        // here, as distinct from an override that says off.
        if (!isLight && !sharesLightSource) {
            EXPECT_FALSE(light.routeOverrides.contains(route.id));
            continue;
        }
        showState.insert(route.id, !isLight);
        lightState.insert(route.id, isLight);
    }
    // Two routes carry the light tag and two others listen to /midi/cc7/1, which makes four.
    EXPECT_EQ(showState.size(), 4);
    // Whole maps are compared, so a preset with a missing or an extra override fails too. Each
    // override must have an on/off state and leave the output minimum unset.
    for (const ConnectionSnapshot &preset : document.snapshots) {
        QMap<QUuid, bool> state;
        for (auto it = preset.routeOverrides.cbegin(); it != preset.routeOverrides.cend(); ++it) {
            EXPECT_EQ(it->outMin, std::nullopt);
            state.insert(it.key(), it->isEnabled.value());
        }
        EXPECT_EQ(state, preset.name == "Réglage Lumière" ? lightState : showState)
            << preset.name.toStdString();
    }
}

TEST(MergedImport, FailsWithTheFirstFileThatCannotBeRead)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("absent.osc3");
    const auto noBase = OSCulatorImporter::importMerged(missing, missing, "M");
    ASSERT_FALSE(noBase.ok());
    EXPECT_TRUE(noBase.error().english.contains("absent.osc3"));
    // The base is readable here and the project path is a folder, which cannot be read as a file.
    // A failure of the second file must fail the merge as well, instead of returning the base
    // alone.
    const auto notAProject
        = OSCulatorImporter::importMerged(fixturePath("concert.osc3"), folder.path(), "M");
    EXPECT_FALSE(notAProject.ok());
}

ConnectionRoute route(
    bool enabled, const QString &label, const QString &address, int number, int channel)
{
    ConnectionRoute r;
    r.isEnabled = enabled;
    r.label = label;
    r.source.midiNumber = number;
    r.source.midiChannel = channel;
    // Relies on a new ConnectionRoute already having one destination.
    r.destinations[0].address = address;
    return r;
}

// Each pair is compared in both directions. When both answers are false the routes are equivalent,
// which a sort needs for ties; both true would break the strict ordering that std::sort requires.
TEST(MergedImport, RouteSortOrder)
{
    struct Case {
        ConnectionRoute a;
        ConnectionRoute b;
        bool aFirst;
        bool bFirst;
    };
    // A route without destinations must still be comparable, so the comparison cannot index the
    // first one blindly.
    ConnectionRoute bare = route(true, "", "", 0, 1);
    bare.destinations.clear();
    // The rules show in the order they apply. Enabled routes without #millumin come first, then
    // those with it, then light settings and disabled routes, whatever the address. Addresses
    // ignore case and compare digits as numbers: 2 comes before 10, and "07" equals "7". On equal
    // addresses the MIDI number decides before the channel, so number 7 on channel 2 precedes
    // number 8 on channel 1.
    const Case cases[] = {
        { route(true, "", "/z", 0, 1), route(true, "#millumin", "/a", 0, 1), true, false },
        { route(true, "#millumin", "/z", 0, 1), route(false, "", "/a", 0, 1), true, false },
        { route(true, "#reglageLum", "/a", 0, 1), route(true, "#millumin", "/z", 0, 1), false,
            true },
        { route(true, "", "/fader/2", 0, 1), route(true, "", "/Fader/10", 0, 1), true, false },
        { route(true, "", "/X", 8, 1), route(true, "", "/x", 7, 2), false, true },
        { route(true, "", "/x", 7, 1), route(true, "", "/x", 7, 2), true, false },
        { route(true, "", "/x", 7, 1), route(true, "", "/x", 7, 1), false, false },
        { route(true, "", "/fader/07", 0, 1), route(true, "", "/fader/7", 0, 1), false, false },
        { bare, route(true, "", "/setCurrentToolSize", 1, 1), true, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OSCulatorImporter::routeSortOrder(c.a, c.b), c.aFirst)
            << c.a.primaryDestination().address.toStdString();
        EXPECT_EQ(OSCulatorImporter::routeSortOrder(c.b, c.a), c.bFirst)
            << c.b.primaryDestination().address.toStdString();
    }
}
} // namespace
