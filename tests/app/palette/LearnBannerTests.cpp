// The learn banner's content: the capture it shows, its meter, and the inputs "Pick Input…"
// plants by hand.
#include "PaletteTestSupport.h"
#include "shell/LearnBannerContent.h"
#include "shell/PickInputCatalog.h"

#include <gtest/gtest.h>

// Follows a learned input from its capture to the banner and on to the next bind. The controller
// holds the capture, whether it came from a MIDI event or was planted from a PickInputCatalog
// entry, and LearnBannerContent::of reads it back as path, device label and value, which
// meterWidth turns into a bar. Starting a learn session drops the previous capture, so a test that
// needs an empty banner switches learning off and on again.
TEST(LearnBannerMeter, BarWidthFollowsTheKindsFullScale)
{
    // A full bar is 72 wide and no bar is narrower than 3. Controller values are divided by 127,
    // so 64 gives 64 / 127 * 72, about 36.28, while 1 would give about 0.57 and is raised to 3.
    // Pitch bend and gamepad values have a full scale of 1, so 0.5 gives 36. Values beyond full
    // scale stop at 72, and a NaN must end at the minimum too.
    const struct {
        double value;
        SourceKind kind;
        double width;
    } cases[] = {
        { 127, SourceKind::midiCC, 72 },
        { 64, SourceKind::midiCC, 64.0 / 127.0 * 72 },
        { 0, SourceKind::midiNote, 3 },
        { -20, SourceKind::midiProgramChange, 3 },
        { 1, SourceKind::midiCC, 3 },
        { 300, SourceKind::midiCC, 72 },
        { 0.5, SourceKind::midiPitchBend, 36 },
        { 1.7, SourceKind::gamepad, 72 },
        { -0.1, SourceKind::audio, 3 },
        { std::nan(""), SourceKind::osc, 3 },
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(LearnBannerContent::meterWidth(c.value, c.kind), c.width, 1e-9)
            << c.value << " on " << rawValue(c.kind).toStdString();
    }
    // A plain number, because the table above repeats the formula it is checking.
    EXPECT_NEAR(LearnBannerContent::meterWidth(64, SourceKind::midiCC), 36.3, 0.05);
}

TEST_F(PaletteFixture, TheBannerWaitsUntilASourceIsCaptured)
{
    EXPECT_FALSE(LearnBannerContent::of(controller()).isCaptured);

    controller().setLearning(true);
    // Channel 1, controller 3, value 90. The path puts the controller number first and the channel
    // last.
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 3, 90, "nanoKONTROL2 #1"));
    LearnBannerContent content = LearnBannerContent::of(controller());
    ASSERT_TRUE(content.isCaptured);
    EXPECT_EQ(content.path, QStringLiteral("/midi/cc3/1"));
    EXPECT_EQ(content.value, 90);

    // Ending the session keeps the capture; only starting the next one clears it.
    controller().setLearning(false);
    EXPECT_TRUE(LearnBannerContent::of(controller()).isCaptured);
    controller().setLearning(true);
    content = LearnBannerContent::of(controller());
    EXPECT_FALSE(content.isCaptured) << "a new learn session waits for a new input";
    // Tests that there is no value at all, which is different from a captured value of 0.
    EXPECT_FALSE(content.value);
}

TEST(PickInput, SectionsListTheRigsInputs)
{
    // Must exist before sections() is called, since titles and labels are compared as text.
    EnglishInterface english;
    const QList<PickInputCatalog::Section> sections = PickInputCatalog::sections();
    // Has to stop the test on a mismatch: the loop below uses the section index on a table of four
    // rows.
    ASSERT_EQ(sections.size(), 4);
    const struct {
        const char *title;
        qsizetype entries;
    } expected[] = {
        { "MIDI Controllers (CC Faders)", 17 + 10 },
        { "Gamepads (PlayStation / Xbox / Switch)", 16 },
        { "Leap Motion / Ultraleap (3D Hands)", 12 },
        { "MediaPipe (Hands / Pose / Face)", 15 },
    };
    for (qsizetype index = 0; index < sections.size(); ++index) {
        EXPECT_EQ(sections.at(index).title, QString::fromUtf8(expected[index].title));
        EXPECT_EQ(sections.at(index).entries.size(), expected[index].entries);
    }
    // The first section joins two controllers, 17 entries and then 10. Index 16 is therefore the
    // last of the first and index 17 the first of the second.
    const QList<PickInputCatalog::Entry> &midi = sections.first().entries;
    EXPECT_EQ(midi.at(16).label, QStringLiteral("Korg Plateau · CC 61 (Ch 1)"));
    EXPECT_EQ(midi.at(17).label, QStringLiteral("Korg Régie · CC 0 (Ch 2)"));
    EXPECT_EQ(midi.last().label, QStringLiteral("Korg Régie · CC 22 (Ch 2)"));
    const SensorChannelDescriptor &stick = SensorCatalog::gamepadChannels().first();
    // Gamepad labels append the subtitle in brackets, whereas hand tracking labels are the bare
    // title.
    EXPECT_EQ(sections.at(1).entries.first().label,
        stick.title + QStringLiteral(" (") + stick.subtitle + u')');
    EXPECT_EQ(
        sections.at(2).entries.first().label, SensorCatalog::leapMotionChannels().first().title);
}

