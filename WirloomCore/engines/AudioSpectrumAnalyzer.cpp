/*
 * Each call measures one window, runs the beat tracker on the measurements and blends the outcome
 * with the previous frame. History lives in two places: the caller passes the last frame back as
 * `previous`, while the envelopes, the reference chroma and the last band energies stay in the
 * analyzer. Order matters in process: the gated level feeds the novelty and the envelopes, and the
 * swell and rises must exist before the sound classes are fused and handed to the beat tracker. A
 * call with samples advances the stored state, so an instance has to see its windows once each and
 * in time order.
 */
#include "AudioSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int waveformPoints = AudioSpectrumLevels::waveformCount;

// Picks 64 evenly spaced samples, without averaging: 2048 samples give a step of 32 and positions
// 0 to 2016. The step is rounded down, so 100 samples give a step of 1 and the last 36 are not
// drawn. A window shorter than 64 repeats its last sample. The window must not be empty, or n - 1
// would wrap around.
QList<double> waveform(std::span<const float> window, float gain)
{
    const size_t n = window.size();
    const size_t step = n >= size_t(waveformPoints) ? n / waveformPoints : 1;
    QList<double> points;
    points.reserve(waveformPoints);
    size_t position = 0;
    for (int i = 0; i < waveformPoints; ++i) {
        const float sample = window[std::min(position, n - 1)] * gain * 2.2f;
        points.append(std::clamp(double(sample), -1.0, 1.0));
        position += step;
    }
    return points;
}

// Perceived loudness 0…1 of the window, before the noise threshold.
double loudness(std::span<const float> window, float gain)
{
    float sumOfSquares = 0;
    for (const float sample : window)
        sumOfSquares += sample * sample;
    const float rms = std::sqrt(sumOfSquares / float(window.size()));
    const double raw = std::min(double(rms * gain * 4.5f), 1.0);
    // An exponent below 1 lifts quiet sound: a raw value of 0.1 becomes about 0.19, while 1 stays
    // 1.
    return std::pow(raw, 0.72);
}

// Subtracts the threshold instead of merely cutting below it, so the level grows from 0 without a
// jump: 0.05 with a threshold of 0.01 gives 0.04.
double gated(double level, double threshold)
{
    const double above = level - threshold;
    return above > 0 ? std::min(1.0, above) : 0.0;
}

// Tonal purity: one minus the spectral flatness of the bands between 58 Hz and 5.3 kHz.
double tonality(const FilterBankFrame &bank, double gatedLevel, double threshold)
{
    constexpr int first = 4;
    constexpr int count = 36;
    double logSum = 0;
    double sum = 0;
    for (int k = first; k < first + count; ++k) {
        // The power widens the gap between strong and weak bands, and the floor keeps the
        // logarithm finite for a silent band.
        const double p = std::max(std::pow(bank.bands[size_t(k)], 3.2), 1e-7);
        logSum += std::log(p);
        sum += p;
    }
    const double geometric = std::exp(logSum / count);
    const double arithmetic = sum / count;
    // Equal bands have equal means, so flatness is 1 and the tonality 0; silence ends there too,
    // as every band sits on the floor. One dominant band pulls the geometric mean far below the
    // arithmetic one.
    const double flatness = std::clamp(geometric / std::max(arithmetic, 1e-7), 0.0, 1.0);
    // Fades the result in with loudness: at a threshold of 0.01 it starts at a gated level of 0.01
    // and is complete at 0.09.
    const double presence = std::clamp((gatedLevel - threshold) / 0.08, 0.0, 1.0);
    return std::clamp(presence * std::pow(1 - flatness, 0.65), 0.0, 1.0);
}

