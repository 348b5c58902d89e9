#pragma once

#include "engines/AudioInputDeviceDescriptor.h"
#include "model/ConnectionDocument.h"
#include "model/ConnectionRoute.h"
#include "shell/InputTab.h"

#include <QList>
#include <QString>
#include <QStringList>

// The texts of the inputs sheet that depend on the document or on live state, in the interface
// language current when they are asked for.
namespace InputsSheetTexts {
// The audio device a route on any device ("*") reads: the first one present, or the built-in
// microphone's name that documents store.
QString firstAudioDeviceName(const QList<AudioInputDeviceDescriptor> &devices);
// The Input column of a module route: "left · palm (XY)", a beat subdivision, an audio device.
QString inputRowTitle(
    const ConnectionRoute &route, const QList<AudioInputDeviceDescriptor> &devices);
// The Action column: the primary destination's target name (or "Kinevo"), " · ", its address.
QString actionText(const ConnectionRoute &route, const ConnectionDocument &document);
// Whether the route sends three floats: a vec3f destination, or a hand-tracking source on XYZ.
bool sendsTripleFloat(const ConnectionRoute &route);
// "Add FFT Route" and its French, for the module's add buttons.
QString addRouteTitle(SourceKind kind);

QString cardTitle(InputTab tab);
QString audioCardSubtitle(const QList<AudioInputDeviceDescriptor> &devices);
// "120 BPM · 3/4"; "— BPM · 3/4" while the tempo is no finite number.
QString beatCardSubtitle(double bpm, int beatCount);
QString leapCardSubtitle(bool connected);
QString gamepadCardSubtitle(const QStringList &gamepadNames);
QString mediaPipeCardSubtitle();

// The explanation heading the channel table of the gamepad and MediaPipe tabs; the landmark
// one names the port the routing receiver listens on.
QString bannerText(InputTab tab, quint16 routingPort);
} // namespace InputsSheetTexts
