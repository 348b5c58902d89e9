/*
 * Checks the fixed catalog of sensor channels: its size and order, the grouping by source kind,
 * and the lookup by path. The full list is the per-kind lists joined end to end, so positions in
 * it follow from the sizes of the groups before.
 */
#include "model/SensorCatalog.h"

#include <gtest/gtest.h>

TEST(SensorCatalog, CountsAndOrder)
{
    EXPECT_EQ(SensorCatalog::gamepadChannels().size(), 16);
    EXPECT_EQ(SensorCatalog::leapMotionChannels().size(), 12);
    EXPECT_EQ(SensorCatalog::mediaPipeChannels().size(), 15);
    EXPECT_EQ(SensorCatalog::audioChannels().size(), 16);
    EXPECT_EQ(SensorCatalog::beatDetectorChannels().size(), 7);
    const auto all = SensorCatalog::allChannels();
    // 16 + 12 + 15 + 16 + 7 = 66. The Leap channels therefore start at index 16, MediaPipe at 28
    // and audio at 43; adding a channel to one group shifts the groups after it.
    ASSERT_EQ(all.size(), 66);
    EXPECT_EQ(all.first().path, "/gamepad/leftStick/x");
    EXPECT_EQ(all.last().path, "/beat/bpm");
    EXPECT_EQ(all.at(16).path, "/leap/right/palm/x");
    EXPECT_EQ(all.at(28).path, "/mediapipe/hand/right/x");
    EXPECT_EQ(all.at(43).path, "/audio/level");
    for (const auto &row : all) {
        // Exactly one match means that the row is listed under its own kind and that the group has
        // no duplicate.
        EXPECT_EQ(SensorCatalog::channels(row.kind).count(row), 1) << row.path.toStdString();
        EXPECT_FALSE(row.title.isEmpty());
        // Strictly below, so a default range is neither empty nor reversed.
        EXPECT_LT(row.defaultMin, row.defaultMax);
    }
}

TEST(SensorCatalog, ChannelsPerKind)
{
    for (const SourceKind kind : allCases<SourceKind>()) {
        // Kinds outside the sensor group must give an empty list, and those inside it a filled
        // one.
        EXPECT_EQ(SensorCatalog::channels(kind).isEmpty(), !isSensorOrGamepad(kind))
            << rawValue(kind).toStdString();
    }
    const auto beat = SensorCatalog::channels(SourceKind::beatDetector);
    ASSERT_EQ(beat.size(), 7);
    EXPECT_EQ(beat.last().path, "/beat/bpm");
    EXPECT_EQ(beat.last().defaultMin, 50);
    EXPECT_EQ(beat.last().defaultMax, 190);
}

TEST(SensorCatalog, LookupByPathIgnoresCaseOnly)
{
    const auto stick = SensorCatalog::channel("/GAMEPAD/LEFTSTICK/X");
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->path, "/gamepad/leftStick/x");
    EXPECT_EQ(stick->defaultMin, -1);
    EXPECT_EQ(stick->kind, SourceKind::gamepad);
    // Apart from letter case the path must match in full; a trailing slash is enough to miss.
    EXPECT_FALSE(SensorCatalog::channel("/gamepad/leftStick/x/"));
    EXPECT_FALSE(SensorCatalog::channel(""));
    const auto dpad = SensorCatalog::channel("/gamepad/dpad/x");
    ASSERT_TRUE(dpad);
    EXPECT_EQ(dpad->subtitle, "Gauche (-1) / Droite (+1)");
    EXPECT_EQ(SensorCatalog::channel("/audio/neural/applause")->id(), "/audio/neural/applause");
}
