/*
 * Checks the list functions for audio inputs on hand-built devices: sorting, the entry given for
 * an empty list, and looking a device up by a text. No engine or capture takes part.
 */
#include "engines/AudioInputDeviceDescriptor.h"

#include <gtest/gtest.h>

namespace {

AudioInputDeviceDescriptor device(quint32 id, const char *name)
{
    return AudioInputDevices::descriptor(id, QString::fromUtf8(name));
}

QStringList names(const QList<AudioInputDeviceDescriptor> &devices)
{
    QStringList result;
    for (const auto &entry : devices)
        result.append(entry.name);
    return result;
}

} // namespace

TEST(AudioInputDevices, OrderPutsTheDefaultFirstNetworkInputsLastAndNumbersByValue)
{
    const QList<AudioInputDeviceDescriptor> devices {
        device(1, "NDI Audio"),
        device(2, "input 10"),
        device(3, "Input 9"),
        device(4, "system"),
        device(5, "Cable ndi"),
        device(6, "alpha"),
    };
    // Case is ignored in sorting, and 9 comes before 10 because digits compare as numbers. "ndi"
    // marks a network input in either case, at the start or the end of the name.
    EXPECT_EQ(names(AudioInputDevices::ordered(devices, 4)),
        (QStringList { "system", "alpha", "Input 9", "input 10", "Cable ndi", "NDI Audio" }));
    // A default that is a network input still comes first.
    EXPECT_EQ(names(AudioInputDevices::ordered(devices, 1)).first(), "NDI Audio");
    // No device here has the number 0, so nothing is moved to the front.
    EXPECT_EQ(names(AudioInputDevices::ordered(devices, 0)).first(), "alpha");
}

TEST(AudioInputDevices, NoDeviceGivesTheStoredFallbackEntry)
{
    const auto devices = AudioInputDevices::ordered({}, 0);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first().id, "default");
    EXPECT_EQ(devices.first().audioDeviceID, 0u);
    EXPECT_EQ(devices.first().name, "Microphone MacBook Pro");
}

TEST(AudioInputDevices, IdsAreDecimalAndMatchingPrefersTheName)
{
    const QList<AudioInputDeviceDescriptor> devices { device(1, "2"), device(2, "metro") };
    EXPECT_EQ(devices.at(1).id, "2");
    // "2" is the first device's name and the second device's id: the name wins.
    EXPECT_EQ(AudioInputDevices::matching(devices, "2")->audioDeviceID, 1u);
    EXPECT_EQ(AudioInputDevices::matching(devices, "metro")->audioDeviceID, 2u);
    // No device is called "1", so the id decides and gives the first device, whose name is "2".
    EXPECT_EQ(AudioInputDevices::matching(devices, "1")->name, "2");
    EXPECT_FALSE(AudioInputDevices::matching(devices, "Metro"));
}
