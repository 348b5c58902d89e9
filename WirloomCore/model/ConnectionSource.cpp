/*
 * Describes where a route's input comes from and answers the questions asked about it: does a MIDI
 * event match, what value does the audio give, under which path is it stored and how is it shown.
 * The field kind decides which other fields count, so most methods switch on it. Sources made by
 * make(), read() or fromOSCulatorActionName() pass through clamped(), which sets the ranges the
 * other methods work with. Fields can still be assigned directly afterwards, so the audio
 * arithmetic guards itself as well.
 */
#include "ConnectionSource.h"

#include "JsonReader.h"
#include "MIDINoteNaming.h"
#include "SensorCatalog.h"

#include <algorithm>
#include <cmath>

namespace {
// Wildcard device: clamped() puts it in place of an empty identifier, and matchesMIDI() then skips
// the device test.
const QString anyDevice = QStringLiteral("*");
const QString middleDot = QStringLiteral(" · ");

// "≤ lower gives lower, above upper gives upper"; a NaN lands on the lower bound.
double bounded(double value, double lower, double upper)
{
    // The negated test is what catches NaN, since every comparison with NaN is false.
    if (!(value > lower))
        return lower;
    return value > upper ? upper : value;
}

QString channelText(int midiChannel)
{
    // Paths have no form for channel 0, which means all channels, so it is written as 1. An omni
    // source and a channel 1 source therefore share a path.
    return QString::number(midiChannel == 0 ? 1 : midiChannel);
}

QString channelTitle(int midiChannel)
{
    return midiChannel == 0 ? QStringLiteral("Omni") : QStringLiteral("Ch %1").arg(midiChannel);
}

// A decimal integer with an optional sign, saturated far beyond any MIDI value.
std::optional<int> decimalInteger(const QString &text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    // Covers the empty text and a sign standing alone.
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        // Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts. One
        // foreign character rejects the whole text, so "7a" is no number.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Capping at each step keeps the product within qint64 however long the text is, and the
        // result within int.
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), 1'000'000'000);
    }
    return static_cast<int>(negative ? -value : value);
}

QStringList pieces(const QString &text)
{
    // Skipping empty parts makes leading, doubled and trailing slashes harmless: "/midi/wheel/3"
    // gives "midi", "wheel" and "3".
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

int channelFromLastPiece(const QString &text, int defaultChannel)
{
    const QStringList parts = pieces(text);
    const auto channel = parts.isEmpty() ? std::nullopt : decimalInteger(parts.last());
    // "/midi/wheel/3" gives 3 and "/midi/wheel/99" gives 16. In "/midi/wheel" the last piece is no
    // number, so the default is used, held to 0…16 as well.
    return std::clamp(channel.value_or(defaultChannel), 0, 16);
}

QString audioModePath(AudioInteractionMode mode, const QString &oscAddress)
{
    // Only the amplitude and peak modes honour a custom address under "/audio/"; the others have a
    // fixed path whatever the address says.
    const bool ownAddress = oscAddress.startsWith(QLatin1String("/audio/"));
    switch (mode) {
    case AudioInteractionMode::amplitude:
        return ownAddress ? oscAddress : QStringLiteral("/audio/level");
    case AudioInteractionMode::peak:
        return ownAddress ? oscAddress : QStringLiteral("/audio/peak");
    case AudioInteractionMode::beat:
        return QStringLiteral("/audio/beat");
    case AudioInteractionMode::bpm:
        return QStringLiteral("/audio/bpm");
    case AudioInteractionMode::spectralCentroid:
        return QStringLiteral("/audio/pitch");
    case AudioInteractionMode::spectralFlux:
        return QStringLiteral("/audio/flux");
    case AudioInteractionMode::harmonicChange:
        return QStringLiteral("/audio/chroma");
    case AudioInteractionMode::tonality:
        return QStringLiteral("/audio/tonality");
    case AudioInteractionMode::dynamicSwell:
        return QStringLiteral("/audio/swell");
    case AudioInteractionMode::melodicPitch:
        return QStringLiteral("/audio/melodic_pitch");
    case AudioInteractionMode::subBass:
        return QStringLiteral("/audio/sub_bass");
    case AudioInteractionMode::neuralPercussion:
        return QStringLiteral("/audio/neural/percussion");
    case AudioInteractionMode::neuralVoice:
        return QStringLiteral("/audio/neural/voice");
    case AudioInteractionMode::neuralMusic:
        return QStringLiteral("/audio/neural/music");
    case AudioInteractionMode::neuralApplause:
        return QStringLiteral("/audio/neural/applause");
    }
    // Reached only by a value that is no enumerator. The switch has no default label, so a
    // compiler can warn when a new mode lacks a path.
    return QStringLiteral("/audio/level");
}

// The argument that a descriptor mode rescales; none for the spectrum and tempo modes.
std::optional<double> descriptorValue(
    AudioInteractionMode mode, const ConnectionSource::AudioDescriptors &d)
{
    switch (mode) {
    case AudioInteractionMode::spectralCentroid:
        return d.spectralCentroid;
    case AudioInteractionMode::spectralFlux:
        return d.spectralFlux;
    case AudioInteractionMode::harmonicChange:
        return d.harmonicChange;
    case AudioInteractionMode::tonality:
        return d.tonality;
    case AudioInteractionMode::dynamicSwell:
        return d.dynamicSwell;
    case AudioInteractionMode::melodicPitch:
        return d.melodicPitch;
    case AudioInteractionMode::subBass:
        return d.subBass;
    case AudioInteractionMode::neuralPercussion:
        return d.neuralPercussion;
    case AudioInteractionMode::neuralVoice:
        return d.neuralVoice;
    case AudioInteractionMode::neuralMusic:
        return d.neuralMusic;
    case AudioInteractionMode::neuralApplause:
        return d.neuralApplause;
    // The empty result also tells evaluateAudioSpectrum() that the mode has nothing to report
    // without a spectrum.
    default:
        return std::nullopt;
    }
}
} // namespace

