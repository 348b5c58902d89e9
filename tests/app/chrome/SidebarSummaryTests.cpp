/*
 * Checks the counts and texts of the sidebar: routes by kind, tag, device and target, the server
 * that belongs to a target, and the tempo line. Most of it works on plain documents. The device
 * test also needs a model, because it holds each count against the routes the model shows once
 * that device's filter is set.
 */
#include "ChromeTestSupport.h"
#include "engines/AudioSpectrumLevels.h"
#include "shell/chrome/SidebarSummary.h"

namespace {
// Tags are read from the words with # in a route's label.
ConnectionRoute labelled(const QString &label)
{
    ConnectionRoute route = routeOfKind(SourceKind::osc);
    route.label = label;
    return route;
}

ConnectionDestination on(const OSCTarget &target)
{
    return oscDestination(target, QStringLiteral("/out"));
}
} // namespace

TEST(SidebarSummary, StreamCountsAndTagsInCodePointOrder)
{
    ConnectionDocument document;
    // Two MIDI routes, then three sensor routes (audio, beat and gamepad), then two OSC routes,
    // the labelled ones: 7 in all.
    document.routes = { routeOfKind(SourceKind::midiCC), routeOfKind(SourceKind::midiPitchBend),
        routeOfKind(SourceKind::audio), routeOfKind(SourceKind::beatDetector),
        routeOfKind(SourceKind::gamepad), labelled("Wash #Live #FOH"), labelled("Spot #live") };
    // A route that is switched off still counts, so the totals below stay at 7 and 2.
    document.routes.first().isEnabled = false;

    const SidebarSummary summary = SidebarSummary::of(document);
    EXPECT_EQ(summary.allRoutes, 7);
    EXPECT_EQ(summary.midiRoutes, 2);
    EXPECT_EQ(summary.sensorRoutes, 3);
    EXPECT_EQ(summary.oscRoutes, 2);
    // Case is ignored, so #Live and #live make one tag with 2 routes. foh comes first by its
    // letters, although live is met earlier and has more routes.
    EXPECT_EQ(summary.tags, (QList<SidebarSummary::TagCount> { { "foh", 1 }, { "live", 2 } }));

    EXPECT_TRUE(SidebarSummary::of({}).tags.isEmpty());
}

struct SidebarDeviceFixture : AppModelFixture { };

TEST_F(SidebarDeviceFixture, EachDeviceRowCountsWhatItsFilterShows)
{
    const MIDIDeviceDescriptor korg = midiDevice("usb-korg-1", "nanoKONTROL2");
    const MIDIDeviceDescriptor pads = midiDevice("pads", "Pads");
    const QList<MIDIDeviceDescriptor> devices { korg, pads };
    ConnectionDocument document;
    // A route can name its device by id, by name or with "*". The korg gets 3, one of each, and
    // the pads get 2, by name and by "*". The gamepad and OSC routes are not MIDI and count for
    // neither.
    document.routes = { routeOfKind(SourceKind::midiCC, "usb-korg-1"),
        routeOfKind(SourceKind::midiNote, "nanoKONTROL2"), routeOfKind(SourceKind::midiCC, "*"),
        routeOfKind(SourceKind::gamepad, "*"), routeOfKind(SourceKind::midiCC, "Pads"),
        routeOfKind(SourceKind::osc, "usb-korg-1") };
    show(document);
    controller().setMIDIDevices(devices);

    const struct {
        MIDIDeviceDescriptor device;
        int count;
    } cases[] = { { korg, 3 }, { pads, 2 } };
    for (const auto &c : cases) {
        EXPECT_EQ(SidebarSummary::deviceRouteCount(document, c.device, devices), c.count);
        model->setSidebarFilter(SidebarFilter::device(c.device.id));
        // The number on the row and the list behind it must agree, so a change to one rule needs
        // the same change in the other.
        EXPECT_EQ(model->visibleRoutes().size(), c.count) << c.device.id.toStdString();
    }
}

TEST(SidebarSummary, TargetsCountRoutesOnceAndFindTheServerByItsOwnName)
{
    OSCTarget stage = localTarget(9000, "Stage");
    OSCTarget lights = localTarget(9001, "Lights");
    ConnectionDocument document;
    document.targets = { stage, lights };
    // Route /a sends to the stage twice but counts once. With /b that makes 2 for the stage and 1
    // for the lights.
    document.routes = { makeRoute(oscSource("/a"), { on(stage), on(stage) }),
        makeRoute(oscSource("/b"), { on(stage), on(lights) }), makeRoute(oscSource("/c"), {}) };
    EXPECT_EQ(SidebarSummary::targetRouteCount(document, stage.id), 2);
    EXPECT_EQ(SidebarSummary::targetRouteCount(document, lights.id), 1);

    // Shares port 9000 with the stage target but not its name, so the match cannot come from the
    // name. The lights are on 9001 and find no server.
    const OSCQueryServer sameHostAndPort = OSCQueryServer::make(std::nullopt,
        QStringLiteral("Millumin Stage"), QStringLiteral("127.0.0.1"), 9100,
        QStringLiteral("127.0.0.1"), 9000, {}, false, std::nullopt);
    EXPECT_EQ(SidebarSummary::matchingServer(stage, { sameHostAndPort }),
        std::optional<QString>("Millumin Stage"));
    EXPECT_EQ(SidebarSummary::matchingServer(lights, { sameHostAndPort }), std::nullopt);
}

TEST(SidebarSummary, BeatSubtitleRoundsTheTempo)
{
    AudioSpectrumLevels levels;
    // Rounded, 119.6 gives 120; cutting off the decimals would give 119.
    levels.bpm = 119.6;
    levels.beatCount = 3;
    EXPECT_EQ(SidebarSummary::beatSubtitle(levels), QStringLiteral("120 BPM · 3/4 · /beat/tap"));
    // A tempo that is not a number shows as a dash, while the beat count stays.
    levels.bpm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SidebarSummary::beatSubtitle(levels), QStringLiteral("— BPM · 3/4 · /beat/tap"));
}
