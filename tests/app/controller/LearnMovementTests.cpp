// Learn mode takes the input the operator moves: with the audio and beat modules on, a silent
// input's analysis, a repeating or jittering channel and a beat without sound never take the
// capture; the last input that moved keeps it, and its value follows it.
#include "ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One input reaching the controller while learning.
struct Input {
    // Selects the controller call that feed() makes; the fields below are read only by the kinds
    // that need them.
    enum class Kind { osc, midi, sensor, audioFrame, learnOn } kind;
    SourceKind sensorKind = SourceKind::osc;
    const char *path = "";
    double value = 0;
    bool withoutValue = false;
    int number = 0;
};

Input osc(const char *address, double value)
{
    return { Input::Kind::osc, SourceKind::osc, address, value };
}
// The value given here is never sent: the last field makes feed() build a message with no
// arguments.
Input bareOSC(const char *address)
{
    return { Input::Kind::osc, SourceKind::osc, address, 0, true };
}
Input sensor(SourceKind kind, const char *path, double value)
{
    return { Input::Kind::sensor, kind, path, value };
}
Input cc(int number, double value)
{
    return { Input::Kind::midi, SourceKind::midiCC, "", value, false, number };
}
// An analysis frame at this audio level (the silence floor is 0.06 by default).
Input frame(double level)
{
    return { Input::Kind::audioFrame, SourceKind::audio, "", level };
}
Input learnOn()
{
    return { Input::Kind::learnOn };
}

// Replays a list of inputs on a controller and reads back what was captured. The tests may replace
// the controller, which is why it is held by pointer.
class LearnMovement : public EnglishInterface, public testing::Test {
protected:
    void feed(const Input &input)
    {
        switch (input.kind) {
        case Input::Kind::osc:
            // The value travels as a float, so 0.4 comes back slightly off as a double; this is
            // why learned values are compared within 1e-6. The final false marks the routing port,
            // the one learning listens to.
            controller->handleIncomingOSCMessage(input.withoutValue
                    ? oscMessage(input.path)
                    : oscMessage(input.path, { OSCCodec::Value(float(input.value)) }),
                false);
            break;
        case Input::Kind::midi:
            controller->handleMIDIEvent(
                midiEvent(SourceKind::midiCC, 1, input.number, input.value));
            break;
        case Input::Kind::sensor: {
            // An event carries its device's name as well as its path, so a plausible one is chosen
            // from the kind; anything but gamepad and beat detector counts as audio.
            const QString device = input.sensorKind == SourceKind::gamepad ? QStringLiteral("Xbox")
                : input.sensorKind == SourceKind::beatDetector ? QStringLiteral("Beat Detector")
                                                               : QStringLiteral("Spectre Audio");
            controller->handleSensorEvent(
                { input.sensorKind, device, device, QString::fromLatin1(input.path), input.value });
            break;
        }
        case Input::Kind::audioFrame: {
            // Only the overall level is set. It tells the controller whether there is sound, which
            // decides whether audio and beat values may capture.
            AudioSpectrumLevels levels;
            levels.level = input.value;
            controller->handleAudioSpectrumUpdate(levels);
            break;
        }
        case Input::Kind::learnOn:
            controller->setLearning(true);
            break;
        }
    }
    // Without a capture this is a null string, which Qt treats as equal to the empty text the
    // table expects.
    QString capturedAddress() const
    {
        const auto source = controller->lastLearnedSource();
        return source ? source->oscAddress : QString();
    }

    // Audio and beat modules on, as by default.
    std::unique_ptr<ConnectionController> controller
        = std::make_unique<ConnectionController>(false, false);
};

} // namespace

