// The operator's hands-on test controls of the audio and hand-tracking modules. Each writes the
// live values as the engines do and feeds the ordinary intake, so routes react as to live input.
#include "ConnectionController.h"
#include "WholeNumberText.h"
#include "model/Localization.h"
#include "model/SensorCatalog.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {
// One tick of the 120 Hz display: 8,333,333 ns.
constexpr std::chrono::nanoseconds tick(8'333'333);

// Steps `first` to `last` of a loop on the main thread, one tick apart. Timers count whole
// milliseconds, so the nanoseconds left over are carried into the next wait. The loop ends with
// `context`, which keeps a loop from outliving the controller it drives.
struct TickedLoop {
    QObject *context = nullptr;
    int next = 0;
    int last = 0;
    // Time owed to the next wait, less than one millisecond once a wait has been worked out.
    std::chrono::nanoseconds carried { 0 };
    std::function<void(int)> step;
};

// Each pending timer holds the shared pointer, so the loop's state lives until its last step has
// run or the timer is dropped with its context.
void scheduleStep(const std::shared_ptr<TickedLoop> &loop, bool afterTick)
{
    std::chrono::milliseconds wait { 0 };
    if (afterTick) {
        loop->carried += tick;
        // The cast drops the fraction, and the line below keeps it. With ticks of 8.333333 ms the
        // waits run 8, 8, 8 and then 9 ms, so the loop doesn't drift ahead of the 120 Hz rate.
        wait = std::chrono::duration_cast<std::chrono::milliseconds>(loop->carried);
        loop->carried -= wait;
    }
    QTimer::singleShot(wait, Qt::PreciseTimer, loop->context, [loop] {
        loop->step(loop->next);
        // Compared before it is raised, so `last` itself is run: 1 to 60 makes 60 steps.
        if (loop->next++ < loop->last)
            scheduleStep(loop, true);
    });
}

// Returns before any step has run: even without a first wait, the step comes from the event loop
// through a zero timer.
void runTickedLoop(
    QObject *context, int first, int last, bool waitFirst, std::function<void(int)> step)
{
    auto loop = std::make_shared<TickedLoop>();
    loop->context = context;
    loop->next = first;
    loop->last = last;
    loop->step = std::move(step);
    scheduleStep(loop, waitFirst);
}

// A spectrum with any sound in it: the engine is analysing live input.
bool hasSound(const QList<double> &spectrum)
{
    // An empty spectrum counts as silent. The synthetic one has a floor of 0.005, above this
    // threshold, so once shown it counts as sound.
    return std::any_of(
        spectrum.cbegin(), spectrum.cend(), [](double value) { return value >= 0.001; });
}

// A bell of height 1 at the mean, falling to 1/e one `width` away. There is no factor of one half,
// so `width` is not a standard deviation.
double gauss(double x, double mean, double width)
{
    const double z = (x - mean) / width;
    return std::exp(-z * z);
}

// The synthetic spectrum: a low hump, a rippling middle and a sharp peak at `centre`.
QList<double> syntheticSpectrum(double phase, double amplitude, double centre)
{
    QList<double> curve(AudioSpectrumLevels::fftCurveCount);
    for (int i = 0; i < curve.size(); ++i) {
        // Maps point 0 to 0 and point 95 to 1, so the humps sit where intended only while the
        // curve has 96 points.
        const double x = i / 95.0;
        const double ripple = amplitude
            * (0.055 * gauss(x, 0.36, 0.045)
                + 0.025 * gauss(x, 0.38, 0.14) * std::sin(1.7 * i + phase));
        // The sine can pull the ripple below zero; it is cut off there so that it only adds to the
        // curve.
        const double value = 0.005 + 0.065 * amplitude * gauss(x, 0.09, 0.055)
            + std::max(0.0, ripple) + 0.36 * amplitude * gauss(x, centre, 0.014)
            + 0.035 * amplitude * gauss(x, centre - 0.02, 0.05);
        curve[i] = std::clamp(value, 0.0, 1.0);
    }
    return curve;
}

