/*
 * Feeds audio spectrum frames straight into the controller and checks what leaves as OSC messages.
 * Each frame is read by beat routes through their subdivision and by audio routes through their
 * mode, and a value is sent on when it has moved enough. The tests also cover source labels, the
 * input switches and paused routing. Routes remember their last value between frames, so the order
 * of frames matters.
 */
#include "IntakeTestSupport.h"

#include <gtest/gtest.h>

namespace {
ConnectionSource beatSource(BeatTriggerSubdivision subdivision)
{
    ConnectionSource source = sensorSource(SourceKind::beatDetector, QString());
    source.beatSubdivision = subdivision;
    return source;
}

ConnectionSource audioSource(AudioInteractionMode mode, const QString &device = "*")
{
    ConnectionSource source = sensorSource(SourceKind::audio, QString(), device);
    source.audioMode = mode;
    return source;
}

// A frame whose whole spectrum stands at one level.
AudioSpectrumLevels flatFrame(double level)
{
    AudioSpectrumLevels frame;
    // Filling without a size keeps the curve's present length, so this relies on a default frame
    // already having points.
    frame.fftCurve.fill(level);
    return frame;
}

class AudioIntakeTest : public IntakeTest {
protected:
    // The values the sink received since the last call; the routes map their input unchanged.
    QList<double> sentValues()
    {
        // The sink keeps its earlier messages, so the values are read from the index where the
        // previous call stopped.
        const QList<OSCCodec::Message> &messages = sink.settle(100);
        QList<double> values;
        for (qsizetype index = m_seen; index < messages.size(); ++index)
            values.append(*messages.at(index).arguments.first().doubleValue());
        m_seen = messages.size();
        return values;
    }

private:
    // Number of sink messages already returned by sentValues; it must advance on each call or old
    // values would be reported again.
    qsizetype m_seen = 0;
};
} // namespace

TEST_F(AudioIntakeTest, BeatRoutesReadTheirSubdivision)
{
    // Each field holds a different value, so a route that reads the wrong one fails.
    AudioSpectrumLevels frame;
    frame.beatPulse = 0.8;
    frame.beatCount = 3;
    frame.subdivisionPulse = 0.6;
    frame.phrasePulse = 0.4;
    frame.noteDensity = 0.2;
    frame.rhythmConfidence = 0.7;
    frame.bpm = 150;
    // The downbeat passes the beat pulse at count 1 and gives 0 at count 3, while the half bar
    // passes it at 3 and gives 0 at 2. For the tempo, 150 BPM over 60 to 180 is 90 / 120 = 0.75;
    // an upper bound of exactly 2 still selects that scaled form.
    const struct {
        BeatTriggerSubdivision subdivision;
        int beatCount;
        double inMax;
        double expected;
    } cases[] = {
        { BeatTriggerSubdivision::everyBeat, 3, 1, 0.8 },
        { BeatTriggerSubdivision::downbeat, 3, 1, 0 },
        { BeatTriggerSubdivision::downbeat, 1, 1, 0.8 },
        { BeatTriggerSubdivision::halfBar, 3, 1, 0.8 },
        { BeatTriggerSubdivision::halfBar, 2, 1, 0 },
        { BeatTriggerSubdivision::eighthNote, 3, 1, 0.6 },
        { BeatTriggerSubdivision::phraseStart, 3, 1, 0.4 },
        { BeatTriggerSubdivision::rhythmDensity, 3, 1, 0.2 },
        { BeatTriggerSubdivision::rhythmConfidence, 3, 1, 0.7 },
        // Tempo in BPM for a destination whose input range reaches past 2, else over 60…180.
        { BeatTriggerSubdivision::bpmContinuous, 3, 180, 150 },
        { BeatTriggerSubdivision::bpmContinuous, 3, 2, 0.75 },
    };
    for (const auto &c : cases) {
        // A new sink and route for each case keep the previous case's last value from suppressing
        // a message.
        OSCSink caseSink;
        const OSCTarget caseTarget = localTarget(caseSink.port());
        // Input and output ranges are equal, so the message carries the route's input value
        // unchanged, even for the tempo of 150.
        controller.setDocument(documentWith({ caseTarget },
            { makeRoute(beatSource(c.subdivision),
                { oscDestination(
                    caseTarget, "/beat", OutputValueType::float_, 0, c.inMax, 0, c.inMax) }) }));
        frame.beatCount = c.beatCount;
        controller.handleAudioSpectrumUpdate(frame);
        const QString name = rawValue(c.subdivision) + " beat " + QString::number(c.beatCount);
        // A first value of 0 differs from the unseen value, so it is sent too.
        ASSERT_EQ(caseSink.settle(100).size(), 1) << name.toStdString();
        EXPECT_NEAR(*caseSink.messages().first().arguments.first().doubleValue(), c.expected, 1e-6)
            << name.toStdString();
        EXPECT_EQ(controller.exchanges().last().sourceLabel, "Beat Detector (150 BPM)");
    }
}