// The register of the strongest partial between bands 2 and 34, refined between bands; nothing
// when no band stands out.
std::optional<double> melodicPitch(const FilterBankFrame &bank)
{
    int best = -1;
    double bestValue = 0;
    for (int k = 2; k <= 34; ++k) {
        // The weight climbs from 0.68 at band 2 to 1 at band 34, so of two equally strong bands
        // the higher one wins.
        const double weighted = bank.bands[size_t(k)] * (0.68 + 0.32 * (k - 2) / 32.0);
        if (best < 0 || weighted > bestValue) {
            best = k;
            bestValue = weighted;
        }
    }
    if (bestValue <= 0.015)
        return std::nullopt;
    double position = best;
    // The refinement needs a neighbour on both sides within the searched range, so bands 2 and 34
    // keep their whole position.
    if (best >= 3 && best <= 33) {
        const double a = bank.bands[size_t(best - 1)];
        const double b = bank.bands[size_t(best)];
        const double c = bank.bands[size_t(best + 1)];
        const double d = a - 2 * b + c;
        // Vertex of the parabola through three bands: 0.4, 0.8, 0.6 give d = -0.6 and a shift of
        // about +0.17. A nearly flat triple is skipped to avoid dividing by about 0. The peak was
        // chosen on weighted values but these are unweighted, so the vertex can fall outside and
        // is held to half a band.
        if (std::abs(d) > 1e-5)
            position += std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
    }
    return std::clamp((position - 2) / 32, 0.0, 1.0);
}

// Spectral cues can raise a classifier score but never lower it, and on their own reach at most
// 0.65, 0.55 and 0.6. Rises of 0.3 low and 0.2 high without swell give 0.82, hence a percussion of
// at least 0.533. Applause has no spectral cue and passes through.
NeuralAudioClasses fused(const NeuralAudioClasses &classifier, double lowRise, double highRise,
    double swell, double low, double mid, double high)
{
    const double percussive = std::min(1.0, 1.8 * lowRise + 1.4 * highRise + 0.6 * swell);
    const double voice = std::clamp(1.25 * mid - 0.35 * low, 0.0, 1.0);
    const double music = std::min(1.0, 0.4 * low + 0.5 * mid + 0.3 * high);
    return { std::max(classifier.percussion, 0.65 * percussive),
        std::max(classifier.voice, 0.55 * voice), std::max(classifier.music, 0.6 * music),
        classifier.applause };
}

// Fast attack, slow release: a rise takes `attack` of the new value at once, a fall the keep
// factor `release` of the old one.
template <typename Values>
QList<double> attackRelease(
    const Values &now, const QList<double> &old, double attack, double release)
{
    QList<double> result;
    // The shorter list sets the length, so an old list of the wrong size would truncate the
    // result; process substitutes zeros for such a curve.
    const qsizetype count = std::min<qsizetype>(qsizetype(now.size()), old.size());
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double value = now[size_t(i)];
        const double before = old[i];
        result.append(before <= value ? attack * value + (1 - attack) * before
                                      : (1 - release) * value + release * before);
    }
    return result;
}

} // namespace

AudioSpectrumAnalyzer::AudioSpectrumAnalyzer()
{
    // Equal bins of a unit vector, so the first audible frame is compared with a flat chroma.
    m_prevChroma.fill(1 / std::sqrt(12.0));
}

double AudioSpectrumAnalyzer::chromaNovelty(const FilterBankFrame &bank, double gatedLevel)
{
    double sum = 0;
    for (const double bin : bank.chroma)
        sum += bin;
    // Quiet or nearly chroma-less frames leave the reference untouched, so sound after a pause is
    // compared with the last chroma heard. The check also keeps the division by `sum` below valid.
    if (gatedLevel <= 0.015 || sum <= 0.02)
        return 0;
    // Hellinger form of this frame's chroma against the smoothed previous chroma (unit vectors).
    std::array<double, 12> hellinger {};
    double length = 1e-12;
    for (size_t i = 0; i < hellinger.size(); ++i) {
        hellinger[i] = std::sqrt(bank.chroma[i] / sum);
        length += hellinger[i] * hellinger[i];
    }
    length = std::sqrt(length);
    double newLength = 1e-12;
    double cosine = 0;
    for (size_t i = 0; i < hellinger.size(); ++i) {
        hellinger[i] /= length;
        // The old value is kept for the cosine; using the blended one would compare the frame
        // partly with itself.
        const double old = m_prevChroma[i];
        m_prevChroma[i] = 0.72 * old + 0.28 * hellinger[i];
        newLength += m_prevChroma[i] * m_prevChroma[i];
        cosine += old * hellinger[i];
    }
    // Blending two different unit vectors gives a shorter one; without rescaling, the next cosine
    // would be too small and the novelty too high.
    newLength = std::sqrt(newLength);
    for (double &value : m_prevChroma)
        value /= newLength;
    // A cosine of 0.9 gives 0.26; about 0.615 or less gives the full 1.
    return std::clamp((1 - cosine) * 2.6, 0.0, 1.0);
}

