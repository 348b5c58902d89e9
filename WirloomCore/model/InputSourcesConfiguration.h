#pragma once

#include "BeatDetectionAlgorithm.h"
#include "LocalizedError.h"

#include <QJsonObject>
#include <QString>

class JsonReader;

// The switches and tuning values of the input modules. The member defaults are the default input
// settings. Values are stored as set; the engines bound them where they use them.
struct InputSourcesConfiguration {
    bool enableMIDI = true;
    bool enableGamepads = true;
    bool enableLeapMotion = true;
    bool enableMediaPipe = true;
    bool enableAudio = true;
    bool enableBeatDetector = true;
    bool enableNeuralAudio = true;
    BeatDetectionAlgorithm beatAlgorithm = BeatDetectionAlgorithm::rudazOdadudevMultiRes;
    QString audioDeviceID = QStringLiteral("default");
    double audioGain = 1.8;
    double audioSmoothing = 0.45;
    double audioThreshold = 0.01;
    double beatSensitivity = 0.65;
    double beatSilenceThreshold = 0.06;

    // Lenient: every key is optional.
    static InputSourcesConfiguration read(JsonReader &reader);
    static Result<InputSourcesConfiguration> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const InputSourcesConfiguration &) const = default;
};