QList<double> syntheticBars(const QList<double> &curve)
{
    QList<double> bars(AudioSpectrumLevels::spectrumBarCount);
    for (int bar = 0; bar < bars.size(); ++bar)
        bars[bar] = *std::max_element(curve.cbegin() + 6 * bar, curve.cbegin() + 6 * bar + 6);
    return bars;
}

QList<double> syntheticWaveform(double phase, double amplitude)
{
    QList<double> waveform(AudioSpectrumLevels::waveformCount);
    for (int k = 0; k < waveform.size(); ++k) {
        const double t = k / 63.0;
        const double u = 6 * std::numbers::pi * t + phase;
        // The first sine is an envelope, 0 at t = 0 and t = 1, so the wave fades out at both ends
        // whatever the phase.
        waveform[k] = amplitude * std::sin(std::numbers::pi * t)
            * (0.55 * std::sin(u) + 0.3 * std::cos(2.3 * u));
    }
    return waveform;
}

// Two interleaved pulse trains, every 7 and every 14 steps, scrolling with the phase.
QList<double> syntheticOnsets(double phase, double amplitude)
{
    const auto scroll = static_cast<qint64>(std::round(2 * phase));
    QList<double> onsets(AudioSpectrumLevels::onsetHistoryCount);
    for (int k = 0; k < onsets.size(); ++k) {
        // The second remainder keeps the result within 0 to 55 when the sum is negative: -3 gives
        // 53.
        const qint64 m = ((k + scroll) % 56 + 56) % 56;
        const qint64 d7 = m % 7;
        // Distance to the nearest multiple of 7, from either side: m = 5 gives 2, the same as m =
        // 2.
        const double e7 = static_cast<double>(std::min(d7, 7 - d7));
        const qint64 d14 = m % 14;
        const double e14 = static_cast<double>(std::min(d14, 14 - d14));
        // Pulses fall at m = 0, 14, 28 and 42; the one around 0, which also reaches back to 54, is
        // the stronger, so every fourth stands out.
        const double weight = m <= 2 || m >= 54 ? 0.96 : 0.76;
        const double value = (0.36 * std::exp(-e7 * e7 / 1.4) + weight * std::exp(-e14 * e14 / 1.8))
            * (0.35 * amplitude + 0.65);
        onsets[k] = std::clamp(value, 0.04, 1.0);
    }
    return onsets;
}

// Peaks at the tempo, with smaller ones at its half and one and a half.
QList<double> syntheticTempogram(double bpm)
{
    const auto peak = [](double tempo, double centre, double width) {
        const double z = (tempo - centre) / width;
        return std::exp(-0.5 * z * z);
    };
    QList<double> tempogram(AudioSpectrumLevels::tempogramCount);
    for (int k = 0; k < tempogram.size(); ++k) {
        // Spreads 48 points over 50 to 190 BPM. At 120 BPM the side peaks at 60 and 180 both fall
        // inside, while at 128 the upper one, at 192, is centred just past the end.
        const double tempo = 50 + 140.0 * k / 47;
        const double value = peak(tempo, bpm, 5.2) + 0.34 * peak(tempo, bpm / 2, 4.5)
            + 0.22 * peak(tempo, 1.5 * bpm, 5.5);
        tempogram[k] = std::clamp(value, 0.03, 1.0);
    }
    return tempogram;
}

void advanceSyntheticBeat(AudioSpectrumLevels &frame, const AudioSpectrumLevels &current)
{
    frame.beatPulse = 1;
    frame.subdivisionPulse = 1;
    // Counts 1 to 4 and around: 4 goes to 1 and starts a phrase pulse, and so does 0, when no beat
    // has been counted yet. On the other beats the phrase pulse goes on fading.
    if (current.beatCount % 4 == 0) {
        frame.beatCount = 1;
        frame.phrasePulse = 1;
    } else {
        frame.beatCount = current.beatCount % 4 + 1;
        frame.phrasePulse = std::max(0.0, 0.88 * current.phrasePulse);
    }
}