ConnectionSource ConnectionSource::make(SourceKind kind, const QString &deviceID, int midiChannel,
    int midiNumber, const QString &oscAddress)
{
    ConnectionSource source;
    source.kind = kind;
    source.deviceID = deviceID;
    source.midiChannel = midiChannel;
    source.midiNumber = midiNumber;
    source.oscAddress = oscAddress;
    // Out-of-range arguments are corrected, not refused: channel 20 becomes 16 and note 200
    // becomes 127.
    return source.clamped();
}

ConnectionSource ConnectionSource::clamped() const
{
    ConnectionSource source = *this;
    if (source.deviceID.isEmpty())
        source.deviceID = anyDevice;
    // Channel 0 stands for all channels.
    source.midiChannel = std::clamp(midiChannel, 0, 16);
    // The lower limit is -1, not 0, because a negative number means any note.
    source.midiNumber = std::clamp(midiNumber, -1, 127);
    source.oscArgumentIndex = std::max(oscArgumentIndex, 0);
    source.audioChannel = std::max(audioChannel, 0);
    // Stopping at 0.98 leaves room for the 0.02 that the upper edge must lie above.
    source.audioFreqMin = bounded(audioFreqMin, 0.0, 0.98);
    // Uses the lower edge just corrected in the copy, so the order of these lines matters. With
    // edges 0.7 and 0.5 the upper one becomes 0.72, which keeps the band from being empty or
    // reversed.
    source.audioFreqMax = bounded(audioFreqMax, source.audioFreqMin + 0.02, 1.0);
    source.audioLevelMin = bounded(audioLevelMin, 0.0, 0.98);
    // The same 0.02 gap keeps the level range wide enough to divide by in evaluateAudioSpectrum().
    source.audioLevelMax = bounded(audioLevelMax, source.audioLevelMin + 0.02, 1.0);
    return source;
}

