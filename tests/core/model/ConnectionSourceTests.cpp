/*
 * Checks how a source, the description of which input drives a route, is corrected, read from
 * JSON, named, matched against incoming MIDI and turned into a level from an audio spectrum.
 * Tables of cases carry much of the work, with small helpers building sources from a few
 * arguments. A MIDI channel of 0 stands for all channels, while a number of -1 means any note for
 * notes but matches nothing for controllers. The last test covers the note names that these titles
 * and paths use.
 */
#include "LanguageScope.h"
#include "model/ConnectionSource.h"
#include "model/MIDINoteNaming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// Builds a source that listens to every device ("*"). The default arguments equal the values the
// JSON reader fills in for missing keys, which JsonReadingIsLenientAndClamps relies on.
ConnectionSource source(
    SourceKind kind, int channel = 1, int number = 0, const QString &address = "/fader/1")
{
    return ConnectionSource::make(kind, "*", channel, number, address);
}

// Text that does not parse becomes an empty object here, so it shows up as a missing kind and not
// as a syntax error.
ConnectionSource decoded(const char *json)
{
    const auto result = ConnectionSource::fromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().english.toStdString());
    return result.ok() ? result.value() : ConnectionSource {};
}

// deviceBadge takes a list of this local type, so it works with any element type that offers the
// members it uses. displayTitle prefers the alias to the name.
struct FakeDevice {
    QString id;
    QString name;
    QString alias;
    QString displayTitle() const { return alias.isEmpty() ? name : alias; }
};
} // namespace

TEST(ConnectionSource, ConstructionClamps)
{
    ConnectionSource raw;
    raw.deviceID = "";
    raw.midiChannel = 40;
    raw.midiNumber = -5;
    raw.oscArgumentIndex = -2;
    raw.audioChannel = -1;
    raw.audioFreqMin = 0.5;
    raw.audioFreqMax = 0.3;
    raw.audioLevelMin = 1.2;
    raw.audioLevelMax = 0.1;
    // Fields set directly are not checked; clamped() returns a corrected copy and leaves raw as it
    // was.
    const ConnectionSource s = raw.clamped();
    EXPECT_EQ(s.deviceID, "*");
    EXPECT_EQ(s.midiChannel, 16);
    EXPECT_EQ(s.midiNumber, -1);
    EXPECT_EQ(s.oscArgumentIndex, 0);
    EXPECT_EQ(s.audioChannel, 0);
    // The lower edge wins: 0.5 stays, and the upper edge 0.3 is raised to 0.52, which keeps the
    // box at least 0.02 wide.
    EXPECT_DOUBLE_EQ(s.audioFreqMin, 0.5);
    EXPECT_DOUBLE_EQ(s.audioFreqMax, 0.52);
    // A lower edge of 1.2 stops at 0.98 and not at 1.0, so that the upper edge still has its 0.02
    // of room below 1.0.
    EXPECT_DOUBLE_EQ(s.audioLevelMin, 0.98);
    EXPECT_DOUBLE_EQ(s.audioLevelMax, 1.0);
}

TEST(ConnectionSource, JsonReadingIsLenientAndClamps)
{
    EXPECT_EQ(decoded(R"({"kind":"midi_cc"})"), source(SourceKind::midiCC, 1, 0, "/fader/1"));
    // Numbers outside their range are corrected, not refused: channel 40 becomes 16, and an upper
    // edge of 0.5 under a lower edge of 0.9 becomes 0.92. A null leapAxis counts as missing and
    // gives x, and the unknown key is ignored.
    const ConnectionSource s = decoded(R"({"kind":"audio","midiChannel":40,"midiNumber":-5,
        "audioFreqMin":0.9,"audioFreqMax":0.5,"audioLevelMin":-1,"deviceID":"","oscAddress":"",
        "leapAxis":null,"unknown":[1,2]})");
    EXPECT_EQ(s.midiChannel, 16);
    EXPECT_EQ(s.midiNumber, -1);
    EXPECT_DOUBLE_EQ(s.audioFreqMin, 0.9);
    EXPECT_DOUBLE_EQ(s.audioFreqMax, 0.92);
    EXPECT_DOUBLE_EQ(s.audioLevelMin, 0.0);
    EXPECT_EQ(s.deviceID, "*");
    EXPECT_EQ(s.oscAddress, "");
    EXPECT_EQ(s.leapAxis, LeapAxisSelection::x);
}

