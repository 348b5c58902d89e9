/*
 * Checks the row of seven pills that TriagePill::all builds from a document, the MIDI devices, an
 * OSC port and the current sidebar filter, together with the static helpers behind badges and the
 * beat light. The tests read pills by position, so the bar order is part of what they hold fixed:
 * MIDI, OSC, audio, beat, Leap Motion, gamepad, MediaPipe. Pressing a pill is played out by
 * passing its filter to SidebarFilter::toggled and building the row again from the result, since
 * the highlight follows from the filter alone.
 */
#include "ChromeTestSupport.h"
#include "shell/chrome/TriagePill.h"

#include <cmath>
#include <limits>

namespace {
using Module = TriagePill::Module;

// Builds routes for every pill except the gamepad one, so that a zero count can be told apart
// among filled ones.
ConnectionDocument everyKind()
{
    ConnectionDocument document;
    const QList<std::pair<SourceKind, int>> routes { { SourceKind::midiCC, 2 },
        { SourceKind::midiNote, 1 }, { SourceKind::midiProgramChange, 1 }, { SourceKind::osc, 3 },
        { SourceKind::audio, 1 }, { SourceKind::beatDetector, 2 }, { SourceKind::leapMotion, 1 },
        { SourceKind::mediaPipe, 4 } };
    for (const auto &[kind, count] : routes) {
        for (int index = 0; index < count; ++index)
            document.routes.append(routeOfKind(kind));
    }
    // Disabled routes count like the others.
    document.routes.first().isEnabled = false;
    return document;
}

QList<bool> highlights(const QList<TriagePill> &pills)
{
    QList<bool> shown;
    for (const TriagePill &pill : pills)
        shown.append(pill.isFiltered);
    return shown;
}
} // namespace

TEST(TriagePill, CountsEveryRouteOfEachModuleInBarOrder)
{
    // The three MIDI kinds share one pill, so 2 + 1 + 1 routes give 4. The device list is empty
    // here, which has no effect on the counts.
    const QList<TriagePill> pills = TriagePill::all(everyKind(), {}, 9000, SidebarFilter::all());
    QList<int> counts;
    QStringList badges;
    for (const TriagePill &pill : pills) {
        counts.append(pill.count);
        badges.append(pill.badge);
    }
    EXPECT_EQ(counts, (QList<int> { 4, 3, 1, 2, 1, 0, 4 }));
    // The Leap Motion badge keeps its prefix in front of the count, even at 0 below, where the
    // MIDI badge is the bare number.
    EXPECT_EQ(badges.at(4), QStringLiteral("3×f · 1"));
    EXPECT_EQ(pills.at(1).title, QStringLiteral("OSC :9000"));

    const QList<TriagePill> empty = TriagePill::all({}, {}, 8020, SidebarFilter::all());
    EXPECT_EQ(empty.at(4).badge, QStringLiteral("3×f · 0"));
    EXPECT_EQ(empty.at(0).badge, QStringLiteral("0"));
}

TEST(TriagePill, MIDIIsOnWithoutDevicesOrWithOneEnabled)
{
    // An empty device list counts as on, and one enabled device is enough. MIDI is off only when
    // devices are listed and all of them are disabled.
    const struct {
        QList<MIDIDeviceDescriptor> devices;
        bool on;
    } cases[] = {
        { {}, true },
        { { midiDevice("a", "A", true), midiDevice("b", "B", false) }, true },
        { { midiDevice("a", "A", false), midiDevice("b", "B", false) }, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TriagePill::midiIsOn(c.devices), c.on);
        EXPECT_EQ(TriagePill::all({}, c.devices, 1, SidebarFilter::all()).first().isEnabled, c.on);
    }
}

