// What the sections read off a frame and write into a route, without a widget: the thresholds of
// their lamps and badges, their number texts, the tuning clamps, and the route edits.
#include "TestRecords.h"
#include "shell/edits/ModuleRouteEdits.h"
#include "views/inputs/ModuleReadouts.h"
#include "views/inputs/ModuleTuning.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// Every ordered comparison with this value is false, so code that limits or rounds needs a defined
// answer for it.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Sets the fields directly, without the edits under test, so the source address is not rebuilt
// here. The destination is changed as a copy and takes effect only once it is set back.
ConnectionRoute leapRoute(LeapAxisSelection axis, OutputValueType type)
{
    ConnectionRoute route;
    route.source.kind = SourceKind::leapMotion;
    route.source.leapAxis = axis;
    ConnectionDestination destination = route.primaryDestination();
    destination.outputType = type;
    route.setPrimaryDestination(destination);
    return route;
}

} // namespace

TEST(ModuleReadouts, LampsAndChipsLightAtTheirThresholds)
{
    using namespace ModuleReadouts;
    AudioSpectrumLevels frame;
    // The limit itself counts as lit: 0.4 turns the beat lamp on, while 0.399 leaves the eighth
    // lamp off.
    frame.beatPulse = 0.4;
    frame.subdivisionPulse = 0.399;
    EXPECT_TRUE(isBeatLampOn(frame));
    EXPECT_FALSE(isEighthLampOn(frame));
    // The phrase: 0.3 lights the rhythm box's chip but not the sequencer's cell.
    const struct {
        double pulse;
        bool cell;
        bool chip;
    } phrases[] = { { 0.25, false, false }, { 0.3, false, true }, { 0.35, true, true } };
    // One frame is reused, with only the phrase pulse changing, so any difference between cell and
    // chip comes from their own limits.
    for (const auto &phrase : phrases) {
        frame.phrasePulse = phrase.pulse;
        EXPECT_EQ(isPhraseLampOn(frame), phrase.cell) << phrase.pulse;
        EXPECT_EQ(isPhraseChipLit(frame), phrase.chip) << phrase.pulse;
    }
    // The groove locks at exactly 0.35, and 0.349 is already too low.
    frame.rhythmConfidence = 0.35;
    EXPECT_TRUE(isGrooveLocked(frame));
    frame.rhythmConfidence = 0.349;
    EXPECT_FALSE(isGrooveLocked(frame));
    // The gate is open at a level equal to the threshold, even with the flag down.
    frame.isBeatGateOpen = false;
    frame.level = 0.02;
    EXPECT_TRUE(isSignalPresent(frame, 0.02));
    EXPECT_FALSE(isSignalPresent(frame, 0.021));
    // With the flag up, a level of 0.02 passes even against a threshold of 0.5: either the flag or
    // the level is enough.
    frame.isBeatGateOpen = true;
    EXPECT_TRUE(isSignalPresent(frame, 0.5));
    // Only beats 1 to 4 light a cell.
    for (const int count : { 0, 5, -1 }) {
        for (int cell = 1; cell <= 4; ++cell)
            EXPECT_FALSE(isCurrentBeat(count, cell)) << count;
    }
    EXPECT_TRUE(isCurrentBeat(3, 3));
}

TEST(ModuleReadouts, NumbersRoundHalfAwayAndShowADashWhenNotNumbers)
{
    using namespace ModuleReadouts;
    // 0.125 is exact in binary, so 12.5 is a true tie: it goes to 13, and -12.5 to -13, where
    // rounding to even would give 12. The dash also stands for 1e300, which is finite but far too
    // large to show as a percentage.
    const struct {
        double value;
        const char *text;
    } percents[] = { { 0.005, "1" }, { 0.125, "13" }, { 0.5, "50" }, { 0.004, "0" },
        { -0.125, "-13" }, { notANumber, "—" }, { std::numeric_limits<double>::infinity(), "—" },
        { 1e300, "—" } };
    for (const auto &c : percents)
        EXPECT_EQ(percent(c.value), QString::fromUtf8(c.text)) << c.value;
    // The tempo is rounded to a whole number, and a tempo that is no number leaves the beat part
    // of the caption intact.
    EXPECT_EQ(beatCaption(3, 127.6), "BEAT 3/4 · 128 BPM");
    EXPECT_EQ(beatCaption(1, 119.5), "BEAT 1/4 · 120 BPM");
    EXPECT_EQ(beatCaption(1, notANumber), "BEAT 1/4 · — BPM");
    EXPECT_EQ(tempoText(notANumber), "— BPM");
    // Amplitude is shown as a percentage, while the beat and peak modes turn the value into a
    // state: 0.7 reads as on and 0.49 as off.
    EXPECT_EQ(outputCaption(AudioInteractionMode::amplitude, 0.42), "42 %");
    EXPECT_EQ(outputCaption(AudioInteractionMode::amplitude, 0.004), "0 %");
    EXPECT_EQ(outputCaption(AudioInteractionMode::beat, 0.7), "BEAT / ON (1)");
    EXPECT_EQ(outputCaption(AudioInteractionMode::peak, 0.49), "OFF (0)");
    AudioSpectrumLevels frame;
    // The two fields get different values so that the text tells which one was read: 88 comes from
    // the rhythm confidence, 42 from the neural percussion.
    frame.rhythmConfidence = 0.88;
    frame.neuralPercussion = 0.42;
    EXPECT_EQ(
        algorithmBadgeText(BeatDetectionAlgorithm::rudazOdadudevMultiRes, frame), "Multi-Res 88%");
    EXPECT_EQ(algorithmBadgeText(BeatDetectionAlgorithm::neuralEnginePLL, frame), "CPU 42%");
    EXPECT_EQ(algorithmBadgeText(BeatDetectionAlgorithm::spectralFlux, frame), "CPU 42%");
}

