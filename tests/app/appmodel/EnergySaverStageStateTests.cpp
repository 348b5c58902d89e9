// What the energy-saver stage shows and what its module chips do, and the window title.
#include "AppModelTestSupport.h"
#include "shell/EnergySaverStageState.h"
#include "shell/WindowTitle.h"

namespace {
using Module = EnergySaverStageState::Module;
using Choice = EnergySaverStageState::Choice;

// Adds shortcuts for reading the stage and preparing presets and devices on top of the English
// model fixture.
struct StageFixture : AppModelFixture {
    // Built anew from the controller at each call, so a value kept from before a change does not
    // follow it; tests call this again after each edit.
    EnergySaverStageState state() { return EnergySaverStageState::of(controller()); }
    // A missing module marks the test as failed but does not stop it, so an empty chip is returned
    // to give the caller a value.
    EnergySaverStageState::ModuleChip chip(Module module)
    {
        for (const EnergySaverStageState::ModuleChip &chip : state().modules) {
            if (chip.module == module)
                return chip;
        }
        ADD_FAILURE() << "no chip";
        return {};
    }
    // Replaces all presets and clears the undo history through show(). The active identifier is
    // stored without being matched against the presets, which lets a test pass one that fits none.
    void setPresets(const QStringList &names, std::optional<QUuid> active = std::nullopt)
    {
        ConnectionDocument document = controller().document();
        document.snapshots.clear();
        for (const QString &name : names) {
            ConnectionSnapshot preset;
            preset.name = name;
            document.snapshots.append(preset);
        }
        document.activeSnapshotID = active;
        show(document);
    }
    MIDIDeviceDescriptor device(const QString &id, bool enabled)
    {
        MIDIDeviceDescriptor descriptor;
        descriptor.id = id;
        descriptor.name = id;
        descriptor.isEnabled = enabled;
        return descriptor;
    }
};
} // namespace

// Starts from the single slot the controller already has and adds another, since the buttons
// appear from two slots on.
TEST_F(StageFixture, OneSlotShowsNoConfigurationButtonsTwoShowEvery)
{
    EXPECT_TRUE(state().configurations.isEmpty());
    ConfigurationSlot second;
    second.title = QStringLiteral("Finale");
    // Works on a copy of the setlist, so the existing slot stays first and the new one becomes
    // number 2.
    controller().setSetlist(QList<ConfigurationSlot>(controller().setlist()) << second);
    const QList<Choice> configurations = state().configurations;
    ASSERT_EQ(configurations.size(), 2);
    EXPECT_EQ(configurations.at(0).title, "1. Untitled");
    EXPECT_TRUE(configurations.at(0).isActive);
    // The title is prefixed with the position counted from 1, and adding a slot does not make it
    // the active one.
    EXPECT_EQ(configurations.at(1), (Choice { second.id, "2. Finale", false }));
}

// Covers the three cases of the active identifier: no presets at all, presets with no identifier
// set, and an identifier that matches none of them.
TEST_F(StageFixture, ActivePresetMarking)
{
    setPresets({});
    EXPECT_TRUE(state().presets.isEmpty());
    setPresets({ "Intro", "Nuit" });
    QList<Choice> presets = state().presets;
    ASSERT_EQ(presets.size(), 2);
    EXPECT_TRUE(presets.at(0).isActive) << "without an active preset the first is marked";
    EXPECT_FALSE(presets.at(1).isActive);

    // A set but unknown identifier differs from an absent one: the fallback to the first preset
    // does not apply.
    setPresets({ "Intro", "Nuit" }, QUuid::createUuid());
    presets = state().presets;
    EXPECT_FALSE(presets.at(0).isActive || presets.at(1).isActive)
        << "an identifier matching no preset marks none";
}

// Counts enabled routes against all routes, and reads the port from the document.
TEST_F(StageFixture, PortAndRouteCounts)
{
    ConnectionDocument document;
    document.oscInputPort = 8020;
    for (int index = 0; index < 5; ++index) {
        ConnectionRoute route = makeRoute(oscSource("/a"), {});
        // Routes 0, 1 and 2 are enabled, which gives 3/5. Route 4 is solo but disabled, and solo
        // does not alter the count.
        route.isEnabled = index < 3;
        route.isSolo = index == 4;
        document.routes.append(route);
    }
    show(document);
    EXPECT_EQ(state().portAndCountText(), "UDP :8020 · 3/5 routes");
    document.oscInputPort = 9123;
    show(document);
    EXPECT_EQ(state().portAndCountText(), "UDP :9123 · 3/5 routes")
        << "without a receiver, the document's port";
    // The footer shows two other ports, which do not follow the 9123 just set in the document.
    EXPECT_EQ(state().footerPortsText(), "Ctrl :9170 · HTTP :17970");
}