void AudioSpectrumAnalyzer::updateEnvelopes(Raw &raw, double dt)
{
    // This decay follows elapsed time, whereas the slow envelope moves 12 % per call whatever `dt`
    // is.
    const double decay = std::exp(-dt / 2.2);
    m_slowEnvelope = 0.88 * m_slowEnvelope + 0.12 * raw.gatedLevel;
    m_phraseSlowEnvelope = decay * m_phraseSlowEnvelope + (1 - decay) * raw.gatedLevel;
    // The envelope has already moved towards the level: a jump from silence to 0.2 leaves it at
    // 0.024 and gives a swell of about 0.49.
    raw.swell = std::clamp((raw.gatedLevel - m_slowEnvelope) * 2.8, 0.0, 1.0);
    // Not zero for steady sound: once both envelopes settle at 0.5, this gives about 0.34.
    raw.phraseEnergy = std::clamp((m_slowEnvelope - 0.72 * m_phraseSlowEnvelope) * 2.45, 0.0, 1.0);
}

// Overwrites the stored energies, so a second call for the same window would report no rise.
// Falling energy counts as 0.
void AudioSpectrumAnalyzer::updateRises(Raw &raw)
{
    raw.lowRise = std::max(0.0, raw.low - m_prevLowEnergy);
    raw.highRise = std::max(0.0, raw.high - m_prevHighEnergy);
    m_prevLowEnergy = raw.low;
    m_prevHighEnergy = raw.high;
}