// Builds the key under which presets store this source's value. Changing any of these texts would
// cut saved values off from their routes.
QString ConnectionSource::oscEquivalentPath() const
{
    switch (kind) {
    case SourceKind::midiCC:
        return QStringLiteral("/midi/cc%1/%2")
            .arg(std::max(0, midiNumber))
            .arg(channelText(midiChannel));
    case SourceKind::midiNote:
        // A numbered note is keyed by its bare name, which is how presets store it.
        return midiNumber >= 0 ? MIDINoteNaming::name(midiNumber)
                               : QStringLiteral("/midi/note/") + channelText(midiChannel);
    case SourceKind::midiPitchBend:
        return QStringLiteral("/midi/wheel/") + channelText(midiChannel);
    case SourceKind::midiProgramChange:
        // The program number is not part of the path, so program changes on one channel share a
        // key.
        return QStringLiteral("/midi/pgm/") + channelText(midiChannel);
    case SourceKind::audio:
        return audioModePath(audioMode, oscAddress);
    case SourceKind::beatDetector:
        // Uses the raw text and not the label, so the path does not change with the interface
        // language.
        return QStringLiteral("/audio/beat/") + rawValue(beatSubdivision);
    case SourceKind::leapMotion:
        return canonicalLeapPath();
    case SourceKind::gamepad:
    case SourceKind::mediaPipe:
    case SourceKind::osc:
        // These kinds are identified by their address alone.
        return oscAddress;
    }
    return oscAddress;
}

QString ConnectionSource::canonicalLeapPath() const
{
    const QString hand
        = leapHand == LeapHandSelection::left ? QStringLiteral("left") : QStringLiteral("right");
    // A joint with three components needs the axis to name one number; a scalar joint ends the
    // path at its own name.
    const QString rest = isVector3D(leapJoint)
        ? rawValue(leapJoint) + QLatin1Char('/') + rawValue(leapAxis).toLower()
        : rawValue(leapJoint);
    return QStringLiteral("/leap/%1/%2").arg(hand, rest);
}

QString ConnectionSource::displayTitle(const QMap<QString, QString> &) const
{
    const QString channel = channelTitle(midiChannel);
    switch (kind) {
    case SourceKind::midiCC:
        return QStringLiteral("CC %1").arg(std::max(0, midiNumber)) + middleDot + channel;
    case SourceKind::midiNote:
        // Any negative number stands for all notes and has no name to show.
        if (midiNumber < 0)
            return L(QStringLiteral("Toute note"), QStringLiteral("Any Note")) + middleDot
                + channel;
        return QStringLiteral("%1 (%2)").arg(MIDINoteNaming::name(midiNumber)).arg(midiNumber)
            + middleDot + channel;
    case SourceKind::midiPitchBend:
        return QStringLiteral("Pitch Wheel") + middleDot + channel;
    case SourceKind::midiProgramChange:
        return QStringLiteral("Prog %1").arg(std::max(0, midiNumber)) + middleDot + channel;
    case SourceKind::audio:
        return (audioChannel != 0 ? QStringLiteral("Channel %1").arg(audioChannel)
                                  : L(QStringLiteral("Tous canaux"), QStringLiteral("All Ch")))
            + middleDot + label(audioMode);
    case SourceKind::beatDetector:
        return label(beatSubdivision);
    case SourceKind::leapMotion:
        if (!isVector3D(leapJoint))
            return rawValue(leapHand) + middleDot + rawValue(leapJoint);
        return rawValue(leapHand) + middleDot + rawValue(leapJoint) + middleDot
            + rawValue(leapAxis);
    case SourceKind::gamepad:
    case SourceKind::mediaPipe:
        // The catalog gives known channels a readable title; an unknown address is shown as it is.
        if (const auto channelRow = SensorCatalog::channel(oscAddress))
            return channelRow->title;
        return oscAddress;
    case SourceKind::osc:
        // The argument index counts from 0, and the first argument is left unmarked: index 2 shows
        // as "address [2]".
        return oscArgumentIndex >= 1
            ? QStringLiteral("%1 [%2]").arg(oscAddress).arg(oscArgumentIndex)
            : oscAddress;
    }
    return oscAddress;
}

QString ConnectionSource::midiDeviceBadge(const QString &deviceTitle) const
{
    // The caller resolves the device's title; this method only replaces it for the wildcard.
    if (deviceID == anyDevice)
        return L(QStringLiteral("Tous MIDI"), QStringLiteral("All MIDI"));
    return deviceTitle;
}