// An empty device list leaves MIDI on, and a click changes nothing; with devices, the chip is on
// while any is, and a click turns all of them to the other state. No undo step either way.
TEST_F(StageFixture, MIDIChipRules)
{
    EXPECT_TRUE(chip(Module::midi).isOn);
    EnergySaverStageState::toggle(*model, chip(Module::midi));
    EXPECT_TRUE(controller().midiDevices().isEmpty());

    // A mixed list: one enabled device is enough for the chip to be on, so the first click turns
    // both off. The second click turns both on, including b, which began disabled.
    controller().setMIDIDevices({ device("a", true), device("b", false) });
    EXPECT_TRUE(chip(Module::midi).isOn);
    EnergySaverStageState::toggle(*model, chip(Module::midi));
    EXPECT_FALSE(chip(Module::midi).isOn);
    for (const MIDIDeviceDescriptor &descriptor : controller().midiDevices())
        EXPECT_FALSE(descriptor.isEnabled);
    EnergySaverStageState::toggle(*model, chip(Module::midi));
    for (const MIDIDeviceDescriptor &descriptor : controller().midiDevices())
        EXPECT_TRUE(descriptor.isEnabled);
    // Device states are not part of the undo history, unlike the module switches tested next.
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(StageFixture, ModuleChipsAreUndoableEditsAndOSCIsTheRoutingButton)
{
    const struct {
        Module module;
        bool InputSourcesConfiguration::*flag;
    } switches[] = {
        { Module::audio, &InputSourcesConfiguration::enableAudio },
        { Module::beatDetector, &InputSourcesConfiguration::enableBeatDetector },
        { Module::leapMotion, &InputSourcesConfiguration::enableLeapMotion },
        { Module::gamepads, &InputSourcesConfiguration::enableGamepads },
        { Module::mediaPipe, &InputSourcesConfiguration::enableMediaPipe },
    };
    // Each pass toggles one flag through its chip and undoes it, so the next pass meets the
    // document as it was at the start.
    for (const auto &moduleSwitch : switches) {
        // Adds the module's number to failure messages, as the assertions are the same for each
        // pass.
        SCOPED_TRACE(static_cast<int>(moduleSwitch.module));
        // Read from the document instead of assumed, so the test holds whichever modules are on by
        // default.
        const bool before = controller().document().inputConfig.*moduleSwitch.flag;
        EXPECT_EQ(chip(moduleSwitch.module).isOn, before);
        EnergySaverStageState::toggle(*model, chip(moduleSwitch.module));
        EXPECT_EQ(controller().document().inputConfig.*moduleSwitch.flag, !before);
        controller().undo();
        EXPECT_EQ(controller().document().inputConfig.*moduleSwitch.flag, before);
    }

    // Routing is on in the starting document, so this click switches it off. toggleRouting() then
    // has to bring the same chip back on, which shows that both act on one flag.
    EnergySaverStageState::toggle(*model, chip(Module::osc));
    EXPECT_FALSE(controller().document().oscInputEnabled);
    EXPECT_FALSE(state().isRoutingActive);
    model->toggleRouting();
    EXPECT_TRUE(chip(Module::osc).isOn) << "the chip and the routing button are one command";
}

TEST_F(StageFixture, ChipTitlesInBothLanguages)
{
    QStringList titles;
    for (const EnergySaverStageState::ModuleChip &chip : state().modules)
        titles.append(chip.title);
    EXPECT_EQ(titles,
        QStringList({ "MIDI", "OSC", "Audio FFT", "Beat", "Leap 3D", "Gamepads", "MediaPipe" }));
    // The language is shared by the whole program, not owned by the model, so it is set back to
    // English below. The check in between uses EXPECT, which lets the reset run even when it
    // fails.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(state().modules.at(5).title, "Manettes");
    Localization::setCurrent(AppLanguage::en);
}

// Needs no model: the title is derived from a document and the energy-saver flag alone.
TEST(WindowTitle, SubtitleAndModifiedMark)
{
    ConnectionDocument document;
    document.name = QStringLiteral("Untitled");
    document.routes = { ConnectionRoute(), ConnectionRoute() };
    EXPECT_EQ(
        WindowTitle::subtitle(document, false), "Untitled › Default Mapping · 2 routes · 120 Hz");
    // Qt replaces the [*] in a window title with the modified mark, so it stands directly after
    // the document name.
    EXPECT_EQ(WindowTitle::title(document, false),
        "Wirloom — Untitled[*] › Default Mapping · 2 routes · 120 Hz");

    document.routes.removeLast();
    // A preset with no name set leaves nothing between the arrow and the dot, hence the two
    // spaces. Passing true replaces the rate with the energy-saver text.
    ConnectionSnapshot preset;
    document.snapshots = { preset };
    document.activeSnapshotID = preset.id;
    EXPECT_EQ(WindowTitle::subtitle(document, true), "Untitled ›  · 1 routes · ÉCO Ctrl+Shift+E")
        << "an empty preset name stays empty; no singular";

    // Qt shows a doubled [*][*] as a literal [*]. The one in the name is therefore doubled, and
    // the single one after the name remains the mark.
    document.name = QStringLiteral("Show [*] 2");
    EXPECT_EQ(
        WindowTitle::title(document, false), "Wirloom — Show [*][*] 2[*] ›  · 1 routes · 120 Hz")
        << "a name's own [*] is not the modified mark";
}