TEST(ConnectionSource, JsonReadingFailures)
{
    const char *cases[] = {
        R"({"deviceID":"*"})",
        R"({"kind":"Midi_cc"})",
        R"({"kind":"audio","audioMode":"loudness"})",
        R"({"kind":"osc","midiChannel":"1"})",
        R"({"kind":"osc","midiChannel":1.5})",
        R"({"kind":"osc","audioFreqMin":"0.2"})",
        R"({"kind":"osc","oscAddress":7})",
        R"([])",
    };
    for (const char *json : cases) {
        const auto document = QJsonDocument::fromJson(json);
        // The array has to be passed on as an array. Calling object() on that document would give
        // an empty object, and the case would then fail for its missing kind and not for its type.
        const QJsonValue value
            = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        EXPECT_FALSE(ConnectionSource::fromJson(value).ok()) << json;
    }
    // The error carries its English and French texts together, whatever the current language is.
    const auto missing = ConnectionSource::fromJson(QJsonObject {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().english, "kind: missing key");
    EXPECT_EQ(missing.error().french, "kind : clé manquante");
}

TEST(ConnectionSource, JsonWritesAllSixteenKeysAndReadsBack)
{
    ConnectionSource s = source(SourceKind::leapMotion, 3, 12, "/x");
    s.leapHand = LeapHandSelection::left;
    s.leapAxis = LeapAxisSelection::xyz;
    s.audioFreqMin = 0.25;
    const QJsonObject json = s.toJson();
    EXPECT_EQ(json.size(), 16);
    EXPECT_EQ(json.value("leapAxis"), "XYZ");
    EXPECT_EQ(json.value("kind"), "leap_motion");
    EXPECT_EQ(ConnectionSource::fromJson(json).value(), s);
}

TEST(ConnectionSource, OSCEquivalentPathByKind)
{
    ConnectionSource audioMid = source(SourceKind::audio, 1, 0, "/audio/mid");
    // Same address as audioMid, but the mode now decides the path. In the default amplitude mode
    // an address under /audio/ is kept, while one such as /fader/1 gives /audio/level.
    ConnectionSource audioTonality = audioMid;
    audioTonality.audioMode = AudioInteractionMode::tonality;
    ConnectionSource beat = source(SourceKind::beatDetector);
    beat.beatSubdivision = BeatTriggerSubdivision::rhythmConfidence;
    ConnectionSource peakOther = source(SourceKind::audio, 1, 0, "/fader/1");
    peakOther.audioMode = AudioInteractionMode::peak;
    ConnectionSource applause = peakOther;
    applause.audioMode = AudioInteractionMode::neuralApplause;
    // A path needs a real channel and number, so channel 0 is written as 1 and controller -1 as
    // cc0. A note with a number gives just its name, C4 for 60, and loses its channel; without a
    // number it gives /midi/note/3.
    const std::pair<ConnectionSource, QString> cases[] = {
        { source(SourceKind::midiCC, 0, 7), "/midi/cc7/1" },
        { source(SourceKind::midiCC, 2, 7), "/midi/cc7/2" },
        { source(SourceKind::midiCC, 5, -1), "/midi/cc0/5" },
        { source(SourceKind::midiNote, 9, 60), "C4" },
        { source(SourceKind::midiNote, 3, -1), "/midi/note/3" },
        { source(SourceKind::midiPitchBend, 0), "/midi/wheel/1" },
        { source(SourceKind::midiProgramChange, 16, 4), "/midi/pgm/16" },
        { audioMid, "/audio/mid" },
        { source(SourceKind::audio, 1, 0, "/fader/1"), "/audio/level" },
        { audioTonality, "/audio/tonality" },
        { peakOther, "/audio/peak" },
        { applause, "/audio/neural/applause" },
        { beat, "/audio/beat/rhythm_confidence" },
        { source(SourceKind::leapMotion), "/leap/right/index/x" },
        { source(SourceKind::gamepad, 1, 0, "/gamepad/leftStick/x"), "/gamepad/leftStick/x" },
        { source(SourceKind::mediaPipe, 1, 0, "/mediapipe/face/mouthOpen"),
            "/mediapipe/face/mouthOpen" },
        { source(SourceKind::osc, 1, 0, "/any/Thing"), "/any/Thing" },
    };
    for (const auto &[s, path] : cases)
        EXPECT_EQ(s.oscEquivalentPath(), path) << path.toStdString();
}

TEST(ConnectionSource, CanonicalLeapPath)
{
    ConnectionSource s = source(SourceKind::leapMotion);
    s.leapJoint = LeapInputJoint::pinch;
    s.leapAxis = LeapAxisSelection::z;
    // A pinch has no direction, so the axis z is left out of the path.
    EXPECT_EQ(s.canonicalLeapPath(), "/leap/right/pinch");
    s.leapHand = LeapHandSelection::left;
    s.leapJoint = LeapInputJoint::palm;
    s.leapAxis = LeapAxisSelection::y;
    EXPECT_EQ(s.canonicalLeapPath(), "/leap/left/palm/y");
    s.leapHand = LeapHandSelection::any;
    s.leapJoint = LeapInputJoint::orientation;
    s.leapAxis = LeapAxisSelection::xy;
    // The path has no form for either hand, so any is written as right.
    EXPECT_EQ(s.canonicalLeapPath(), "/leap/right/orientation/xy");
}

TEST(ConnectionSource, MatchesMIDIForEachKind)
{
    struct Case {
        const char *name;
        ConnectionSource source;
        SourceKind kind;
        QString deviceName;
        QString alias;
        int channel;
        int number;
        bool expected;
    };
    // The device text matches in several ways: by the port's family name when the device has no
    // alias, by a word inside the name, or by the alias, the last two without regard to case.
    ConnectionSource nano = ConnectionSource::make(SourceKind::midiCC, "nanoKONTROL2 #1", 1, 7, "");
    ConnectionSource word = ConnectionSource::make(SourceKind::midiCC, "KONTROL", 0, 7, "");
    ConnectionSource byAlias = ConnectionSource::make(SourceKind::midiNote, "Left Pads", 2, 36, "");
    // -1 differs by kind: a controller set to -1 refuses even number 0, while a note set to -1
    // accepts 99. Pitch bend ignores the number, so 55 still matches. Giving the nano device the
    // alias "Desk" ends its match by port name.
    const Case cases[] = {
        { "cc matches", source(SourceKind::midiCC, 1, 7), SourceKind::midiCC, "X", "", 1, 7, true },
        { "kind differs", source(SourceKind::midiCC, 1, 7), SourceKind::midiNote, "X", "", 1, 7,
            false },
        { "channel differs", source(SourceKind::midiCC, 1, 7), SourceKind::midiCC, "X", "", 2, 7,
            false },
        { "omni channel", source(SourceKind::midiCC, 0, 7), SourceKind::midiCC, "X", "", 9, 7,
            true },
        { "cc number differs", source(SourceKind::midiCC, 1, 7), SourceKind::midiCC, "X", "", 1, 8,
            false },
        { "cc -1 never matches", source(SourceKind::midiCC, 1, -1), SourceKind::midiCC, "X", "", 1,
            0, false },
        { "any note", source(SourceKind::midiNote, 1, -1), SourceKind::midiNote, "X", "", 1, 99,
            true },
        { "note number", source(SourceKind::midiNote, 1, 60), SourceKind::midiNote, "X", "", 1, 61,
            false },
        { "wheel ignores number", source(SourceKind::midiPitchBend, 3), SourceKind::midiPitchBend,
            "X", "", 3, 55, true },
        { "program number", source(SourceKind::midiProgramChange, 1, 4),
            SourceKind::midiProgramChange, "X", "", 1, 4, true },
        { "nano without alias", nano, SourceKind::midiCC, "nanoKONTROL2 SLIDER/KNOB", "", 1, 7,
            true },
        { "nano with alias", nano, SourceKind::midiCC, "nanoKONTROL2 SLIDER/KNOB", "Desk", 1, 7,
            false },
        { "name contains word", word, SourceKind::midiCC, "Korg nanokontrol studio", "", 4, 7,
            true },
        { "other device", word, SourceKind::midiCC, "Launchpad", "", 4, 7, false },
        { "alias equals", byAlias, SourceKind::midiNote, "MPD218 Port A", "left pads", 2, 36,
            true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.source.matchesMIDI(c.kind, "dev-1", c.deviceName, c.alias, c.channel, c.number),
            c.expected)
            << c.name;
    }
    // The device name is "Other", so the match can come only from the identifier, compared without
    // regard to case.
    const ConnectionSource byID = ConnectionSource::make(SourceKind::midiCC, "DEV-1", 1, 7, "");
    EXPECT_TRUE(byID.matchesMIDI(SourceKind::midiCC, "dev-1", "Other", "", 1, 7));
}

TEST(ConnectionSource, EvaluateAudioSpectrum)
{
    ConnectionSource s = source(SourceKind::audio);
    ConnectionSource::AudioDescriptors d;
    const std::vector<double> empty;
    EXPECT_EQ(s.evaluateAudioSpectrum(empty, d), 0.0);
    s.audioMode = AudioInteractionMode::tonality;
    d.tonality = 0.25;
    // Tonality comes from the descriptors, so it gives a value even without a spectrum: 0.25 less
    // 0.04 is 0.21, divided by 0.41 is about 0.51. At 0.5 the quotient is about 1.12 and is cut to
    // 1.0.
    EXPECT_NEAR(s.evaluateAudioSpectrum(empty, d), 0.21 / 0.41, 1e-12);
    d.tonality = 0.5;
    EXPECT_EQ(s.evaluateAudioSpectrum(empty, d), 1.0);

    // Bins 0…10; the box 0.16…0.84 covers bins 1…9.
    std::vector<double> quiet(11, 0.0);
    // 0.03 lies inside the box but below the 0.04 that is subtracted. The 0.9 in bin 0 lies
    // outside the box and would show in the result if it were read.
    quiet[5] = 0.03;
    quiet[0] = 0.9;
    for (const auto mode : allCases<AudioInteractionMode>()) {
        s.audioMode = mode;
        // d.tonality is still 0.5 here, yet tonality mode must give 0.0, so a quiet spectrum
        // silences it where an empty one did not. bpm is left out because it does not depend on
        // the level in the box.
        if (mode != AudioInteractionMode::bpm) {
            EXPECT_EQ(s.evaluateAudioSpectrum(quiet, d), 0.0) << rawValue(mode).toStdString();
        }
    }
    std::vector<double> loud = quiet;
    loud[9] = 0.3;
    s.audioMode = AudioInteractionMode::amplitude;
    // The strongest bin in the box counts, not the average: bin 9 holds 0.3, which gives 0.26 /
    // 0.41, about 0.63. It is also the last bin of the box, so this checks that the upper edge is
    // included.
    EXPECT_NEAR(s.evaluateAudioSpectrum(loud, d), (0.3 - 0.04) / 0.41, 1e-12);
    s.audioMode = AudioInteractionMode::beat;
    d.beatPulse = 0.7;
    EXPECT_EQ(s.evaluateAudioSpectrum(loud, d), 0.7);
    d.beatPulse = 0.3;
    // A pulse of 0.7 passes through unchanged, but 0.3 gives nothing at this level. Once bin 9
    // rises to 0.5, the level alone gives 1.0 with the same weak pulse.
    EXPECT_EQ(s.evaluateAudioSpectrum(loud, d), 0.0);
    loud[9] = 0.5;
    EXPECT_EQ(s.evaluateAudioSpectrum(loud, d), 1.0);
    s.audioMode = AudioInteractionMode::bpm;
    d.bpmNormalized = 1.7;
    EXPECT_EQ(s.evaluateAudioSpectrum(quiet, d), 1.0);

    // Box edges set directly outside 0…1, even NaN, still read a valid bin.
    s.audioMode = AudioInteractionMode::amplitude;
    // Converting NaN or 1e300 to an integer is undefined in C++, so the edges must be limited
    // before they become bin numbers. A result of 1.0 needs bin 0 (0.9) or bin 9 (0.5), since the
    // other bins hold 0.03 or less.
    s.audioFreqMin = std::numeric_limits<double>::quiet_NaN();
    s.audioFreqMax = 1e300;
    EXPECT_NEAR(s.evaluateAudioSpectrum(loud, d), 1.0, 1e-12);
    s.audioFreqMin = -1e300;
    s.audioFreqMax = -5;
    EXPECT_NEAR(s.evaluateAudioSpectrum(loud, d), 1.0, 1e-12);
}

TEST(ConnectionSource, DisplayTitle)
{
    LanguageScope english(AppLanguage::en);
    ConnectionSource osc = source(SourceKind::osc, 1, 0, "/fader/1");
    // An alias for "*" must not replace the address in the title of an OSC source.
    const QMap<QString, QString> aliases { { "*", "Desk" } };
    EXPECT_EQ(osc.displayTitle(aliases), "/fader/1");
    osc.oscArgumentIndex = 2;
    EXPECT_EQ(osc.displayTitle(aliases), "/fader/1 [2]");
    EXPECT_EQ(source(SourceKind::midiNote, 0, -1).displayTitle({}), "Any Note · Omni");
    EXPECT_EQ(source(SourceKind::midiNote, 0, 60).displayTitle({}), "C4 (60) · Omni");
    EXPECT_EQ(source(SourceKind::midiCC, 1, 7).displayTitle({}), "CC 7 · Ch 1");
    EXPECT_EQ(source(SourceKind::midiProgramChange, 3, -1).displayTitle({}), "Prog 0 · Ch 3");
    EXPECT_EQ(source(SourceKind::midiPitchBend, 2).displayTitle({}), "Pitch Wheel · Ch 2");
    // The control is found although its address is in upper case; an address that is not known, as
    // in the next line, is shown as it stands.
    EXPECT_EQ(source(SourceKind::gamepad, 1, 0, "/GAMEPAD/DPAD/X").displayTitle({}), "D-Pad X");
    EXPECT_EQ(source(SourceKind::mediaPipe, 1, 0, "/nope").displayTitle({}), "/nope");
    ConnectionSource audio = source(SourceKind::audio);
    audio.audioChannel = 0;
    EXPECT_EQ(audio.displayTitle({}), "All Ch · Amplitude (FFT Box)");
    ConnectionSource leap = source(SourceKind::leapMotion);
    // The title keeps any, although the path for the same choice says right. As in the path, a
    // gesture such as grab has no axis.
    leap.leapHand = LeapHandSelection::any;
    leap.leapAxis = LeapAxisSelection::xyz;
    EXPECT_EQ(leap.displayTitle({}), "any · index · XYZ");
    leap.leapJoint = LeapInputJoint::grab;
    EXPECT_EQ(leap.displayTitle({}), "any · grab");
    // Titles are built at each call, so the audio source made under English now reads in French.
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(source(SourceKind::midiNote, 0, -1).displayTitle({}), "Toute note · Omni");
    EXPECT_EQ(audio.displayTitle({}), "Tous canaux · Amplitude (Zone FFT)");
}

TEST(ConnectionSource, DeviceBadge)
{
    LanguageScope english(AppLanguage::en);
    const QList<FakeDevice> devices { { "id-1", "Port A", "" }, { "id-2", "Port B", "Drums" } };
    EXPECT_EQ(source(SourceKind::midiCC).deviceBadge(devices), "All MIDI");
    EXPECT_EQ(ConnectionSource::make(SourceKind::midiCC, "Drums", 1, 0, "").deviceBadge(devices),
        "Drums");
    EXPECT_EQ(ConnectionSource::make(SourceKind::midiCC, "id-1", 1, 0, "").deviceBadge(devices),
        "Port A");
    // The text comes back as written and not as "Port A", whereas an identifier is replaced by the
    // title of its device.
    EXPECT_EQ(ConnectionSource::make(SourceKind::midiCC, "port a", 1, 0, "").deviceBadge(devices),
        "port a");
    EXPECT_EQ(source(SourceKind::audio).deviceBadge(devices), "Audio FFT");
    EXPECT_EQ(source(SourceKind::gamepad).deviceBadge(devices), "Gamepad");
    EXPECT_EQ(source(SourceKind::osc).deviceBadge(devices), "OSC");
}

TEST(ConnectionSource, FromOSCulatorActionName)
{
    struct Case {
        const char *name;
        int defaultChannel;
        SourceKind kind;
        int channel;
        int number;
        QString address;
        QString device;
    };
    // Numbers are limited, so cc999/40 becomes controller 127 on channel 16, while the address
    // keeps the original text. A bare name such as fader/2 gains a leading slash, and blanks
    // around a name are removed. Leap, gamepad, MediaPipe and audio names ignore the default
    // channel 4 and use 1, but a plain OSC name keeps its 7.
    const Case cases[] = {
        { "/midi/cc7/2", 1, SourceKind::midiCC, 2, 7, "/midi/cc7/2", "*" },
        { "/midi/cc/7/2", 1, SourceKind::midiCC, 2, 7, "/midi/cc/7/2", "*" },
        { "/midi/cc7", 9, SourceKind::midiCC, 9, 7, "/midi/cc7", "*" },
        { "/midi/cc999/40", 1, SourceKind::midiCC, 16, 127, "/midi/cc999/40", "*" },
        { "/midi/wheel/3", 1, SourceKind::midiPitchBend, 3, 0, "/midi/wheel/3", "*" },
        { "/midi/wheel", 5, SourceKind::midiPitchBend, 5, 0, "/midi/wheel", "*" },
        { "/midi/note/4", 1, SourceKind::midiNote, 4, -1, "/midi/note/4", "*" },
        { "C4", 5, SourceKind::midiNote, 5, 60, "C4", "*" },
        { "  F#3 \n", 2, SourceKind::midiNote, 2, 54, "F#3", "*" },
        { "fader/2", 7, SourceKind::osc, 7, 0, "/fader/2", "*" },
        { "/midi/pgm/3", 1, SourceKind::osc, 1, 0, "/midi/pgm/3", "*" },
        { "/leap/left/pinch", 4, SourceKind::leapMotion, 1, 0, "/leap/left/pinch", "Leap Motion" },
        { "/gamepad/buttonSouth", 4, SourceKind::gamepad, 1, 0, "/gamepad/buttonSouth", "*" },
        { "/mediapipe/face/headYaw", 4, SourceKind::mediaPipe, 1, 0, "/mediapipe/face/headYaw",
            "MediaPipe" },
        { "/audio/mid", 4, SourceKind::audio, 1, 0, "/audio/mid", "Audio In" },
    };
    for (const auto &c : cases) {
        const ConnectionSource s
            = ConnectionSource::fromOSCulatorActionName(c.name, c.defaultChannel);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.midiChannel, c.channel) << c.name;
        EXPECT_EQ(s.midiNumber, c.number) << c.name;
        EXPECT_EQ(s.oscAddress, c.address) << c.name;
        EXPECT_EQ(s.deviceID, c.device) << c.name;
    }
    // The hand and joint stay at their defaults; the left and pinch of the name survive in
    // oscAddress alone.
    const ConnectionSource leap = ConnectionSource::fromOSCulatorActionName("/leap/left/pinch", 1);
    EXPECT_EQ(leap.leapHand, LeapHandSelection::right);
    EXPECT_EQ(leap.leapJoint, LeapInputJoint::index);
    EXPECT_EQ(leap.leapAxis, LeapAxisSelection::x);
}