QString ConnectionSource::moduleBadge() const
{
    switch (kind) {
    case SourceKind::audio:
        return deviceID == anyDevice ? QStringLiteral("Audio FFT") : deviceID;
    case SourceKind::beatDetector:
        return QStringLiteral("Beat Detector");
    case SourceKind::leapMotion:
        return QStringLiteral("Leap Motion");
    case SourceKind::gamepad:
        return deviceID == anyDevice ? L(QStringLiteral("Manette"), QStringLiteral("Gamepad"))
                                     : deviceID;
    case SourceKind::mediaPipe:
        return QStringLiteral("MediaPipe");
    default:
        return QStringLiteral("OSC");
    }
}

// Tests kind, device, channel and number in turn; the first mismatch rejects the event. Device
// texts are compared in lower case, and a device matches by identifier, by alias or by name.
bool ConnectionSource::matchesMIDI(SourceKind eventKind, const QString &eventDeviceID,
    const QString &eventDeviceName, const QString &eventDeviceAlias, int eventChannel,
    int eventNumber) const
{
    if (eventKind != kind)
        return false;
    if (deviceID != anyDevice) {
        const QString wanted = deviceID.toLower();
        const QString name = eventDeviceName.toLower();
        // A part of the name is enough: "pad" finds a port called "Stage Pad 1". This lets a route
        // survive when the system adds a number or prefix to the port name.
        const bool deviceMatches = eventDeviceID.toLower() == wanted || name == wanted
            || (!eventDeviceAlias.isEmpty() && eventDeviceAlias.toLower() == wanted)
            || name.contains(wanted)
            // A route recorded for "nanoKONTROL2 #1" finds a Korg nanoKONTROL2 whose port is
            // named otherwise, until that device is given an alias.
            || (eventDeviceAlias.isEmpty() && wanted.startsWith(QLatin1String("nanokontrol2"))
                && name.contains(QLatin1String("nanokontrol")));
        if (!deviceMatches)
            return false;
    }
    // Channel 0 on the route accepts every channel; any other must be equal.
    if (midiChannel != 0 && midiChannel != eventChannel)
        return false;
    switch (kind) {
    case SourceKind::midiCC:
    case SourceKind::midiProgramChange:
        // No wildcard here: unlike a note, a controller or program numbered -1 matches no number
        // from 0 to 127.
        return eventNumber == midiNumber;
    case SourceKind::midiNote:
        return midiNumber < 0 || eventNumber == midiNumber;
    default:
        // Pitch bend has no number to compare, so kind, device and channel settle it.
        return true;
    }
}

double ConnectionSource::bandPeak(std::span<const double> spectrum, double freqMin, double freqMax)
{
    if (spectrum.empty())
        return 0.0;
    // Index arithmetic stays in doubles so that band edges out of range, even NaN, pick a valid
    // bin.
    const double lastIndex = static_cast<double>(spectrum.size() - 1);
    double first = std::floor(freqMin * lastIndex);
    // NaN and negative edges fail the test and start at bin 0. This must come before the cast to
    // size_t, which is undefined for such values.
    first = first >= 0 ? std::min(first, lastIndex) : 0.0;
    double last = std::ceil(freqMax * lastIndex);
    // A reversed or NaN upper edge falls back to the first bin, so at least one bin is read.
    last = last >= first ? std::min(last, lastIndex) : first;
    // Starting at 0 makes the result never negative, and std::max in this argument order skips NaN
    // bins.
    double peak = 0.0;
    for (auto i = static_cast<size_t>(first); i <= static_cast<size_t>(last); ++i)
        peak = std::max(peak, spectrum[i]);
    return peak;
}