TEST(ModuleTuning, ValuesAreLimitedToTheirRanges)
{
    // Values outside a range land on its nearer end, as 5.3 does on 4.0 for the gain. Not a number
    // has no nearer end and lands on the lower one, 0.2, so it never gets through to the tuning.
    const struct {
        const char *name;
        TuningRange range;
        double value;
        double limited;
    } cases[] = {
        { "gain above", ModuleTuning::gain, 5.3, 4.0 },
        { "gain below", ModuleTuning::gain, 0.1, 0.2 },
        { "gain within", ModuleTuning::gain, 1.5, 1.5 },
        { "smoothing below", ModuleTuning::smoothing, -0.1, 0.0 },
        { "smoothing above", ModuleTuning::smoothing, 0.95, 0.92 },
        { "sensitivity at 0", ModuleTuning::beatSensitivity, 0.0, 0.1 },
        { "silence threshold", ModuleTuning::silenceThreshold, 0.9, 0.5 },
        { "not a number", ModuleTuning::gain, notANumber, 0.2 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.range.clamp(c.value), c.limited) << c.name;
}

TEST(ModuleRouteEdits, TheOutputTypeFollowsTheAxis)
{
    using Axis = LeapAxisSelection;
    using Type = OutputValueType;
    // Several axes force the vector type of their size, whatever was set before. A single axis
    // turns a vector into a float but keeps a type that already carries one value, so an integer,
    // bool or trigger survives.
    const struct {
        Axis axis;
        Type before;
        Type after;
    } cases[] = {
        { Axis::xyz, Type::float_, Type::vec3f },
        { Axis::xyz, Type::trigger, Type::vec3f },
        { Axis::xy, Type::vec3f, Type::vec2f },
        { Axis::x, Type::vec3f, Type::float_ },
        { Axis::y, Type::vec2f, Type::float_ },
        { Axis::z, Type::int_, Type::int_ },
        { Axis::x, Type::bool_, Type::bool_ },
        { Axis::x, Type::trigger, Type::trigger },
    };
    for (const auto &c : cases) {
        // Each case starts on axis x, so those that also end on x change no axis; a vector type
        // must still become a float there.
        ConnectionRoute route = leapRoute(Axis::x, c.before);
        ModuleRouteEdits::setLeapAxis(route, c.axis);
        EXPECT_EQ(route.primaryDestination().outputType, c.after)
            << rawValue(c.axis).toStdString() << " from " << rawValue(c.before).toStdString();
    }
    // The source's address names the new hand, joint and axis.
    ConnectionRoute route = leapRoute(Axis::xy, Type::vec2f);
    // Set directly, which leaves the address as it was; the hand edit that follows must pick up
    // the joint and the axis along with the hand.
    route.source.leapJoint = LeapInputJoint::palm;
    ModuleRouteEdits::setLeapHand(route, LeapHandSelection::left);
    EXPECT_EQ(route.source.oscAddress, "/leap/left/palm/xy");
    ModuleRouteEdits::setLeapJoint(route, LeapInputJoint::pinch);
    // The pinch address ends at the joint, although the route is still set to two axes.
    EXPECT_EQ(route.source.oscAddress, "/leap/left/pinch");

    ConnectionRoute beat;
    beat.source.kind = SourceKind::beatDetector;
    ModuleRouteEdits::setBeatSubdivision(beat, BeatTriggerSubdivision::bpmContinuous);
    EXPECT_EQ(beat.source.oscAddress, "/audio/beat/bpm_continuous");
    ConnectionRoute audio;
    audio.source.kind = SourceKind::audio;
    ModuleRouteEdits::setAudioMode(audio, AudioInteractionMode::neuralVoice);
    EXPECT_EQ(audio.source.oscAddress, "/audio/neural/voice");
}

TEST(ModuleRouteEdits, AQuickBindSendsTheJointToATripleFloatParameter)
{
    OSCQueryServer studio;
    studio.name = "Studio";
    // The three-float type is written in three ways: plain, in brackets and with a leading comma.
    // All of them must be found, while the single float is left out.
    studio.parameters = { parameter("/stage/position", "fff", -1, 1),
        parameter("/stage/level", "f", 0, 1), parameter("/stage/zero", "[fff]", 0, 0) };
    OSCQueryServer lights;
    lights.name = "Lights";
    lights.parameters = { parameter("/beam/xyz", ",fff", std::nullopt, 10) };
    const QList<OSCQueryParser::SearchPair> pairs
        = ModuleRouteEdits::tripleFloatParameters({ studio, lights });
    // Stops the test on a wrong count, since the lines below index into the list. The pairs keep
    // the order of the servers and of the parameters within each.
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs.at(0).server, "Studio");
    EXPECT_EQ(pairs.at(0).parameter.path, "/stage/position");
    EXPECT_EQ(pairs.at(1).parameter.path, "/stage/zero");
    EXPECT_EQ(pairs.at(2).server, "Lights");

    // The first target named like the server, ignoring case, takes the route.
    const OSCTarget other = target("Other");
    // Two targets match the server name when case is ignored, and one that does not match comes
    // before them, so neither taking the first in the list nor the last match would pass.
    const OSCTarget studioTarget = target("STUDIO");
    const OSCTarget secondStudio = target("studio");
    ConnectionRoute route = leapRoute(LeapAxisSelection::x, OutputValueType::float_);
    ConnectionDestination destination = route.primaryDestination();
    // The input minimum and the curve are given marked values to show that binding leaves them
    // alone while it replaces the address, type and output range.
    destination.inMin = 0.2;
    destination.curve = ScalingCurve::exponential;
    route.setPrimaryDestination(destination);
    // Makes sure the later positive check is the result of the binding and not of how the route
    // began.
    ASSERT_FALSE(ModuleRouteEdits::isBoundToTripleFloat(route, pairs.at(0).parameter));
    ModuleRouteEdits::bindTripleFloat(route, pairs.at(0), { other, studioTarget, secondStudio });
    const ConnectionDestination bound = route.primaryDestination();
    EXPECT_EQ(route.source.leapAxis, LeapAxisSelection::xyz);
    EXPECT_EQ(route.source.oscAddress, "/leap/right/index/xyz");
    EXPECT_EQ(bound.targetID, studioTarget.id);
    EXPECT_EQ(bound.address, "/stage/position");
    // The memo is the last part of the parameter's path.
    EXPECT_EQ(bound.memo, "position");
    EXPECT_EQ(bound.outputType, OutputValueType::vec3f);
    // The parameter's own range of -1 to 1 becomes the output range.
    EXPECT_EQ(std::make_pair(bound.outMin, bound.outMax), std::make_pair(-1.0, 1.0));
    EXPECT_EQ(bound.inMin, 0.2);
    EXPECT_EQ(bound.curve, ScalingCurve::exponential);
    EXPECT_TRUE(ModuleRouteEdits::isBoundToTripleFloat(route, pairs.at(0).parameter));
    // The same address read on two axes is not that binding.
    route.source.leapAxis = LeapAxisSelection::xy;
    EXPECT_FALSE(ModuleRouteEdits::isBoundToTripleFloat(route, pairs.at(0).parameter));

    // A 0…0 parameter and one without a minimum bind over 0…1; no target of that name leaves
    // the target as it was.
    ModuleRouteEdits::bindTripleFloat(route, pairs.at(1), { other });
    EXPECT_EQ(std::make_pair(route.primaryDestination().outMin, route.primaryDestination().outMax),
        std::make_pair(0.0, 1.0));
    // The parameter belongs to Studio but only the other target is offered, so the earlier target
    // stays.
    EXPECT_EQ(route.primaryDestination().targetID, studioTarget.id);
    ModuleRouteEdits::bindTripleFloat(route, pairs.at(2), {});
    // This parameter has a maximum of 10 but no minimum; the maximum is not kept on its own, and
    // the output ends at 1.
    EXPECT_EQ(route.primaryDestination().outMax, 1.0);
}
