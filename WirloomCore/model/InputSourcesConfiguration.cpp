/*
 * Converts the input settings to and from JSON. Reading starts from the member defaults and
 * replaces those whose key holds a usable value; writing uses the same keys. A value of the wrong
 * type is not silently replaced by its default: the reader records it, and fromJson then returns
 * that error in place of the whole configuration.
 */
#include "InputSourcesConfiguration.h"

#include "JsonReader.h"

InputSourcesConfiguration InputSourcesConfiguration::read(JsonReader &reader)
{
    // Each line passes the field's current value as the fallback, so the defaults are kept in the
    // header alone. A null counts as absent and leaves the default too.
    InputSourcesConfiguration c;
    c.enableMIDI = reader.value(QStringLiteral("enableMIDI"), c.enableMIDI);
    c.enableGamepads = reader.value(QStringLiteral("enableGamepads"), c.enableGamepads);
    c.enableLeapMotion = reader.value(QStringLiteral("enableLeapMotion"), c.enableLeapMotion);
    c.enableMediaPipe = reader.value(QStringLiteral("enableMediaPipe"), c.enableMediaPipe);
    c.enableAudio = reader.value(QStringLiteral("enableAudio"), c.enableAudio);
    c.enableBeatDetector = reader.value(QStringLiteral("enableBeatDetector"), c.enableBeatDetector);
    c.enableNeuralAudio = reader.value(QStringLiteral("enableNeuralAudio"), c.enableNeuralAudio);
    c.beatAlgorithm = reader.value(QStringLiteral("beatAlgorithm"), c.beatAlgorithm);
    c.audioDeviceID = reader.value(QStringLiteral("audioDeviceID"), c.audioDeviceID);
    // The tuning numbers must be finite, but no range is applied to them here.
    c.audioGain = reader.value(QStringLiteral("audioGain"), c.audioGain);
    c.audioSmoothing = reader.value(QStringLiteral("audioSmoothing"), c.audioSmoothing);
    c.audioThreshold = reader.value(QStringLiteral("audioThreshold"), c.audioThreshold);
    c.beatSensitivity = reader.value(QStringLiteral("beatSensitivity"), c.beatSensitivity);
    c.beatSilenceThreshold
        = reader.value(QStringLiteral("beatSilenceThreshold"), c.beatSilenceThreshold);
    return c;
}

Result<InputSourcesConfiguration> InputSourcesConfiguration::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    // The argument is evaluated before finish runs, so all the reads are done by the time it looks
    // for an error.
    return reader.finish(read(reader));
}

QJsonObject InputSourcesConfiguration::toJson() const
{
    // A key changed here must change in read too, or the stored setting is ignored and comes back
    // as its default.
    return QJsonObject {
        { QStringLiteral("enableMIDI"), enableMIDI },
        { QStringLiteral("enableGamepads"), enableGamepads },
        { QStringLiteral("enableLeapMotion"), enableLeapMotion },
        { QStringLiteral("enableMediaPipe"), enableMediaPipe },
        { QStringLiteral("enableAudio"), enableAudio },
        { QStringLiteral("enableBeatDetector"), enableBeatDetector },
        { QStringLiteral("enableNeuralAudio"), enableNeuralAudio },
        { QStringLiteral("beatAlgorithm"), vocabularyToJson(beatAlgorithm) },
        { QStringLiteral("audioDeviceID"), audioDeviceID },
        { QStringLiteral("audioGain"), audioGain },
        { QStringLiteral("audioSmoothing"), audioSmoothing },
        { QStringLiteral("audioThreshold"), audioThreshold },
        { QStringLiteral("beatSensitivity"), beatSensitivity },
        { QStringLiteral("beatSilenceThreshold"), beatSilenceThreshold },
    };
}