// Turns the current spectrum and descriptors into the route's input value. The band's peak first
// acts as a gate, then the mode picks what is returned: the peak itself, a 0 or 1 gate, the beat
// pulse, the tempo or a rescaled descriptor.
double ConnectionSource::evaluateAudioSpectrum(
    std::span<const double> spectrum, const AudioDescriptors &descriptors) const
{
    // clamped() ensures a gap of 0.02, but fields assigned later may break it; the floor of 0.01
    // prevents a division by zero.
    const double span = std::max(audioLevelMax - audioLevelMin, 0.01);
    // With levels 0.2 and 0.8 the span is 0.6, so 0.5 gives about 0.5, and values outside the
    // levels are held at 0 or 1.
    const auto rescaled
        = [&](double x) { return std::clamp((x - audioLevelMin) / span, 0.0, 1.0); };
    double peak = 0.0;
    if (!spectrum.empty()) {
        peak = bandPeak(spectrum, audioFreqMin, audioFreqMax);
        // A band at or below the lower level silences descriptor modes too, even when their
        // descriptor is high. Tempo is exempt, so it holds its value through quiet passages.
        if (audioMode != AudioInteractionMode::bpm && peak <= audioLevelMin)
            return 0.0;
    } else if (!descriptorValue(audioMode, descriptors)) {
        // Without a spectrum only the descriptor modes go on; amplitude, peak, beat and tempo give
        // 0.
        return 0.0;
    }
    const double peakGate = peak >= audioLevelMax ? 1.0 : 0.0;
    switch (audioMode) {
    case AudioInteractionMode::amplitude:
        return rescaled(peak);
    case AudioInteractionMode::peak:
        return peakGate;
    case AudioInteractionMode::beat:
        // A pulse of at least 0.5 is passed on with its strength, so 0.7 gives 0.7. A weaker one
        // is ignored and the band's gate decides: 1 when the peak reaches the upper level,
        // otherwise 0.
        return descriptors.beatPulse >= 0.5 ? descriptors.beatPulse : peakGate;
    case AudioInteractionMode::bpm:
        return std::clamp(descriptors.bpmNormalized, 0.0, 1.0);
    default:
        // descriptorValue() has a case for each mode that arrives here. A new mode needs a case
        // there or above, since dereferencing an empty optional is undefined.
        return rescaled(*descriptorValue(audioMode, descriptors));
    }
}

// Guesses the kind of source from an action's text. The prefixes are tested from MIDI paths
// through note names to other addresses, and a text that fits nothing becomes a plain OSC address.
// The default channel applies where a MIDI path names none.
ConnectionSource ConnectionSource::fromOSCulatorActionName(const QString &name, int defaultChannel)
{
    const QString text = name.trimmed();
    const int channel = std::clamp(defaultChannel, 0, 16);
    ConnectionSource source;
    source.oscAddress = text;
    if (text.startsWith(QLatin1String("/midi/cc"))) {
        // The prefix is 8 characters long, so "/midi/cc7/3" leaves "7/3": controller 7 on channel
        // 3. "/midi/cc7" keeps the default channel.
        const QStringList parts = pieces(text.mid(8));
        source.kind = SourceKind::midiCC;
        const auto number = parts.isEmpty() ? std::nullopt : decimalInteger(parts.at(0));
        const auto partChannel = parts.size() < 2 ? std::nullopt : decimalInteger(parts.at(1));
        // An unreadable controller number becomes 0.
        source.midiNumber = std::clamp(number.value_or(0), -1, 127);
        source.midiChannel = std::clamp(partChannel.value_or(defaultChannel), 0, 16);
    } else if (text.startsWith(QLatin1String("/midi/wheel"))) {
        source.kind = SourceKind::midiPitchBend;
        source.midiChannel = channelFromLastPiece(text, defaultChannel);
    } else if (text.startsWith(QLatin1String("/midi/note"))) {
        source.kind = SourceKind::midiNote;
        // The path names no pitch, so the source listens to any note.
        source.midiNumber = -1;
        source.midiChannel = channelFromLastPiece(text, defaultChannel);
    } else if (const auto pitch = MIDINoteNaming::pitch(text);
               text.startsWith(QLatin1Char('/')) || !pitch) {
        // Entered by anything with a leading slash or no valid note name. The else branch below
        // can therefore rely on pitch holding a value.
        if (text.startsWith(QLatin1String("/gamepad/"))) {
            source.kind = SourceKind::gamepad;
        } else if (text.startsWith(QLatin1String("/leap/"))) {
            source.kind = SourceKind::leapMotion;
            source.deviceID = QStringLiteral("Leap Motion");
        } else if (text.startsWith(QLatin1String("/mediapipe/"))) {
            source.kind = SourceKind::mediaPipe;
            source.deviceID = QStringLiteral("MediaPipe");
        } else if (text.startsWith(QLatin1String("/audio/"))) {
            source.kind = SourceKind::audio;
            source.deviceID = QStringLiteral("Audio In");
        } else {
            source.kind = SourceKind::osc;
            // OSC addresses begin with a slash, so "fader1" becomes "/fader1".
            source.oscAddress = text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text;
            source.midiChannel = channel;
        }
    } else {
        source.kind = SourceKind::midiNote;
        source.midiNumber = *pitch;
        source.midiChannel = channel;
    }
    return source.clamped();
}