TEST(MIDINoteNaming, NamesAndPitches)
{
    // An octave has twelve steps and pitch 0 is C-1, so 60 / 12 - 1 gives octave 4. Pitches
    // outside 0 to 127 are limited to the nearest end, so -5 reads as C-1.
    const std::pair<int, QString> names[] = {
        { 0, "C-1" },
        { 60, "C4" },
        { 61, "C#4" },
        { 127, "G9" },
        { -5, "C-1" },
        { 200, "G9" },
    };
    for (const auto &[pitch, name] : names)
        EXPECT_EQ(MIDINoteNaming::name(pitch), name) << pitch;
    // The pitch is (octave + 1) * 12 plus the step: F#3 is 48 + 6 = 54. Cb4 drops below its octave
    // to 59, and G#9 would be 128, so it gives nothing. The note letter may be in either case, but
    // a flat has to be a small b or the ♭ sign, which is why CB4 fails.
    const std::pair<QString, std::optional<int>> pitches[] = {
        { "C4", 60 },
        { "c4", 60 },
        { "F#3", 54 },
        { "B♭2", 46 },
        { "Cb4", 59 },
        { "E#4", 65 },
        { "C-1", 0 },
        { "G9", 127 },
        { " D♯5\n", 75 },
        { "G#9", {} },
        { "C#", {} },
        { "H4", {} },
        { "C", {} },
        { "C10x", {} },
        { "", {} },
        { "C+4", 60 },
        { "CB4", {} },
        { "C99999", {} },
        { "C4.5", {} },
    };
    for (const auto &[text, pitch] : pitches)
        EXPECT_EQ(MIDINoteNaming::pitch(text), pitch) << text.toStdString();
}
