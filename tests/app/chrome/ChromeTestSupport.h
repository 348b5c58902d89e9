#pragma once

#include "../appmodel/AppModelTestSupport.h"
#include "model/Localization.h"

// Switches the interface to French for one test and back to English after it.
struct FrenchForOneTest {
    FrenchForOneTest() { Localization::setCurrent(AppLanguage::fr); }
    ~FrenchForOneTest() { Localization::setCurrent(AppLanguage::en); }
};

inline MIDIDeviceDescriptor midiDevice(const QString &id, const QString &name, bool enabled = true)
{
    MIDIDeviceDescriptor device;
    device.id = id;
    device.name = name;
    device.isEnabled = enabled;
    device.isOnline = true;
    return device;
}