// The fades apply per frame, not per unit of time: a beat pulse of 1 goes to 0.92, then about
// 0.846. The count stays put, but is at least 1.
void decaySyntheticBeat(AudioSpectrumLevels &frame, const AudioSpectrumLevels &current)
{
    frame.beatCount = std::max(1, current.beatCount);
    frame.beatPulse = std::max(0.0, 0.92 * current.beatPulse);
    frame.subdivisionPulse = std::max(0.0, 0.85 * current.subdivisionPulse);
    frame.phrasePulse = std::max(0.0, 0.88 * current.phrasePulse);
}

// One turn of the test gesture in 72 steps; position 0 and 72 are the same point.
LeapVector3 gesturePosition(int step)
{
    // The doubled angle in the second coordinate draws a figure of eight. Step 0 gives (0.84,
    // 0.56, 0.45) and step 18 gives (0.5, 0.56, 0.75).
    const double theta = 2 * std::numbers::pi * step / 72;
    return LeapVector3(std::clamp(0.5 + 0.34 * std::cos(theta), 0.0, 1.0),
        std::clamp(0.56 + 0.28 * std::sin(2 * theta), 0.0, 1.0),
        std::clamp(0.45 + 0.3 * std::sin(theta), 0.0, 1.0));
}
} // namespace

void ConnectionController::triggerLeapTestGesture(LeapHandSelection hand, LeapInputJoint joint)
{
    // Runs 73 positions, the last closing the loop, over 72 ticks or about 0.6 seconds.
    runTickedLoop(this, 0, 72, false,
        [this, hand, joint](int step) { moveInteractiveHand(hand, joint, gesturePosition(step)); });
}

void ConnectionController::moveInteractiveHand(
    LeapHandSelection hand, LeapInputJoint joint, const LeapVector3 &position)
{
    // The engine takes the position first, so the frame read back on the next line already holds
    // it.
    leapMotionEngine().updateInteractiveHand(hand, joint, position);
    m_leapFrame = leapMotionEngine().currentFrame();
    m_newestLeapFrame = m_leapFrame;
    m_isLeapMotionConnected = true;
    emit liveStateChanged();
}

// Shows the levels and feeds them to the routes. setAudioLevels alone changes only what is shown,
// which is what resyncBeatDownbeat and setShownTempo use.
void ConnectionController::publishAudioFrame(const AudioSpectrumLevels &levels)
{
    setAudioLevels(levels);
    handleAudioSpectrumUpdate(levels);
}

void ConnectionController::setAudioLevels(const AudioSpectrumLevels &levels)
{
    m_audioLevels = levels;
    emit liveStateChanged();
    emit audioLevelsChanged();
}

void ConnectionController::tapAudioBeat()
{
    AudioInputEngine &audio = audioInputEngine();
    const AudioSpectrumLevels tapped = audio.tapTempo(audio.now());
    if (hasSound(tapped.fftCurve)) {
        publishAudioFrame(tapped);
    } else {
        // Nothing heard: the tap still makes a beat, over a synthetic spectrum when none is shown.
        if (!hasSound(m_audioLevels.fftCurve))
            triggerAudioTestPulse();
        // Copied only now because the test pulse applies its first frame before returning, so this
        // holds the synthetic spectrum. The tempo and count from the tap then replace the
        // synthetic ones.
        AudioSpectrumLevels frame = m_audioLevels;
        frame.beatPulse = 1;
        frame.bpm = tapped.bpm;
        frame.beatCount = tapped.beatCount;
        publishAudioFrame(frame);
    }
    // Lets go of the beat after 140 ms. It starts from the levels shown at that moment, not from
    // the tapped frame, so frames published in between aren't undone.
    QTimer::singleShot(std::chrono::milliseconds(140), this, [this] {
        AudioSpectrumLevels released = m_audioLevels;
        released.beatPulse = 0;
        publishAudioFrame(released);
    });
}