AudioAnalysisResult AudioSpectrumAnalyzer::process(std::span<const float> window, double sampleRate,
    double dt, const AudioAnalysisSettings &settings, const NeuralAudioClasses &classifier,
    const AudioSpectrumLevels &previous)
{
    // Returns before any state changes; the helpers below divide by the window size.
    if (window.empty())
        return { previous, false };
    const auto gain = float(std::clamp(settings.gain, 0.05, 8.0));
    const double threshold = settings.threshold;
    const FilterBankFrame bank = AudioFilterBank::analyse(window, sampleRate, gain);

    Raw raw;
    raw.gatedLevel = gated(loudness(window, gain), threshold);
    raw.novelty = chromaNovelty(bank, raw.gatedLevel);
    raw.low = std::clamp(bank.lowSum / 12 - threshold, 0.0, 1.0);
    raw.mid = std::clamp(bank.midSum / 14 - threshold, 0.0, 1.0);
    raw.high = std::clamp(bank.highSum / 11 - threshold, 0.0, 1.0);
    updateEnvelopes(raw, dt);
    updateRises(raw);
    raw.subBass = std::clamp(1.15 * bank.onsetSubBands[0] - threshold, 0.0, 1.0);
    raw.tonality = tonality(bank, raw.gatedLevel, threshold);
    // With no clear partial the target sinks 4 % below the previous pitch, so the value glides
    // down instead of dropping to 0.
    raw.melodic = melodicPitch(bank).value_or(previous.melodicPitch * 0.96);
    const NeuralAudioClasses classes
        = fused(classifier, raw.lowRise, raw.highRise, raw.swell, raw.low, raw.mid, raw.high);

    const BeatTrackerInput beatInput { .dt = dt,
        .gatedLevel = raw.gatedLevel,
        .low = raw.low,
        .mid = raw.mid,
        .high = raw.high,
        .onsetSubBands = bank.onsetSubBands,
        .chromaNovelty = raw.novelty,
        .slowEnvelope = m_slowEnvelope,
        .phraseSlowEnvelope = m_phraseSlowEnvelope,
        .neuralPercussion = classes.percussion,
        .neuralMusic = classes.music };
    const BeatTrackerSettings beatSettings { threshold, settings.beatSilenceThreshold,
        settings.beatSensitivity, settings.beatAlgorithm };
    BeatTrackerOutput beat = m_beatTracker.process(beatInput, beatSettings, previous);

    const double s = std::clamp(settings.smoothing, 0.0, 0.92);
    // Release factor adjusted for tick length: at smoothing 0.55 it is about 0.69 for a `dt` of
    // 0.018 and 0.83 for half that. The capped exponent limits how far one long tick can drop the
    // bars.
    const double keep = std::pow(0.45 + 0.43 * s, std::min(1.5, dt / 0.018));
    const auto smooth = [&](double old, double now) { return s * old + (1 - s) * now; };
    const QList<double> newWaveform = waveform(window, gain);
    // Without a usable old waveform the new one is blended with itself and so appears unchanged.
    const QList<double> &oldWaveform
        = previous.waveform.size() == waveformPoints ? previous.waveform : newWaveform;
    const QList<double> oldCurve = previous.fftCurve.size() == FilterBankFrame::curveCount
        ? previous.fftCurve
        : QList<double>(FilterBankFrame::curveCount, 0.0);

    AudioSpectrumLevels frame;
    frame.level = smooth(previous.level, raw.gatedLevel);
    frame.low = smooth(previous.low, raw.low);
    frame.mid = smooth(previous.mid, raw.mid);
    frame.high = smooth(previous.high, raw.high);
    // Holds a transient and lets it decay: at smoothing 0.55 about 45 % survives each call, at 0
    // nothing does.
    frame.peak = std::max(raw.swell, previous.peak * s * 0.82);
    frame.pitch = smooth(previous.pitch, bank.centroid);
    frame.beatPulse = beat.beatPulse;
    frame.bpm = beat.bpm;
    frame.beatCount = beat.beatCount;
    frame.beatPhase = beat.beatPhase;
    frame.subdivisionPulse = beat.subdivisionPulse;
    frame.phrasePulse = beat.phrasePulse;
    frame.phraseCount = beat.phraseCount;
    frame.rhythmConfidence = beat.rhythmConfidence;
    frame.noteDensity = beat.noteDensity;
    frame.chromaNovelty = std::max(raw.novelty, previous.chromaNovelty * 0.82);
    frame.spectralFlux = std::max(beat.spectralFlux, previous.spectralFlux * (0.55 + 0.3 * s));
    frame.tonality = smooth(previous.tonality, raw.tonality);
    frame.dynamicSwell = smooth(previous.dynamicSwell, raw.phraseEnergy);
    frame.melodicPitch = smooth(previous.melodicPitch, raw.melodic);
    frame.subBass = smooth(previous.subBass, raw.subBass);
    frame.isBeatGateOpen = beat.isBeatGateOpen;
    frame.neuralPercussion = classes.percussion;
    frame.neuralVoice = classes.voice;
    frame.neuralMusic = classes.music;
    frame.neuralApplause = classes.applause;
    frame.spectrumBars = attackRelease(bank.bars, previous.spectrumBars, 0.75, keep);
    frame.fftCurve = attackRelease(bank.curve(), oldCurve, 0.8, keep);
    // A new frame starts with 64 zeros, so appending without clearing would yield 128 points.
    frame.waveform.clear();
    for (int i = 0; i < waveformPoints; ++i)
        frame.waveform.append(0.22 * oldWaveform[i] + 0.78 * newWaveform[i]);
    frame.onsetHistory = std::move(beat.onsetHistory);
    frame.tempogramCurve = std::move(beat.tempogramCurve);
    return { frame, beat.beatHappened };
}
