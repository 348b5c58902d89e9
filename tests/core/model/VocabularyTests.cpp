/*
 * Checks the enumerations that routes and settings are built from: their raw texts, JSON form,
 * labels and small derived properties. A generic helper walks the cases of a type through the
 * functions shared by these enumerations, and the tests after it cover rejected input, rounding to
 * an offered rate, and texts in both languages. Raw texts are independent of the language, while
 * labels are looked up again at each read, so tests that depend on label language select it
 * through a LanguageScope.
 */
#include "LanguageScope.h"
#include "model/AudioInteractionMode.h"
#include "model/BeatDetectionAlgorithm.h"
#include "model/BeatTriggerSubdivision.h"
#include "model/ConnectionExchange.h"
#include "model/DefaultPorts.h"
#include "model/LeapAxisSelection.h"
#include "model/LeapHandSelection.h"
#include "model/LeapInputJoint.h"
#include "model/OutputValueType.h"
#include "model/RouteActionKind.h"
#include "model/ScalingCurve.h"
#include "model/SendFrequencyHz.h"
#include "model/SensorCatalog.h"
#include "model/SourceKind.h"

#include <QJsonValue>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Every case in order, through its raw value, and back: the persisted form must not drift.
template <typename E> void expectRawValues(const QStringList &expected)
{
    // Collecting the texts and comparing the whole list catches an added, removed or reordered
    // case, which the round trips inside the loop would not notice.
    QStringList raws;
    for (const E value : allCases<E>()) {
        raws.append(rawValue(value));
        EXPECT_EQ(fromRawValue<E>(rawValue(value)), value);
        EXPECT_EQ(vocabularyFromJson<E>(vocabularyToJson(value)), value);
    }
    EXPECT_EQ(raws, expected);
}
} // namespace

TEST(Vocabulary, RawValuesInDeclarationOrder)
{
    expectRawValues<SourceKind>({ "midi_cc", "midi_note", "midi_wheel", "midi_pc", "audio",
        "beat_detector", "leap_motion", "gamepad", "mediapipe", "osc" });
    // As raw values the rates are text, but their JSON form is a number, as
    // JsonDecodingNeedsTheRawValueItsType shows.
    expectRawValues<SendFrequencyHz>({ "1", "10", "20", "30", "60", "120", "240" });
    expectRawValues<BeatDetectionAlgorithm>(
        { "rudazodadudev_multires", "neural_pll", "spectral_flux" });
    expectRawValues<AudioInteractionMode>({ "amplitude", "peak", "beat", "bpm", "spectral_centroid",
        "spectral_flux", "harmonic_change", "tonality", "dynamic_swell", "melodic_pitch",
        "sub_bass", "neural_percussion", "neural_voice", "neural_music", "neural_applause" });
    expectRawValues<BeatTriggerSubdivision>({ "every_beat", "downbeat", "half_bar", "eighth_note",
        "phrase_start", "rhythm_density", "rhythm_confidence", "bpm_continuous" });
    expectRawValues<LeapHandSelection>({ "right", "left", "any" });
    expectRawValues<LeapInputJoint>({ "index", "palm", "wrist", "thumb", "middle", "ring", "pinky",
        "pinch", "grab", "orientation" });
    expectRawValues<LeapAxisSelection>({ "X", "Y", "Z", "XYZ", "XY" });
    expectRawValues<RouteActionKind>(
        { "osc_message", "osc_forward", "recall_snapshot", "switch_config", "toggle_group" });
    // "b" is the boolean type and "bang" the trigger; both begin alike, so the match has to be on
    // the whole text.
    expectRawValues<OutputValueType>({ "f", "fff", "ff", "i", "b", "bang" });
    expectRawValues<ScalingCurve>({ "linear", "exponential", "logarithmic", "s_curve", "step" });
    expectRawValues<ConnectionExchange::Direction>({ "MIDI IN", "OSC IN", "OSC OUT", "PRESET" });
}

TEST(Vocabulary, NearMissesAreRejected)
{
    // Matching is exact: no folding of case, no trimming of blanks, no swapping of "-" and "_".
    // The empty text matches nothing.
    for (const char *raw : { "Midi_cc", " midi_cc", "midi_cc ", "midi-cc", "MIDI_CC", "" })
        EXPECT_FALSE(fromRawValue<SourceKind>(raw)) << raw;
    EXPECT_FALSE(fromRawValue<LeapAxisSelection>("x"));
    EXPECT_FALSE(fromRawValue<ScalingCurve>("S_curve"));
    EXPECT_FALSE(fromRawValue<ConnectionExchange::Direction>("osc out"));
    EXPECT_EQ(fromRawValue<OutputValueType>("bang"), OutputValueType::trigger);
    EXPECT_EQ(fromRawValue<OutputValueType>("b"), OutputValueType::bool_);
}