TEST(TriagePill, PressingANameTogglesItsFilterAndOnlyAnExactFilterHighlights)
{
    const SidebarFilter audio = SidebarFilter::kind(SourceKind::audio);
    // Each row goes from the current filter through a press to the filter and highlights after it.
    // Pressing the pill whose filter is already set returns to all(), which highlights nothing.
    // Any other press replaces the filter, so midiNote followed by OSC gives oscOnly().
    const struct {
        SidebarFilter current;
        Module pressed;
        SidebarFilter after;
        QList<bool> highlightedAfter;
    } cases[] = {
        { SidebarFilter::all(), Module::audio, audio,
            { false, false, true, false, false, false, false } },
        { audio, Module::audio, SidebarFilter::all(),
            { false, false, false, false, false, false, false } },
        { audio, Module::midi, SidebarFilter::midiOnly(),
            { true, false, false, false, false, false, false } },
        { SidebarFilter::midiOnly(), Module::midi, SidebarFilter::all(),
            { false, false, false, false, false, false, false } },
        { SidebarFilter::kind(SourceKind::midiNote), Module::osc, SidebarFilter::oscOnly(),
            { false, true, false, false, false, false, false } },
        { SidebarFilter::tag("live"), Module::mediaPipe, SidebarFilter::kind(SourceKind::mediaPipe),
            { false, false, false, false, false, false, true } },
    };
    for (const auto &c : cases) {
        const QList<TriagePill> before = TriagePill::all({}, {}, 1, c.current);
        // The enum value serves as the list index, so Module and the order of TriagePill::all must
        // change together.
        const TriagePill &pill = before.at(static_cast<qsizetype>(c.pressed));
        const SidebarFilter after = SidebarFilter::toggled(c.current, pill.filter);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(highlights(TriagePill::all({}, {}, 1, after)), c.highlightedAfter);
    }
    // Filters set elsewhere that belong to no pill highlight none.
    for (const SidebarFilter &elsewhere :
        { SidebarFilter::kind(SourceKind::midiCC), SidebarFilter::sensorsOnly() })
        EXPECT_EQ(highlights(TriagePill::all({}, {}, 1, elsewhere)), QList<bool>(7, false));
}

TEST(TriagePill, LiveBadgesRoundHalvesAwayFromZeroAndShowADashForNoNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves move away from zero: 0.005 is 0.5%, shown as 1%, and -0.5 becomes -1. NaN and
    // infinity give a dash, and so does 1e19, which is finite but above the signed 64-bit maximum
    // of about 9.22e18. The count after the dot stays in each case.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        { TriagePill::audioBadgeText(0.42, 3), "42% · 3" },
        { TriagePill::audioBadgeText(0.005, 1), "1% · 1" },
        { TriagePill::audioBadgeText(nan, 3), "— · 3" },
        { TriagePill::tempoBadgeText(119.5, 2), "120 BPM · 2" },
        { TriagePill::tempoBadgeText(-0.5, 0), "-1 BPM · 0" },
        { TriagePill::tempoBadgeText(nan, 2), "— · 2" },
        { TriagePill::tempoBadgeText(inf, 2), "— · 2" },
        { TriagePill::tempoBadgeText(1e19, 2), "— · 2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(TriagePill, LiveReadingsOnlyWhileTheirModuleIsOnAndTheBeatLightsFromPointFour)
{
    ConnectionDocument document;
    // Turning audio off silences the audio pill alone; the beat pill beside it still reports a
    // tempo reading.
    document.inputConfig.enableAudio = false;
    const QList<TriagePill> pills = TriagePill::all(document, {}, 1, SidebarFilter::all());
    EXPECT_FALSE(pills.at(2).isEnabled);
    EXPECT_EQ(pills.at(2).live, TriagePill::Live::none);
    EXPECT_EQ(pills.at(3).live, TriagePill::Live::tempo);
    EXPECT_EQ(pills.at(0).panelTab, std::nullopt);
    EXPECT_EQ(pills.at(5).panelTab, InputTab::gamepad);

    // The threshold is inclusive: 0.4 lights and 0.39 does not. A false first argument wins over
    // any level, and NaN never lights.
    EXPECT_TRUE(TriagePill::beatLights(true, 0.4));
    EXPECT_FALSE(TriagePill::beatLights(true, 0.39));
    EXPECT_FALSE(TriagePill::beatLights(false, 1.0));
    EXPECT_FALSE(TriagePill::beatLights(true, std::nan("")));
}
