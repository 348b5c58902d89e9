// The built-in control commands, row by row: prefix handling, set and toggle forms, clamps,
// fall-through and arguments that are not finite numbers.
#include "ShowFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {
using Check = std::function<void(ShowFixture &)>;
using Value = OSCCodec::Value;

// One row of the table: an OSC message, the value handleBuiltInControlOSC() has to return and a
// check of the show afterwards. A return value of false means that the message was not taken as a
// control command, so a row tests both the answer and the effect.
struct CommandCase {
    const char *name;
    const char *address;
    // The type of a value matters as much as its number: integer 2, float 2.0 and the text "2" can
    // lead to different results for the same address.
    QList<Value> arguments;
    bool expected;
    Check check;
    // Runs before the undo history is cleared and the status is noted, so its own traces do not
    // count as effects of the command. Left empty when the fixture's initial state will do.
    Check prepare = {};
};

// Declared as float so that Value gets an OSC float, the same type an ordinary fader value has.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// The lambda keeps only the pointer, and the table that holds it lives until the program ends.
// Pass string literals, never the data of a temporary string. The text is read as UTF-8 because
// preset names contain accents.
Check activePresetIs(const char *name)
{
    return [name](ShowFixture &show) { EXPECT_EQ(show.activePreset(), QString::fromUtf8(name)); };
}

Check activeTitleIs(const char *title)
{
    return [title](ShowFixture &show) { EXPECT_EQ(show.activeTitle(), QString::fromUtf8(title)); };
}

Check routingIs(bool enabled)
{
    return [enabled](ShowFixture &show) {
        EXPECT_EQ(show.controller.document().oscInputEnabled, enabled);
    };
}

Check statusIs(const char *status)
{
    return [status](ShowFixture &show) {
        EXPECT_EQ(show.controller.statusMessage(), QString::fromUtf8(status));
    };
}

// Holds copies of both checks, so calls can be nested to join three or more. The checks use
// EXPECT, so the second one still runs after the first has failed.
Check both(Check first, Check second)
{
    return [first, second](ShowFixture &show) {
        first(show);
        second(show);
    };
}

// Takes a pointer to a member, so one helper serves each numeric setting. Clamped results can be
// compared this closely because they equal the limit itself and not a rounded float: 0.99f sent to
// the smoothing gives 0.92.
Check inputIs(double InputSourcesConfiguration::*field, double expected)
{
    return [field, expected](ShowFixture &show) {
        EXPECT_DOUBLE_EQ(show.controller.document().inputConfig.*field, expected);
    };
}

Check algorithmIs(BeatDetectionAlgorithm algorithm)
{
    return [algorithm](ShowFixture &show) {
        EXPECT_EQ(show.controller.document().inputConfig.beatAlgorithm, algorithm);
    };
}

Check flagIs(bool InputSourcesConfiguration::*field, bool expected)
{
    return [field, expected](ShowFixture &show) {
        EXPECT_EQ(show.controller.document().inputConfig.*field, expected);
    };
}

// The index counts from 0 while OSC addresses count routes from 1, so "/route/3" is checked with
// index 2.
Check routeEnabled(qsizetype index, bool expected)
{
    return
        [index, expected](ShowFixture &show) { EXPECT_EQ(show.route(index).isEnabled, expected); };
}

Check routeRate(qsizetype index, SendFrequencyHz rate)
{
    return [index, rate](ShowFixture &show) { EXPECT_EQ(show.route(index).sendRateHz, rate); };
}

// The check for a refused message. It covers the undo history, the status text, the active
// configuration and the active preset, so a command that returns false after doing half its work
// is caught. It relies on the test loop, which clears the history and the active preset and fills
// statusBefore just before the message is sent.
Check unchanged()
{
    return [](ShowFixture &show) {
        EXPECT_TRUE(show.controller.undoStack().isEmpty());
        EXPECT_EQ(show.controller.statusMessage(), show.statusBefore);
        EXPECT_EQ(show.activeTitle(), QStringLiteral("Show"));
        EXPECT_FALSE(show.controller.document().activeSnapshotID.has_value());
    };
}

// Turns off the first two routes, which carry the tag drums. They start enabled, so without this
// step a group command that enables them would leave nothing to see.
Check disableDrums()
{
    return [](ShowFixture &show) {
        // A copy: the routes change in the show only when setDocument() puts it back.
        ConnectionDocument document = show.controller.document();
        document.routes[0].isEnabled = false;
        document.routes[1].isEnabled = false;
        show.controller.setDocument(document);
        show.controller.clearUndoHistory();
    };
}