ConnectionSource ConnectionSource::read(JsonReader &reader)
{
    ConnectionSource source;
    // The only required key: without a kind the other fields have no meaning.
    source.kind = reader.required<SourceKind>(QStringLiteral("kind"));
    // From here on the fallback is the value of the freshly built source, so the defaults are
    // stated once, in the struct.
    source.deviceID = reader.value(QStringLiteral("deviceID"), source.deviceID);
    source.midiChannel = reader.value(QStringLiteral("midiChannel"), source.midiChannel);
    source.midiNumber = reader.value(QStringLiteral("midiNumber"), source.midiNumber);
    source.oscAddress = reader.value(QStringLiteral("oscAddress"), source.oscAddress);
    source.oscArgumentIndex
        = reader.value(QStringLiteral("oscArgumentIndex"), source.oscArgumentIndex);
    source.audioChannel = reader.value(QStringLiteral("audioChannel"), source.audioChannel);
    source.audioMode = reader.value(QStringLiteral("audioMode"), source.audioMode);
    source.audioFreqMin = reader.value(QStringLiteral("audioFreqMin"), source.audioFreqMin);
    source.audioFreqMax = reader.value(QStringLiteral("audioFreqMax"), source.audioFreqMax);
    source.audioLevelMin = reader.value(QStringLiteral("audioLevelMin"), source.audioLevelMin);
    source.audioLevelMax = reader.value(QStringLiteral("audioLevelMax"), source.audioLevelMax);
    source.beatSubdivision
        = reader.value(QStringLiteral("beatSubdivision"), source.beatSubdivision);
    source.leapHand = reader.value(QStringLiteral("leapHand"), source.leapHand);
    source.leapJoint = reader.value(QStringLiteral("leapJoint"), source.leapJoint);
    source.leapAxis = reader.value(QStringLiteral("leapAxis"), source.leapAxis);
    // Repairs out-of-range numbers from a file instead of failing the document.
    return source.clamped();
}

Result<ConnectionSource> ConnectionSource::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject ConnectionSource::toJson() const
{
    // Writes the same keys that read() looks up, whatever the kind, so settings that the current
    // kind does not use survive a save.
    return QJsonObject {
        { QStringLiteral("kind"), vocabularyToJson(kind) },
        { QStringLiteral("deviceID"), deviceID },
        { QStringLiteral("midiChannel"), midiChannel },
        { QStringLiteral("midiNumber"), midiNumber },
        { QStringLiteral("oscAddress"), oscAddress },
        { QStringLiteral("oscArgumentIndex"), oscArgumentIndex },
        { QStringLiteral("audioChannel"), audioChannel },
        { QStringLiteral("audioMode"), vocabularyToJson(audioMode) },
        { QStringLiteral("audioFreqMin"), audioFreqMin },
        { QStringLiteral("audioFreqMax"), audioFreqMax },
        { QStringLiteral("audioLevelMin"), audioLevelMin },
        { QStringLiteral("audioLevelMax"), audioLevelMax },
        { QStringLiteral("beatSubdivision"), vocabularyToJson(beatSubdivision) },
        { QStringLiteral("leapHand"), vocabularyToJson(leapHand) },
        { QStringLiteral("leapJoint"), vocabularyToJson(leapJoint) },
        { QStringLiteral("leapAxis"), vocabularyToJson(leapAxis) },
    };
}