TEST_F(LearnMovement, OnlyAnInputThatMovesTakesTheCapture)
{
    // An OSC value is measured from where it began, not from the one before. In the small-steps
    // case no step exceeds 0.015, but 0.43 lies 0.03 from the initial 0.40 and captures; in the
    // noise case no value strays more than 0.01. A gamepad input differs: heard first at 0.5, it
    // captures at once, as if it had moved from rest.
    const struct {
        const char *name;
        // Order matters, above all where learnOn() stands: values before it give a stick its
        // resting position, and a frame before it sets whether there is sound. The same beat pulse
        // captures after frame(0.3) and is ignored after frame(0). Once a pulse has captured, its
        // falling values update it but can't win the capture back from another input.
        QList<Input> inputs;
        const char *captured; // "" for none
        // Left empty, the value isn't checked at all, so the case of the message without a value
        // tests only the address.
        std::optional<double> value;
    } cases[] = {
        { "an OSC value repeated", { learnOn(), osc("/fader", 0.4), osc("/fader", 0.4) }, "", {} },
        { "an OSC value within noise",
            { learnOn(), osc("/fader", 0.40), osc("/fader", 0.41), osc("/fader", 0.395),
                osc("/fader", 0.405) },
            "", {} },
        { "an OSC fader moved, then resting",
            { learnOn(), osc("/fader", 0.2), osc("/fader", 0.3), osc("/fader", 0.4),
                osc("/fader", 0.4) },
            "/fader", 0.4 },
        { "small steps add up from where the session began",
            { learnOn(), osc("/fader", 0.40), osc("/fader", 0.41), osc("/fader", 0.415),
                osc("/fader", 0.43) },
            "/fader", 0.43 },
        { "an OSC message without a value is a trigger", { learnOn(), bareOSC("/go") }, "/go", {} },
        { "a stick resting where it was before learning",
            { sensor(SourceKind::gamepad, "/gamepad/leftStick/x", 0.0), learnOn(),
                sensor(SourceKind::gamepad, "/gamepad/leftStick/x", 0.015),
                sensor(SourceKind::gamepad, "/gamepad/leftStick/x", -0.015) },
            "", {} },
        { "a stick pushed", // ±1: 2 % of the range is 0.04
            { sensor(SourceKind::gamepad, "/gamepad/leftStick/x", 0.0), learnOn(),
                sensor(SourceKind::gamepad, "/gamepad/leftStick/x", 0.05),
                sensor(SourceKind::gamepad, "/gamepad/leftStick/x", 0.06) },
            "/gamepad/leftStick/x", 0.06 },
        { "a trigger heard for the first time while learning",
            { learnOn(), sensor(SourceKind::gamepad, "/gamepad/rightTrigger", 0.5) },
            "/gamepad/rightTrigger", 0.5 },
        { "the analysis of a silent input",
            { frame(0), learnOn(), frame(0), sensor(SourceKind::audio, "/audio/level", 0.0),
                sensor(SourceKind::audio, "/audio/level", 0.3),
                sensor(SourceKind::audio, "/audio/pitch", 0.7),
                sensor(SourceKind::beatDetector, "/beat/pulse", 1),
                sensor(SourceKind::beatDetector, "/beat/pulse", 0.6),
                sensor(SourceKind::beatDetector, "/beat/bpm", 120),
                sensor(SourceKind::beatDetector, "/beat/bpm", 128) },
            "", {} },
        { "a beat in sound, then its decay",
            { frame(0.3), learnOn(), sensor(SourceKind::beatDetector, "/beat/pulse", 1),
                sensor(SourceKind::beatDetector, "/beat/pulse", 0.6) },
            "/beat/pulse", 0.6 },
        { "a beat's decay does not take the capture back from a fader",
            { frame(0.3), learnOn(), sensor(SourceKind::beatDetector, "/beat/pulse", 1),
                osc("/fader", 0.2), osc("/fader", 0.5),
                sensor(SourceKind::beatDetector, "/beat/pulse", 0.6),
                sensor(SourceKind::beatDetector, "/beat/pulse", 0.3) },
            "/fader", 0.5 },
        { "a sound that moves a descriptor",
            { frame(0.3), learnOn(), sensor(SourceKind::audio, "/audio/level", 0.3),
                sensor(SourceKind::audio, "/audio/level", 0.5) },
            "/audio/level", 0.5 },
        { "the last mover wins and keeps the capture while the other repeats",
            { learnOn(), osc("/fader", 0.2), osc("/fader", 0.4),
                sensor(SourceKind::gamepad, "/gamepad/rightTrigger", 0.7), osc("/fader", 0.4),
                osc("/fader", 0.41) },
            "/gamepad/rightTrigger", 0.7 },
        { "the first mover takes the capture back by moving again",
            { learnOn(), osc("/fader", 0.2), osc("/fader", 0.4),
                sensor(SourceKind::gamepad, "/gamepad/rightTrigger", 0.7), osc("/fader", 0.6) },
            "/fader", 0.6 },
        { "a MIDI control captures even when its value repeats",
            { learnOn(), cc(7, 64), osc("/fader", 0.2), osc("/fader", 0.4), cc(7, 64) },
            "/midi/cc7/1", 64 },
    };
    for (const auto &c : cases) {
        // Starting positions and the sound level are remembered by the controller, so each case
        // needs a new one.
        controller = std::make_unique<ConnectionController>(false, false);
        // If these modules were off, the silent-input case could pass without testing the silence
        // rule.
        ASSERT_TRUE(controller->document().inputConfig.enableAudio
            && controller->document().inputConfig.enableBeatDetector);
        for (const Input &input : c.inputs)
            feed(input);
        EXPECT_EQ(capturedAddress(), QString::fromUtf8(c.captured)) << c.name;
        if (c.value) {
            ASSERT_TRUE(controller->lastLearnedValue()) << c.name;
            EXPECT_NEAR(*controller->lastLearnedValue(), *c.value, 1e-6) << c.name;
        }
        // No route is aimed at in these cases, so even a capture leaves the session open for the
        // next mover.
        EXPECT_TRUE(controller->isLearning()) << c.name;
    }
}