TEST(Vocabulary, JsonDecodingNeedsTheRawValueItsType)
{
    // Decoding does not round to an offered rate: 50 is refused here although
    // SendFrequencies::nearest(50) gives 60.
    EXPECT_FALSE(vocabularyFromJson<SendFrequencyHz>(QJsonValue(50)));
    EXPECT_FALSE(vocabularyFromJson<SendFrequencyHz>(QJsonValue(60.5)));
    // The text "60" is the raw value of this case, yet it is refused because the JSON form must be
    // a number.
    EXPECT_FALSE(vocabularyFromJson<SendFrequencyHz>(QJsonValue("60")));
    // Far beyond any integer type, so it must be refused before a conversion to an integer, which
    // would be undefined for it.
    EXPECT_FALSE(vocabularyFromJson<SendFrequencyHz>(QJsonValue(1e300)));
    EXPECT_EQ(vocabularyFromJson<SendFrequencyHz>(QJsonValue(60.0)), SendFrequencyHz::hz60);
    EXPECT_EQ(vocabularyToJson(SendFrequencyHz::hz120), QJsonValue(120));
    EXPECT_FALSE(vocabularyFromJson<SourceKind>(QJsonValue(1)));
    EXPECT_EQ(vocabularyToJson(SourceKind::midiPitchBend), QJsonValue("midi_wheel"));
}

TEST(Vocabulary, NearestSendFrequency)
{
    // A tie goes to the lower rate: 15 lies 5 from both 10 and 20 and gives 10, and likewise 45
    // gives 30, 90 gives 60 and 180 gives 120. Next to a tie the closer rate wins: 6 is 5 away
    // from 1 but 4 from 10. The extreme values guard against overflow, because the distance from
    // the smallest qint64 to a rate does not fit in a qint64.
    const std::pair<qint64, SendFrequencyHz> cases[] = {
        { 0, SendFrequencyHz::hz1 },
        { -7, SendFrequencyHz::hz1 },
        { std::numeric_limits<qint64>::min(), SendFrequencyHz::hz1 },
        { 5, SendFrequencyHz::hz1 },
        { 6, SendFrequencyHz::hz10 },
        { 15, SendFrequencyHz::hz10 },
        { 16, SendFrequencyHz::hz20 },
        { 45, SendFrequencyHz::hz30 },
        { 50, SendFrequencyHz::hz60 },
        { 90, SendFrequencyHz::hz60 },
        { 180, SendFrequencyHz::hz120 },
        { 1000, SendFrequencyHz::hz240 },
        { std::numeric_limits<qint64>::max(), SendFrequencyHz::hz240 },
    };
    for (const auto &[hz, expected] : cases)
        EXPECT_EQ(SendFrequencies::nearest(hz), expected) << hz;
    EXPECT_DOUBLE_EQ(intervalSeconds(SendFrequencyHz::hz60), 1.0 / 60.0);
    EXPECT_EQ(label(SendFrequencyHz::hz240), "240 Hz");
}

TEST(Vocabulary, LabelsFollowTheLanguageAtEachRead)
{
    {
        LanguageScope french(AppLanguage::fr);
        EXPECT_EQ(label(SourceKind::midiNote), "Note MIDI (Clavier / Pad)");
        EXPECT_EQ(subtitle(AudioInteractionMode::tonality),
            "distingue une note/accord pur (1) d'un souffle, frottement ou bruit blanc (0)");
        // The language changes within one scope, so a label cached at its first read would still
        // come out in French below.
        Localization::setCurrent(AppLanguage::en);
        EXPECT_EQ(label(SourceKind::midiNote), "MIDI Note (Key / Pad)");
        EXPECT_EQ(label(RouteActionKind::switchConfiguration), "Switch Configuration");
        EXPECT_EQ(subtitle(BeatDetectionAlgorithm::spectralFlux),
            "Zero-latency low/mid transient onset detection");
    }
    // The scope has ended and no language is chosen here, so these two texts are expected to be
    // the same in either language.
    EXPECT_EQ(shortBadge(SourceKind::mediaPipe), "MPIPE");
    EXPECT_EQ(label(LeapAxisSelection::xyz), "XYZ (Triple Float · 3×f)");
}

