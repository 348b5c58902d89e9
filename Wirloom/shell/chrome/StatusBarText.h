#pragma once

#include "model/ConnectionDocument.h"
#include "shell/AppVersion.h"

#include <QString>
#include <optional>

// The texts of the status bar, built without a widget.
namespace StatusBarText {
// "2/3 active routes · 1 MIDI · 0 OSCQuery · Preset: Intro".
QString summary(
    const ConnectionDocument &document, qsizetype midiDevices, qsizetype oscQueryServers);
// "OSC :8020 · Ctrl :9170".
QString ports(quint16 routingPort, quint16 controlPort);
// "1.4.0 (42)", or "1.4.0" without a build.
QString versionText(const AppVersion &version);
// The update badge and its tooltip for an available release.
QString updateBadge(const QString &release);
QString updateToolTip(const QString &release);
} // namespace StatusBarText