// Each row that expects false also checks unchanged(). Names are compared without case or accents,
// so "velisse brume" finds "Velisse Brumé", and a part such as "corvenne" can be enough. For
// presets integer 2 is an index while float 2.0 is the text "2.0", which names nothing. A
// configuration number past the count is tried as a title, so 4 finds "4". Mute reads its value
// the other way round: 0 turns routing on. An address ending in toggle ignores its argument, so
// "/eco/toggle" with true still switches eco off.
const std::vector<CommandCase> &commandCases()
{
    using A = BeatDetectionAlgorithm;
    using I = InputSourcesConfiguration;
    // Built once, with the checks stored as functions. Numbers outside a range are clamped, as 5
    // becomes 1.0 for the sensitivity, but NaN and infinity are refused there, also when sent as
    // text. Learn differs: it treats NaN as a missing value and toggles. A route rate goes to the
    // nearest step, and a tie to the lower one: 45 lies midway between 30 and 60 and gives 30. A
    // rate address without a number toggles the route instead. Beat algorithms take integer 2 as
    // spectral flux but float 2.0 as the neural one.
    static const std::vector<CommandCase> cases {
        // Presets and configurations.
        { "preset without argument", "/preset", {}, false, unchanged() },
        { "preset with empty text", "/preset", { Value("") }, false, unchanged() },
        { "preset by integer index", "/preset", { Value(qint32 { 2 }) }, true,
            activePresetIs("Velisse Brumé") },
        { "preset by true", "/preset", { Value(true) }, true, activePresetIs("Nuit") },
        { "preset float 2.0 is the text 2.0", "/preset", { Value(2.0f) }, false, unchanged() },
        { "preset NaN is no text", "/preset", { Value(nan) }, false, unchanged() },
        { "prefix in any case, name keeps its case", "/WIRLOOM/Snapshot/Nuit", {}, true,
            activePresetIs("Nuit") },
        { "name in the address, folded", "/preset/velisse brume", {}, true,
            activePresetIs("Velisse Brumé") },
        { "part of a trigger address", "/preset/corvenne", {}, true,
            activePresetIs("Velisse Brumé") },
        { "unknown preset name", "/preset/Matin", {}, false, unchanged() },
        { "empty name after the slash", "/preset/", {}, false, unchanged() },
        { "capture never recalls the preset named capture", "/preset/capture", {}, true,
            [](ShowFixture &show) {
                // The preparation sent 0.75 through the route with index 1, whose address is "/b".
                // The capture has to store that value in the first snapshot.
                const ConnectionDocument document = show.controller.document();
                // Recalling a preset would have set this ID, so its absence shows that the word
                // was taken as the command and not as a name.
                EXPECT_FALSE(document.activeSnapshotID.has_value());
                EXPECT_EQ(document.snapshots.first().storedValues.value("/b"), 0.75);
            },
            [](ShowFixture &show) { show.controller.triggerRoute(1, 0.75); } },
        { "config by index text", "/config", { Value("2") }, true, activeTitleIs("Bis") },
        { "config by document name", "/wirloom/config/encore", {}, true, activeTitleIs("Bis") },
        { "config by a title that is a number beyond the count", "/configuration",
            { Value(qint32 { 4 }) }, true, activeTitleIs("4") },
        { "config without argument", "/configuration", {}, false, unchanged() },
        { "config unknown", "/config/Rappel", {}, false, unchanged() },
        // Routing, learn, panic and energy saver.
        { "bare mute pauses", "/mute", {}, true,
            both(routingIs(false), statusIs("Routing paused (OSC)")) },
        { "mute 0 resumes", "/mute", { Value(qint32 { 0 }) }, true,
            both(routingIs(true), statusIs("Routing resumed (OSC)")) },
        { "mute off resumes", "/mute", { Value("off") }, true, routingIs(true) },
        { "pause", "/Pause", {}, true, routingIs(false) },
        { "resume", "/resume", {}, true, both(routingIs(true), statusIs("Routing resumed (OSC)")) },
        { "learn toggles", "/learn", {}, true,
            [](ShowFixture &show) { EXPECT_TRUE(show.controller.isLearning()); } },
        { "learn with false stays off", "/learn", { Value(false) }, true,
            [](ShowFixture &show) { EXPECT_FALSE(show.controller.isLearning()); } },
        { "learn with NaN toggles as without a reading", "/learn", { Value(nan) }, true,
            [](ShowFixture &show) { EXPECT_TRUE(show.controller.isLearning()); } },
        { "panic", "/panic", {}, true,
            both(routingIs(false), statusIs("PANIC — All OSC outputs muted")) },
        { "eco toggles", "/eco", {}, true,
            both([](ShowFixture &show) { EXPECT_TRUE(show.controller.isEnergySaverMode()); },
                statusIs("Minimalist Energy-Saver Mode enabled (Alt+Tab / Ctrl+Shift+E)")) },
        { "eco true while on stays on", "/energysaver", { Value(true) }, true,
            [](ShowFixture &show) { EXPECT_TRUE(show.controller.isEnergySaverMode()); },
            [](ShowFixture &show) { show.controller.setEnergySaverMode(true); } },
        { "eco toggle ignores its argument", "/eco/toggle", { Value(true) }, true,
            both([](ShowFixture &show) { EXPECT_FALSE(show.controller.isEnergySaverMode()); },
                statusIs("120 Hz display enabled (Alt+Tab / Ctrl+Shift+E)")),
            [](ShowFixture &show) { show.controller.setEnergySaverMode(true); } },
        // Beat detector and audio analysis.
        { "sensitivity clamps to 1", "/beat/sensitivity", { Value(qint32 { 5 }) }, true,
            both(inputIs(&I::beatSensitivity, 1.0),
                statusIs("Beat Detector sensitivity: 100% (OSC)")) },
        { "sensitivity with a word falls through", "/beat/sensitivity", { Value("loud") }, false,
            unchanged() },
        { "sensitivity NaN falls through", "/beat/sensitivity", { Value(nan) }, false,
            unchanged() },
        { "sensitivity infinite text falls through", "/beat/sensitivity", { Value("inf") }, false,
            unchanged() },
        { "silence gate clamps up", "/beat/gate", { Value(0.001f) }, true,
            both(inputIs(&I::beatSilenceThreshold, 0.005),
                statusIs("Beat Detector silence gate: 0% (OSC)")) },
        { "silence gate infinity falls through", "/beat/threshold", { Value(infinity) }, false,
            unchanged() },
        { "tap beats the tempo like the tap button", "/beat/tap", {}, true,
            [](ShowFixture &show) {
                EXPECT_EQ(show.controller.audioLevels().beatPulse, 1);
                // A tap is a live event and not an edit, so there must be nothing to undo.
                EXPECT_TRUE(show.controller.undoStack().isEmpty());
            } },
        { "bpm clamps and touches only the shown tempo", "/beat/bpm", { Value(qint32 { 300 }) },
            true,
            [](ShowFixture &show) {
                // 300 is above the upper limit of 220, and the status text reports the clamped
                // tempo, not the one that was sent.
                EXPECT_EQ(show.controller.audioLevels().bpm, 220);
                // The tempo shown is not part of the document, so setting it leaves no undo step.
                EXPECT_TRUE(show.controller.undoStack().isEmpty());
                EXPECT_EQ(
                    show.controller.statusMessage(), QStringLiteral("Tempo set to 220 BPM (OSC)"));
            } },
        { "algorithm multi in any case", "/beat/algorithm", { Value("MultiRes") }, true,
            algorithmIs(A::rudazOdadudevMultiRes) },
        { "algorithm integer 2", "/beat/algorithm", { Value(qint32 { 2 }) }, true,
            algorithmIs(A::spectralFlux) },
        { "algorithm text 1", "/beat/algorithm", { Value("1") }, true,
            algorithmIs(A::neuralEnginePLL) },
        { "algorithm float 2.0 is neural", "/beat/algorithm", { Value(2.0f) }, true,
            algorithmIs(A::neuralEnginePLL) },
        { "algorithm without argument", "/beat/algorithm", {}, false, unchanged() },
        { "gain clamps to 4", "/audio/gain", { Value(10.0f) }, true,
            both(inputIs(&I::audioGain, 4.0), statusIs("Audio Gain: 4× (OSC)")) },
        { "smoothing below 0 is 0", "/audio/smoothing", { Value(qint32 { -1 }) }, true,
            inputIs(&I::audioSmoothing, 0) },
        { "smoothing above 0.92", "/audio/smoothing", { Value(0.99f) }, true,
            both(inputIs(&I::audioSmoothing, 0.92), statusIs("Audio Smoothing: 92% (OSC)")) },
        { "threshold clamps and sets no status", "/audio/threshold", { Value(0.7f) }, true,
            both(inputIs(&I::audioThreshold, 0.5),
                [](ShowFixture &show) {
                    // Compared with the status noted before the message, since other audio
                    // settings in this table do write one.
                    EXPECT_EQ(show.controller.statusMessage(), show.statusBefore);
                }) },
        { "neural toggles", "/audio/neural", {}, true,
            both(flagIs(&I::enableNeuralAudio, false),
                statusIs("Spectral classifier disabled (OSC)")) },
        // Input modules.
        { "module action word off toggles", "/module/audio/off", {}, true,
            both(
                flagIs(&I::enableAudio, false), statusIs("Audio Spectrum module disabled (OSC)")) },
        { "module with 0 disables", "/module/LeapMotion", { Value(qint32 { 0 }) }, true,
            flagIs(&I::enableLeapMotion, false) },
        { "module osc is the routing switch", "/module/osc/toggle", { Value(true) }, true,
            routingIs(false) },
        { "midi module without devices", "/module/midi", { Value(qint32 { 1 }) }, true,
            statusIs("MIDI module enabled (OSC)") },
        { "unknown module", "/module/dmx", {}, false, unchanged() },
        { "module without name", "/module/", {}, false, unchanged() },
        // Routes.
        { "route 0", "/route/0", {}, false, unchanged() },
        { "route word", "/route/kick", {}, false, unchanged() },
        { "route beyond the count", "/route/4", {}, false, unchanged() },
        { "route rate tie keeps the lower", "/route/1/hz", { Value(qint32 { 45 }) }, true,
            both(routeRate(0, SendFrequencyHz::hz30),
                statusIs("Route #1 rate set to 30 Hz (OSC)")) },
        { "route rate above the top", "/route/1/rate", { Value(qint32 { 1000 }) }, true,
            routeRate(0, SendFrequencyHz::hz240) },
        { "route rate huge finite is clamped", "/route/1/hz", { Value(1e30f) }, true,
            routeRate(0, SendFrequencyHz::hz240) },
        { "route rate NaN does nothing", "/route/1/hz", { Value(nan) }, false, unchanged() },
        { "route rate infinite text does nothing", "/route/1/hz", { Value("-inf") }, false,
            unchanged() },
        { "route rate without a number toggles", "/route/1/rate", {}, true,
            both(routeEnabled(0, false), statusIs("Route #1 muted (OSC)")) },
        { "bare route toggles", "/route/2", {}, true, routeEnabled(1, false) },
        { "route with 0 mutes", "/route/3", { Value(qint32 { 0 }) }, true, routeEnabled(2, false) },
        { "signed route number", "/route/+3/toggle", { Value(true) }, true,
            both(routeEnabled(2, false), statusIs("Route #3 muted (OSC)")) },
        // Groups.
        { "group with # and capitals enables", "/group/#DRUMS", {}, true,
            both(both(routeEnabled(0, true), routeEnabled(1, true)),
                statusIs("Group #drums: 2 route(s) enabled (OSC)")),
            disableDrums() },
        { "tag mutes", "/tag/fx", { Value(qint32 { 0 }) }, true,
            both(routeEnabled(1, false), routeEnabled(0, true)) },
        { "tag nobody carries", "/tag/strings", {}, false, unchanged() },
        { "empty tag", "/group/#", {}, false, unchanged() },
        { "unknown address", "/wirloom/lights", {}, false, unchanged() },
        { "empty address", " ", {}, false, unchanged() },
        { "no leading slash", "preset", { Value("Nuit") }, false, unchanged() },
        { "prefix alone", "/WIRLOOM/", {}, false, unchanged() },
    };
    return cases;
}
} // namespace

