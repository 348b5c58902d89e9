// The hands-on audio controls: the synthetic pulse and its frames, tap tempo and the downbeat
// resynchronisation.
#include "IntakeTestSupport.h"
#include "model/SensorCatalog.h"

#include <gtest/gtest.h>

namespace {
ConnectionSource beatSource(BeatTriggerSubdivision subdivision)
{
    ConnectionSource source = sensorSource(SourceKind::beatDetector, QString());
    source.beatSubdivision = subdivision;
    return source;
}

qsizetype peakIndex(const QList<double> &curve)
{
    return std::max_element(curve.cbegin(), curve.cend()) - curve.cbegin();
}
} // namespace

TEST_F(IntakeTest, WithoutServicesThePulseIsOneFrameAndTheBeatCountsToFour)
{
    useRoutes({ routeTo(beatSource(BeatTriggerSubdivision::everyBeat), "/beat"),
        routeTo(beatSource(BeatTriggerSubdivision::phraseStart), "/phrase") });
    ASSERT_EQ(controller.audioLevels().beatCount, 1);

    QList<int> counts;
    QList<double> phrases;
    for (int pulse = 0; pulse < 5; ++pulse) {
        controller.triggerAudioTestPulse();
        counts.append(controller.audioLevels().beatCount);
        phrases.append(controller.audioLevels().phrasePulse);
    }
    EXPECT_EQ(counts, QList<int>({ 2, 3, 4, 1, 2 }));
    EXPECT_EQ(phrases.at(3), 1);
    EXPECT_NEAR(phrases.at(4), 0.88, 1e-12);
    // One frame per pulse, each sent only when it moves a value: the beat pulse holds at 1 and
    // the phrase pulse rests at 0 until the bar comes round.
    EXPECT_EQ(sentAddresses(300), QStringList({ "/beat", "/phrase", "/phrase", "/phrase" }));
}

TEST_F(IntakeTest, ASyntheticFrameIsAFullFrameAroundTheCurrentTempo)
{
    useRoutes({});
    controller.triggerAudioTestPulse();
    const AudioSpectrumLevels &frame = controller.audioLevels();

    ASSERT_EQ(frame.fftCurve.size(), 96);
    ASSERT_EQ(frame.spectrumBars.size(), 16);
    ASSERT_EQ(frame.waveform.size(), 64);
    ASSERT_EQ(frame.onsetHistory.size(), 64);
    ASSERT_EQ(frame.tempogramCurve.size(), 48);
    // The sharp peak sits at 0.61 of the spectrum; each bar is the loudest of its six points.
    EXPECT_EQ(peakIndex(frame.fftCurve), qsizetype(std::round(0.61 * 95)));
    for (int bar = 0; bar < 16; ++bar)
        EXPECT_EQ(frame.spectrumBars.at(bar),
            *std::max_element(
                frame.fftCurve.cbegin() + 6 * bar, frame.fftCurve.cbegin() + 6 * bar + 6));
    EXPECT_EQ(frame.bpm, 120);
    // 120 BPM lies between the tempogram's points 23 (118.5 BPM) and 24 (121.5 BPM).
    const qsizetype tempo = peakIndex(frame.tempogramCurve);
    EXPECT_TRUE(tempo == 23 || tempo == 24) << tempo;
    for (const double onset : frame.onsetHistory) {
        EXPECT_GE(onset, 0.04);
        EXPECT_LE(onset, 1);
    }
    EXPECT_EQ(frame.level, 0.36);
    EXPECT_EQ(frame.peak, 1);
    EXPECT_NEAR(frame.pitch, 0.61, 1e-12);
    EXPECT_EQ(frame.spectralFlux, 0.86);
    EXPECT_EQ(frame.neuralApplause, 0.05);
    // The live values of every audio channel follow the frame.
    for (const SensorChannelDescriptor &channel : SensorCatalog::audioChannels())
        EXPECT_EQ(
            controller.sensorChannelValues().value(channel.path, -1), frame.value(channel.path))
            << channel.path.toStdString();
}

TEST_F(IntakeTest, TheBeatGateFollowsTheSilenceThreshold)
{
    for (const double threshold : { 0.06, 0.36, 0.37 }) {
        InputSourcesConfiguration input;
        input.beatSilenceThreshold = threshold;
        useRoutes({}, input);
        controller.triggerAudioTestPulse();
        EXPECT_EQ(controller.audioLevels().isBeatGateOpen, threshold <= 0.36) << threshold;
    }
}

TEST_F(IntakeTest, ATapWithoutSoundStillBeatsAndReleasesAfter140Ms)
{
    useRoutes({ routeTo(beatSource(BeatTriggerSubdivision::everyBeat), "/beat") });
    ASSERT_FALSE(controller.audioInputEngine().isRunning());

    controller.tapAudioBeat();

    // A synthetic pulse came first, since no spectrum had been seen.
    const AudioSpectrumLevels tapped = controller.audioLevels();
    EXPECT_EQ(tapped.beatPulse, 1);
    EXPECT_GT(*std::max_element(tapped.fftCurve.cbegin(), tapped.fftCurve.cend()), 0.3);
    EXPECT_EQ(tapped.bpm, controller.audioInputEngine().currentLevels().bpm);
    EXPECT_EQ(tapped.beatCount, controller.audioInputEngine().currentLevels().beatCount);

    ASSERT_TRUE(waitUntil([&] { return controller.audioLevels().beatPulse == 0; }));
    QList<double> sent;
    for (const OSCCodec::Message &message : sink.settle())
        sent.append(*message.arguments.first().doubleValue());
    EXPECT_EQ(sent, QList<double>({ 1, 0 }));
}

TEST_F(IntakeTest, ResynchronisingTheDownbeatShowsTheEnginesTempo)
{
    controller.resyncBeatDownbeat();
    EXPECT_EQ(controller.audioLevels(), controller.audioInputEngine().currentLevels());
    EXPECT_EQ(controller.statusMessage(),
        "Beat Detector resynced to downbeat 1/4 ("
            + QString::number(std::llround(controller.audioLevels().bpm)) + " BPM)");
}

TEST(AudioTestPulse, WithServicesItDecaysOverHalfASecond)
{
    Localization::setCurrent(AppLanguage::en);
    qputenv("WIRLOOM_LEAP_PORT", "1");
    ConnectionController controller(servicesOnPrivatePorts());
    // The engine stays off, so that only the pulse writes the levels.
    ConnectionDocument document = documentWith({}, {});
    document.inputConfig.enableAudio = false;
    document.inputConfig.enableBeatDetector = false;
    controller.setDocument(document);
    // The peak of each frame is its amplitude.
    QList<double> peaks;
    QObject::connect(&controller, &ConnectionController::liveStateChanged, [&] {
        if (peaks.isEmpty() || peaks.last() != controller.audioLevels().peak)
            peaks.append(controller.audioLevels().peak);
    });

    controller.triggerAudioTestPulse();
    ASSERT_TRUE(waitUntil([&] { return controller.audioLevels().peak < 0.4501; }));
    runEventLoopFor(100);
    ASSERT_EQ(peaks.size(), 61);
    EXPECT_EQ(peaks.first(), 1);
    EXPECT_NEAR(peaks.last(), 0.45, 1e-9);
    EXPECT_TRUE(std::is_sorted(peaks.crbegin(), peaks.crend()));
    EXPECT_EQ(controller.sensorChannelValues().value("/audio/peak"), peaks.last());
    qunsetenv("WIRLOOM_LEAP_PORT");
}
