#pragma once

#include "AudioInteractionMode.h"
#include "BeatTriggerSubdivision.h"
#include "LeapAxisSelection.h"
#include "LeapHandSelection.h"
#include "LeapInputJoint.h"
#include "LocalizedError.h"
#include "SourceKind.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <span>

class JsonReader;

// What a route listens to: a MIDI control, note, wheel or program change, an OSC address, or a
// channel of a sensor or audio module. The member defaults are those of reading a source from
// JSON that holds only "kind".
struct ConnectionSource {
    SourceKind kind = SourceKind::midiCC;
    // A MIDI source identifier, name or alias, or a module's device label; "*" is any device.
    QString deviceID = QStringLiteral("*");
    // 1…16; 0 is any channel.
    int midiChannel = 1;
    // 0…127; -1 is any note.
    int midiNumber = 0;
    QString oscAddress = QStringLiteral("/fader/1");
    int oscArgumentIndex = 0;
    // 0 is all channels.
    int audioChannel = 1;
    AudioInteractionMode audioMode = AudioInteractionMode::amplitude;
    // The frequency box, as fractions of the spectrum's width, and the level box, 0…1.
    double audioFreqMin = 0.16;
    double audioFreqMax = 0.84;
    double audioLevelMin = 0.04;
    double audioLevelMax = 0.45;
    BeatTriggerSubdivision beatSubdivision = BeatTriggerSubdivision::everyBeat;
    LeapHandSelection leapHand = LeapHandSelection::right;
    LeapInputJoint leapJoint = LeapInputJoint::index;
    LeapAxisSelection leapAxis = LeapAxisSelection::x;

    // The descriptor values of one audio analysis frame, besides its spectrum.
    struct AudioDescriptors {
        double beatPulse = 0.0;
        double bpmNormalized = 0.0;
        double spectralCentroid = 0.0;
        double spectralFlux = 0.0;
        double harmonicChange = 0.0;
        double tonality = 0.0;
        double dynamicSwell = 0.0;
        double melodicPitch = 0.0;
        double subBass = 0.0;
        double neuralPercussion = 0.0;
        double neuralVoice = 0.0;
        double neuralMusic = 0.0;
        double neuralApplause = 0.0;
    };

    // A source built from its five leading fields and the defaults, with the clamps applied.
    static ConnectionSource make(SourceKind kind, const QString &deviceID, int midiChannel,
        int midiNumber, const QString &oscAddress);

    // The rules every construction and every reading applies: an empty device becomes "*",
    // channel 0…16, number -1…127, indices ≥ 0, boxes inside 0…1 and at least 0.02 wide.
    ConnectionSource clamped() const;

    // The one text key that names the source (OSC ingress, preset values, API, exports).
    QString oscEquivalentPath() const;
    QString canonicalLeapPath() const;
    // The title never names the device.
    QString displayTitle(const QMap<QString, QString> &deviceAliases) const;
    // `devices` is a list of MIDI device descriptors (fields `id`, `name`, `alias`, and
    // `displayTitle()`).
    template <typename Devices> QString deviceBadge(const Devices &devices) const;

    bool matchesMIDI(SourceKind eventKind, const QString &eventDeviceID,
        const QString &eventDeviceName, const QString &eventDeviceAlias, int eventChannel,
        int eventNumber) const;
    // The largest bin (and 0) of the frequency band freqMin…freqMax, fractions of the spectrum's
    // width; crossed edges read the first bin of the band alone, an empty spectrum reads 0.
    static double bandPeak(std::span<const double> spectrum, double freqMin, double freqMax);
    // The 0…1 value of an audio source for one analysis frame (spectrum lowest frequency first).
    double evaluateAudioSpectrum(
        std::span<const double> spectrum, const AudioDescriptors &descriptors) const;

    // Reads an imported action name, an OSC-equivalent path or a bare note name.
    static ConnectionSource fromOSCulatorActionName(const QString &name, int defaultChannel);

    // Lenient: only "kind" is required; the clamps are applied.
    static ConnectionSource read(JsonReader &reader);
    static Result<ConnectionSource> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const ConnectionSource &) const = default;

private:
    QString midiDeviceBadge(const QString &deviceTitle) const;
    QString moduleBadge() const;
};

template <typename Devices> QString ConnectionSource::deviceBadge(const Devices &devices) const
{
    if (!isMIDI(kind))
        return moduleBadge();
    for (const auto &device : devices) {
        if (deviceID != QLatin1String("*")
            && (device.id == deviceID || device.name == deviceID || device.alias == deviceID))
            return midiDeviceBadge(device.displayTitle());
    }
    return midiDeviceBadge(deviceID);
}
