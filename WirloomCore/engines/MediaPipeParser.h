#pragma once

#include "SensorIncomingEvent.h"

#include <QByteArray>
#include <QList>

// Turns one JSON document of body, hand and face landmarks into the events the equivalent
// /mediapipe/ OSC messages stand for. Values pass unchanged: no mapping, limiting or filtering.
namespace MediaPipeParser {

// One event per numeric landmark value present; an unusable document gives none.
QList<SensorIncomingEvent> parseJSON(const QByteArray &bytes);

// Documents above this size are not read: real ones are a few hundred bytes.
constexpr qsizetype maxDocumentBytes = 1 << 20;

} // namespace MediaPipeParser