// Runs each row against a show of its own, so rows cannot influence each other and may be added or
// moved freely. The order of the setup matters: prepare, reset, note the status, send, check.
TEST(ControlCommands, EveryRowInOrder)
{
    for (const CommandCase &c : commandCases()) {
        SCOPED_TRACE(c.name);
        ShowFixture show;
        if (c.prepare)
            c.prepare(show);
        show.controller.clearUndoHistory();
        // Starts each row without an active preset, whatever the fixture or the preparation left.
        // Otherwise unchanged() could fail, or a recall could seem to have worked when nothing
        // happened.
        ConnectionDocument document = show.controller.document();
        document.activeSnapshotID.reset();
        show.controller.setDocument(document);
        // Cleared once more after setDocument(), so that an undo step found later can only come
        // from the command.
        show.controller.clearUndoHistory();
        // Read last, after each step of the setup that might write a status.
        show.statusBefore = show.controller.statusMessage();
        EXPECT_EQ(show.controller.handleBuiltInControlOSC(
                      oscMessage(QString::fromUtf8(c.address), c.arguments)),
            c.expected);
        // Runs even if the return value was wrong, so a failing row also shows what the command
        // did to the show.
        c.check(show);
    }
}

TEST(ControlCommands, StatusTextsInFrench)
{
    const struct {
        const char *address;
        QList<Value> arguments;
        const char *status;
    } cases[] = {
        { "/beat/sensitivity", { Value(0.29f) }, "Sensibilité Beat Detector : 28 % (OSC)" },
        { "/audio/gain", { Value(1.5f) }, "Gain Audio : 1,5× (OSC)" },
        { "/module/gamepads", { Value(false) }, "Module Manettes désactivé (OSC)" },
        { "/route/1/hz", { Value(qint32 { 20 }) }, "Route #1 cadencée à 20 Hz (OSC)" },
        { "/group/drums", {}, "Groupe #drums : 2 route(s) activée(s) (OSC)" },
        { "/panic", {}, "PANIC — Toutes les sorties OSC coupées" },
    };
    // One show serves all rows, so each runs on the state left by those before it. Panic comes
    // last because it turns routing off.
    ShowFixture show;
    Localization::setCurrent(AppLanguage::fr);
    for (const auto &c : cases) {
        EXPECT_TRUE(show.controller.handleBuiltInControlOSC(
            oscMessage(QString::fromUtf8(c.address), c.arguments)));
        EXPECT_EQ(show.controller.statusMessage(), QString::fromUtf8(c.status)) << c.address;
    }
    // Not an OSC command: the controller is called directly, to cover one more status text with
    // both device names in it.
    show.controller.reassignDevice(QStringLiteral("*"), QStringLiteral("pads"));
    EXPECT_EQ(show.controller.statusMessage(),
        QStringLiteral("1 routes réassignées de « * » vers « pads »"));
    // The language is global, so it has to go back to English for the tests that follow. The
    // checks above use EXPECT and not ASSERT, which would return early and skip this line.
    Localization::setCurrent(AppLanguage::en);
}