TEST_F(AudioIntakeTest, AValueIsSentOnlyWhenItMoves)
{
    useRoutes({ routeTo(beatSource(BeatTriggerSubdivision::rhythmDensity), "/density") });
    // The step from 0.3 to 0.3004 is too small to send. Steps just as small are sent when they
    // land on 0 or 1, as from 0.0004 to 0 and from 0.9996 to 1, so a receiver reaches the true end
    // of the range. Repeating an end value sends nothing.
    const struct {
        double density;
        bool sent;
    } frames[] = {
        { 0.3, true },
        { 0.3, false },
        { 0.3004, false },
        { 0.0004, true },
        { 0, true },
        { 0, false },
        { 0.9996, true },
        { 1, true },
        { 1, false },
        { 0.3, true },
    };
    for (const auto &f : frames) {
        AudioSpectrumLevels frame;
        frame.noteDensity = f.density;
        controller.handleAudioSpectrumUpdate(frame);
        // Collecting after every frame ties each message to the frame that caused it.
        const QList<double> sent = sentValues();
        ASSERT_EQ(sent.size(), f.sent ? 1 : 0) << f.density;
        if (f.sent) {
            // Compared in single precision, because the value has travelled as an OSC float.
            EXPECT_FLOAT_EQ(sent.first(), f.density);
        }
    }
}

TEST_F(AudioIntakeTest, AudioRoutesReadTheSpectrumAndAreLabelledByTheirDevice)
{
    ConnectionRoute anyDevice = routeTo(audioSource(AudioInteractionMode::amplitude), "/level");
    ConnectionRoute named = routeTo(audioSource(AudioInteractionMode::peak, "Mic 2"), "/peak");
    useRoutes({ anyDevice, named });

    controller.handleAudioSpectrumUpdate(flatFrame(0.2));
    // The level box spans 0.04…0.45: 0.2 sits at 0.16 / 0.41 of it; no peak above 0.45.
    EXPECT_EQ(sentAddresses(), QStringList({ "/level", "/peak" }));
    // The fallback of -1 lies outside the value range, so a route that never received an input
    // fails here.
    EXPECT_NEAR(controller.document().routes.at(0).lastInputValue.value_or(-1), 0.16 / 0.41, 1e-9);
    EXPECT_EQ(controller.document().routes.at(1).lastInputValue, 0);
    ASSERT_EQ(controller.exchanges().size(), 2);
    // The wildcard device is labelled with the first audio device's name, while a route with a
    // named device shows that name as it stands.
    EXPECT_EQ(controller.exchanges().at(0).sourceLabel, controller.audioDevices().first().name);
    EXPECT_EQ(controller.exchanges().at(1).sourceLabel, "Mic 2");

    // A frame without a spectrum drives no audio route.
    AudioSpectrumLevels empty = flatFrame(0.5);
    // Only the curve is removed. The level of 0.5 differs from the earlier 0.2, so silence here
    // cannot be explained by an unchanged value.
    empty.fftCurve.clear();
    controller.handleAudioSpectrumUpdate(empty);
    EXPECT_TRUE(sentAddresses().isEmpty());
}

TEST_F(AudioIntakeTest, SwitchesAndPausedRoutingHoldTheFramesBack)
{
    AudioSpectrumLevels frame = flatFrame(0.3);
    frame.rhythmConfidence = 0.5;
    // Each switch gates its own kind of route, while paused routing stops both even with the two
    // switches on.
    const struct {
        const char *name;
        bool audio;
        bool beat;
        bool routing;
        QStringList sent;
    } cases[] = {
        { "both on", true, true, true, { "/level", "/confidence" } },
        { "audio only", true, false, true, { "/level" } },
        { "beat only", false, true, true, { "/confidence" } },
        { "both off", false, false, true, {} },
        { "routing paused", true, true, false, {} },
    };
    for (const auto &c : cases) {
        InputSourcesConfiguration input;
        input.enableAudio = c.audio;
        input.enableBeatDetector = c.beat;
        // Fresh routes, whose first values are always new.
        useRoutes(
            { routeTo(audioSource(AudioInteractionMode::amplitude), "/level"),
                routeTo(beatSource(BeatTriggerSubdivision::rhythmConfidence), "/confidence") },
            input);
        // The routing flag belongs to the document, not to the input configuration, so it is
        // changed on a copy of the document that useRoutes has just installed and then set again
        // before the frame arrives.
        ConnectionDocument document = controller.document();
        document.oscInputEnabled = c.routing;
        controller.setDocument(document);
        controller.handleAudioSpectrumUpdate(frame);
        EXPECT_EQ(sentAddresses(), c.sent) << c.name;
    }
}
