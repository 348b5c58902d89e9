#pragma once

#include "SensorChannelDescriptor.h"

#include <QList>
#include <optional>

// The static list of the channels the sensor and audio modules deliver. Each table is built once,
// on first use, in the interface language of that moment.
namespace SensorCatalog {
const QList<SensorChannelDescriptor> &gamepadChannels();
const QList<SensorChannelDescriptor> &leapMotionChannels();
const QList<SensorChannelDescriptor> &mediaPipeChannels();
const QList<SensorChannelDescriptor> &audioChannels();
const QList<SensorChannelDescriptor> &beatDetectorChannels();

// The module's table; empty for the MIDI kinds and plain OSC.
QList<SensorChannelDescriptor> channels(SourceKind kind);
// The five tables joined: gamepad, hand tracking, landmarks, audio, beat detector.
QList<SensorChannelDescriptor> allChannels();
// The first channel whose path equals `path` ignoring case.
std::optional<SensorChannelDescriptor> channel(const QString &path);
} // namespace SensorCatalog