TEST(Vocabulary, CaseProperties)
{
    for (const SourceKind kind : allCases<SourceKind>()) {
        // The expected answer is taken from the raw text, so a new MIDI kind is covered as long as
        // its text starts with "midi_".
        const bool midi = rawValue(kind).startsWith("midi_");
        EXPECT_EQ(isMIDI(kind), midi) << rawValue(kind).toStdString();
        // The kinds fall into three groups without overlap: MIDI, OSC, and the sensors with the
        // gamepad.
        EXPECT_EQ(isSensorOrGamepad(kind), !midi && kind != SourceKind::osc);
    }
    // Pitch bend arrives already scaled to 0 to 1, unlike program change, which keeps its 0 to 127
    // numbers.
    EXPECT_EQ(defaultInputRange(SourceKind::midiPitchBend), std::make_pair(0.0, 1.0));
    EXPECT_EQ(defaultInputRange(SourceKind::midiProgramChange), std::make_pair(0.0, 127.0));
    EXPECT_TRUE(isVector3D(LeapInputJoint::orientation));
    // Pinch and grab are single strengths rather than points in space, so they have no three
    // components.
    EXPECT_FALSE(isVector3D(LeapInputJoint::pinch));
    EXPECT_FALSE(isVector3D(LeapInputJoint::grab));
    // A trigger still counts as one component, not zero.
    EXPECT_EQ(componentCount(OutputValueType::trigger), 1);
    EXPECT_EQ(componentCount(OutputValueType::bool_), 1);
    EXPECT_EQ(componentCount(OutputValueType::vec3f), 3);
    EXPECT_EQ(componentCount(LeapAxisSelection::xy), 2);
    // Gathers the modes that answer yes and compares the full list, so a mode that wrongly gains
    // the property fails as well.
    QStringList boxed;
    for (const auto mode : allCases<AudioInteractionMode>()) {
        if (usesFrequencyBox(mode))
            boxed.append(rawValue(mode));
    }
    EXPECT_EQ(boxed, QStringList({ "amplitude", "peak", "beat" }));
}

TEST(Vocabulary, DefaultPorts)
{
    // Spelled out as numbers, so that changing a default, which other programs may be set up to
    // reach, has to be done here too.
    EXPECT_EQ(kWirloomDefaultRoutingOSCPort, 8020);
    EXPECT_EQ(kWirloomDefaultOSCInPort, 9170);
    EXPECT_EQ(kWirloomDefaultOSCOutPort, 9171);
    EXPECT_EQ(kWirloomDefaultHTTPPort, 17970);
}

// The sound classifier is the project's own spectral one: no label may promise a platform's.
TEST(Vocabulary, ClassifierTextsNameNoPlatform)
{
    const QStringList platformWords = { "Neural Engine", "ANE", "Apple", "vDSP", "SoundAnalysis" };
    const auto expectNoPlatform = [&](const QStringList &texts) {
        for (const QString &text : texts) {
            // The search is case-sensitive and looks inside words, so the short "ANE" does not
            // trip over ordinary lower-case text.
            for (const QString &word : platformWords)
                EXPECT_FALSE(text.contains(word)) << text.toStdString();
        }
    };
    for (const AppLanguage language : { AppLanguage::fr, AppLanguage::en }) {
        // A new scope for each pass, so the texts are gathered separately in French and in
        // English.
        LanguageScope scope(language);
        QStringList texts;
        for (const auto mode : allCases<AudioInteractionMode>())
            texts << label(mode) << subtitle(mode);
        for (const auto algorithm : allCases<BeatDetectionAlgorithm>())
            texts << label(algorithm) << subtitle(algorithm);
        expectNoPlatform(texts);
    }
    // The catalog is built once, in the language of its first use.
    for (const SensorChannelDescriptor &channel : SensorCatalog::audioChannels())
        expectNoPlatform({ channel.title, channel.subtitle });
    LanguageScope english(AppLanguage::en);
    // The name of the case speaks of a neural engine, but the label must describe what runs: a
    // spectral classifier on the CPU. Renaming the case is not needed to keep the label right.
    EXPECT_EQ(label(BeatDetectionAlgorithm::neuralEnginePLL),
        "Spectral Classifier (CPU) + PLL Oscillator");
    EXPECT_EQ(label(BeatDetectionAlgorithm::spectralFlux), "Fast Spectral Flux (FFT DSP)");
    EXPECT_EQ(label(AudioInteractionMode::neuralVoice), "Classifier · Voice & Singing");
    Localization::setCurrent(AppLanguage::fr);
    EXPECT_EQ(label(BeatDetectionAlgorithm::neuralEnginePLL),
        "Classifieur spectral (CPU) + Oscillateur PLL");
    EXPECT_EQ(subtitle(AudioInteractionMode::neuralMusic),
        "confiance Instruments & Harmonie par le classifieur spectral intégré (0…1)");
}