// The banner reads the captured fader's value as it moves and where it rests, without a new
// capture for each value.
TEST_F(LearnMovement, TheBannerFollowsTheCapturedInput)
{
    // Learning starts before the signals are connected, so that the counters see only what the
    // fader causes.
    controller->setLearning(true);
    int captures = 0;
    int values = 0;
    // Destroyed before the two counters, which cuts the connections while the variables they write
    // to still exist.
    QObject context;
    QObject::connect(
        controller.get(), &ConnectionController::learnStateChanged, &context, [&] { ++captures; });
    QObject::connect(
        controller.get(), &ConnectionController::learnedValueChanged, &context, [&] { ++values; });
    // 0.1 is the starting point and 0.2 the capture. After that 0.3 and 0.4 each change the value,
    // and the two repeats of 0.4 change nothing.
    for (const double value : { 0.1, 0.2, 0.3, 0.4, 0.4, 0.4 })
        feed(osc("/fader", value));

    // What the banner shows: the captured input's path and its newest value.
    ASSERT_TRUE(controller->lastLearnedSource());
    EXPECT_EQ(controller->lastLearnedSource()->oscEquivalentPath(), QStringLiteral("/fader"));
    ASSERT_TRUE(controller->lastLearnedValue());
    EXPECT_NEAR(*controller->lastLearnedValue(), 0.4, 1e-6);
    EXPECT_EQ(captures, 1) << "one capture, then the value follows";
    EXPECT_EQ(values, 2) << "0.3 and 0.4: a repeated value changes nothing";

    // An input picked by hand is not overwritten by the fader that stops moving.
    const ConnectionSource picked = ConnectionSource::make(
        SourceKind::gamepad, QStringLiteral("*"), 1, 0, QStringLiteral("/gamepad/buttonA"));
    controller->plantLearnedCapture(picked, QStringLiteral("Manette"), 1);
    // 0.41 is too close to the captured 0.4 to be a new move. It would have updated the fader's
    // own capture, but the fader no longer holds it.
    feed(osc("/fader", 0.41));
    EXPECT_EQ(controller->lastLearnedSource(), picked);
    EXPECT_EQ(controller->lastLearnedValue(), 1);
}

// A flood of distinct addresses while learning (the table starts again past its size) does not
// stop a fader moved afterwards from being captured.
TEST(LearnSessionChannels, AFloodOfAddressesLeavesTheNextMoverCaptured)
{
    LearnSession session;
    session.begin();
    // Each address is heard once, so all 10000 values are mere starting points and none can
    // capture.
    for (int index = 0; index < 10000; ++index)
        session.oscValue(QStringLiteral("osc|/flood/%1").arg(index), 0.5, 1);
    EXPECT_EQ(session.capturedChannel(), QString()) << "first values only";
    // The fader needs a starting point of its own after the flood: 0.2 sets it, and 0.3 is then a
    // move.
    EXPECT_EQ(
        session.oscValue(QStringLiteral("osc|/fader"), 0.2, 1), LearnSession::Verdict::ignored);
    EXPECT_EQ(
        session.oscValue(QStringLiteral("osc|/fader"), 0.3, 1), LearnSession::Verdict::captures);
    // The holder of the capture gets this verdict even for an unchanged value; whether the value
    // is new is decided separately.
    EXPECT_EQ(
        session.oscValue(QStringLiteral("osc|/fader"), 0.3, 1), LearnSession::Verdict::follows);
}