// Picking plants the entry's capture; the banner then shows it and the next bind uses it.
TEST_F(PaletteFixture, APickedInputShowsInTheBannerAndTakesTheBind)
{
    const QList<PickInputCatalog::Section> sections = PickInputCatalog::sections();
    // The device is what the planted source stores and the chip is what the banner shows, so
    // "nanoKONTROL2 #1" appears as "Korg Plateau". Entry 7 is CC 7 on channel 1; the last entry is
    // CC 22 on channel 2. The planted values sit near mid-scale, 64 for a controller and 0.5 for a
    // sensor.
    const struct {
        const char *name;
        PickInputCatalog::Entry entry;
        SourceKind kind;
        const char *device;
        int channel;
        QString address;
        const char *chip;
        double value;
        double width;
    } cases[] = {
        { "first controller, CC 7", sections.at(0).entries.at(7), SourceKind::midiCC,
            "nanoKONTROL2 #1", 1, QStringLiteral("/midi/cc7/1"), "Korg Plateau", 64,
            64.0 / 127.0 * 72 },
        { "second controller, CC 22", sections.at(0).entries.last(), SourceKind::midiCC,
            "nanoKONTROL2 #2", 2, QStringLiteral("/midi/cc22/2"), "Korg Régie", 64,
            64.0 / 127.0 * 72 },
        { "gamepad", sections.at(1).entries.first(), SourceKind::gamepad, "*", 1,
            SensorCatalog::gamepadChannels().first().path, "Manette", 0.5, 36 },
        { "hand tracking", sections.at(2).entries.at(3), SourceKind::leapMotion, "Leap Motion", 1,
            SensorCatalog::leapMotionChannels().at(3).path, "Leap Motion", 0.5, 36 },
        { "landmarks", sections.at(3).entries.last(), SourceKind::mediaPipe, "MediaPipe", 1,
            SensorCatalog::mediaPipeChannels().last().path, "MediaPipe", 0.5, 36 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Off and then on gives each case a new session, so a capture left by the previous case
        // cannot pass for this one.
        controller().setLearning(false);
        controller().setLearning(true);
        controller().plantLearnedCapture(c.entry.source, c.entry.deviceName, c.entry.value);

        const ConnectionSource planted = *controller().lastLearnedSource();
        EXPECT_EQ(planted.kind, c.kind);
        EXPECT_EQ(planted.deviceID, QString::fromUtf8(c.device));
        EXPECT_EQ(planted.midiChannel, c.channel);
        EXPECT_EQ(planted.oscAddress, c.address);
        const LearnBannerContent content = LearnBannerContent::of(controller());
        EXPECT_TRUE(content.isCaptured);
        EXPECT_EQ(content.deviceLabel, QString::fromUtf8(c.chip));
        if (c.kind == SourceKind::midiCC) {
            EXPECT_EQ(content.path, c.address);
        }
        EXPECT_EQ(content.value, c.value);
        EXPECT_NEAR(LearnBannerContent::meterWidth(*content.value, content.kind), c.width, 1e-9);

        // Opened after planting, so that Return binds with the capture already in place.
        const auto palette = open(QStringLiteral("opacity"));
        palette->handleKey({ Qt::Key_Return, {}, false });
        EXPECT_EQ(selectedRoute().source, planted) << "the bind goes to the picked input's route";
        // A bind ends the learn session.
        EXPECT_FALSE(controller().isLearning());
    }
}