void ConnectionController::resyncBeatDownbeat()
{
    audioInputEngine().resyncDownbeat();
    setAudioLevels(audioInputEngine().currentLevels());
    const QString bpm = wholeNumberText(m_audioLevels.bpm);
    setStatusMessage(L(QStringLiteral("Beat Detector resynchronisé sur le temps fort 1/4 (") + bpm
            + QStringLiteral(" BPM)"),
        QStringLiteral("Beat Detector resynced to downbeat 1/4 (") + bpm
            + QStringLiteral(" BPM)")));
}

void ConnectionController::setShownTempo(double bpm)
{
    AudioSpectrumLevels shown = m_audioLevels;
    shown.bpm = bpm;
    setAudioLevels(shown);
}

void ConnectionController::triggerAudioTestPulse()
{
    applySyntheticAudioTestFrame(0, 1, true);
    // Without services the pulse is that single frame, and no timers are started.
    if (!m_startServices)
        return;
    // A decaying tail of 60 frames at 120 Hz, the amplitude falling from almost 1 to 0.45.
    runTickedLoop(this, 1, 60, true, [this](int step) {
        applySyntheticAudioTestFrame(
            0.28 * step, 0.45 + 0.55 * std::cos(std::numbers::pi * step / 120), false);
    });
}

void ConnectionController::applySyntheticAudioTestFrame(
    double phaseOffset, double amplitudeScale, bool advanceBeat)
{
    const double p = phaseOffset;
    const double a = amplitudeScale;
    // The peak sways between 0.575 and 0.645 as the phase moves, and also sets both pitch values
    // below.
    const double centre = 0.61 + 0.035 * std::sin(0.45 * p);
    // The beat helpers work from the frame before this one, so it is kept until the new frame is
    // ready.
    const AudioSpectrumLevels current = m_audioLevels;

    AudioSpectrumLevels frame;
    frame.fftCurve = syntheticSpectrum(p, a, centre);
    frame.spectrumBars = syntheticBars(frame.fftCurve);
    frame.waveform = syntheticWaveform(p, a);
    frame.onsetHistory = syntheticOnsets(p, a);
    // A tempo already shown is kept; 120 stands in only when there is none.
    frame.bpm = current.bpm > 0 ? current.bpm : 120;
    frame.tempogramCurve = syntheticTempogram(frame.bpm);
    // Keeps the fractional part: a phase of 16.8, the tail's last, gives 1.344 and so 0.344.
    frame.beatPhase = 0.08 * p - std::floor(0.08 * p);
    if (advanceBeat)
        advanceSyntheticBeat(frame, current);
    else
        decaySyntheticBeat(frame, current);
    frame.phraseCount = std::max(1, current.phraseCount);
    frame.level = 0.36 * a;
    frame.low = 0.28 * a;
    frame.mid = 0.62 * a;
    frame.high = 0.18 * a;
    frame.peak = a;
    frame.pitch = centre;
    frame.rhythmConfidence = 0.88;
    frame.noteDensity = 0.18 + 0.64 * a;
    // Relies on the beat count set by the helpers above, so it has to come after them.
    frame.chromaNovelty = (frame.beatCount == 1 ? 0.78 : 0.24) * a;
    frame.spectralFlux = (advanceBeat ? 0.86 : 0.32) * a;
    frame.tonality = 0.74 * a;
    frame.dynamicSwell = 0.68 * a;
    frame.melodicPitch = centre;
    frame.subBass = 0.42 * a;
    // The level falls from 0.36 to 0.162 over the tail, so a threshold between the two closes the
    // gate partway through.
    frame.isBeatGateOpen = frame.level >= document().inputConfig.beatSilenceThreshold;
    frame.neuralPercussion = 0.88 * a;
    frame.neuralVoice = 0.14 * a;
    frame.neuralMusic = 0.92 * a;
    frame.neuralApplause = 0.05;

    // Channel values are filled in before the frame is announced and routed, so whoever reads them
    // in answer finds those of this frame.
    for (const SensorChannelDescriptor &channel : SensorCatalog::audioChannels())
        m_sensorChannelValues.insert(channel.path, frame.value(channel.path));
    setAudioLevels(frame);
    handleAudioSpectrumUpdate(frame);
}