// The module command covers all MIDI devices at once. Without a value the first device decides the
// new state for all; with a value each device gets that value.
TEST(ControlCommands, MIDIModuleSwitchesEveryKnownDeviceFromTheFirstOnesState)
{
    ShowFixture show;
    // The same text serves as ID and name, so the events below can refer to a device simply as
    // "Keys".
    const auto device = [](const char *name, bool enabled) {
        MIDIDeviceDescriptor described;
        described.id = described.name = QString::fromUtf8(name);
        described.isEnabled = enabled;
        return described;
    };
    // The states differ on purpose. If each device were toggled by itself, Keys would go on while
    // Pads went off.
    show.controller.setMIDIDevices({ device("Pads", true), device("Keys", false) });
    // Counts change signals. The connection is made after the devices were set, so that first
    // change is not included.
    int announced = 0;
    QObject::connect(
        &show.controller, &ConnectionController::midiDevicesChanged, [&] { ++announced; });
    // Reads the devices from the controller on each call, so the result is the state after the
    // latest command.
    const auto enabled = [&] {
        QList<bool> states;
        for (const MIDIDeviceDescriptor &known : show.controller.midiDevices())
            states.append(known.isEnabled);
        return states;
    };

    // Without a value the module toggles from the first device: both go off, in one change.
    EXPECT_TRUE(show.controller.handleBuiltInControlOSC(oscMessage("/module/midi")));
    EXPECT_EQ(enabled(), (QList<bool> { false, false }));
    // One signal for the whole list, although the command applies to two devices.
    EXPECT_EQ(announced, 1);
    // A switched-off device's events drive nothing.
    show.controller.handleMIDIEvent(
        midiEvent(SourceKind::midiCC, 1, 7, 64, QStringLiteral("Keys")));
    // Waits before looking, since an immediate check could pass before a late message arrived.
    EXPECT_TRUE(show.sink.settle(50).isEmpty());

    EXPECT_TRUE(show.controller.handleBuiltInControlOSC(
        oscMessage("/wirloom/module/midi", { Value(qint32 { 1 }) })));
    // An explicit 1 turns both on, although toggling would have given the same result here, as the
    // first device was off.
    EXPECT_EQ(enabled(), (QList<bool> { true, true }));
    show.controller.handleMIDIEvent(
        midiEvent(SourceKind::midiCC, 1, 7, 64, QStringLiteral("Keys")));
    // The very event that was silent before now sends a message. This proves that a route listens
    // to it, and that the earlier silence came from the switched-off device.
    EXPECT_TRUE(show.sink.waitForCount(1));
}
