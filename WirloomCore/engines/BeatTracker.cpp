#include "BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr double gridStep = 1.0 / 60;
constexpr int gridWindow = 160;
constexpr double beatMemorySeconds = 6;
// Two tempos this close to a whole number of octaves apart are one tempo counted differently.
constexpr double sameTempoOctaves = 0.1;
// A band rising this far above its held peak (by this ratio and at least this much) is an
// attack, and an onset up to this long after it is that attack.
constexpr double attackRatio = 1.15;
constexpr double attackMinimumRise = 0.01;
constexpr double attackSpan = 0.03;
// Seconds for a held band peak to fall to 1/e: about the ring of a drum.
constexpr double bandHoldRelease = 0.3;

int wrapped(int position, int size)
{
    return ((position % size) + size) % size;
}

double roundedToTenths(double value)
{
    return std::round(value * 10) / 10;
}

double tempogramTempo(double position, int count)
{
    return 50 + position * 140 / (count - 1);
}

// Doubles or halves a tempo into the range a beat is normally counted in.
double foldedTempo(double bpm)
{
    while (bpm < 62)
        bpm *= 2;
    while (bpm > 182)
        bpm /= 2;
    return bpm;
}

// `bpm` doubled or halved to lie within half an octave of `reference`.
double nearestOctave(double bpm, double reference)
{
    return bpm * std::exp2(std::round(std::log2(reference / bpm)));
}

} // namespace

BeatTracker::BeatTracker()
    : m_bandPeakLevels { 0.05, 0.05, 0.05, 0.05 }
    , m_barAccentWeights { 0.15, 0.1, 0.12, 0.1 }
{
    m_beatTimestamps.reserve(maximumBeatTimestamps + 1);
}

std::array<double, 4> BeatTracker::bandOnsets(const BeatTrackerInput &input, double gate)
{
    // Log-flux per sub-band against its own decaying peak, so onsets do not depend on the gain.
    const double peakFloor = std::max(0.035, 0.75 * gate);
    const double peakDecay = std::exp(-input.dt / 1.8);
    std::array<double, 4> onsets {};
    for (size_t i = 0; i < onsets.size(); ++i) {
        const double e = input.onsetSubBands[i];
        const double peak = std::max({ m_bandPeakLevels[i] * peakDecay, peakFloor, e });
        m_bandPeakLevels[i] = peak;
        const double logEnergy = std::log(1 + e / (peak * 0.015));
        onsets[i]
            = std::max(0.0, logEnergy - (0.65 * m_prevBandLogE1[i] + 0.35 * m_prevBandLogE2[i]));
        m_prevBandLogE2[i] = m_prevBandLogE1[i];
        m_prevBandLogE1[i] = logEnergy;
    }
    return onsets;
}

std::array<double, 3> BeatTracker::heldBandRises(const BeatTrackerInput &input)
{
    // A recorded drum rings for a few hundred milliseconds, and on a short window its bands
    // wobble from one tick to the next as they decay. Rising above the previous tick would count
    // each wobble as an attack; rising above the band's recently held peak counts only sound that
    // is louder than what was just heard.
    const double release = std::exp(-input.dt / bandHoldRelease);
    const std::array<double, 3> levels { input.low, input.mid, input.high };
    std::array<double, 3> rises {};
    for (size_t band = 0; band < levels.size(); ++band) {
        const double held = m_heldBandLevels[band];
        rises[band] = std::max(0.0, levels[band] - held);
        // A loud band near its ceiling wobbles by a few percent; an attack lifts a band well
        // above what it held.
        if (levels[band] > attackRatio * held && rises[band] > attackMinimumRise)
            m_lastAttackTime = m_virtualTime;
        m_heldBandLevels[band] = std::max(levels[band], held * release);
    }
    return rises;
}

BeatTracker::Flux BeatTracker::onsetStrength(const BeatTrackerInput &input,
    const BeatTrackerSettings &settings, const AudioSpectrumLevels &previous)
{
    const double sensitivity = std::clamp(settings.beatSensitivity, 0.1, 1.0);
    const double gate = std::max(settings.threshold, settings.beatSilenceThreshold);
    const auto onsets = bandOnsets(input, gate);
    const double oscillatorCue = std::cos(2 * std::numbers::pi * m_pllPhase);
    Flux result;
    result.flux = (0.38 * onsets[0] + 0.3 * onsets[1] + 0.2 * onsets[2] + 0.12 * onsets[3])
        * (1 + 0.25 * input.chromaNovelty);
    if (settings.algorithm == BeatDetectionAlgorithm::rudazOdadudevMultiRes)
        result.flux *= 1 + std::max(0.0, oscillatorCue) * (0.12 + 0.22 * previous.rhythmConfidence);
    const double deviation = std::abs(result.flux - m_fluxMean);
    m_fluxMean = 0.92 * m_fluxMean + 0.08 * result.flux;
    m_fluxMAD = 0.92 * m_fluxMAD + 0.08 * deviation;
    result.adaptive
        = m_fluxMean + m_fluxMAD * (2.1 - 1.25 * sensitivity) + (0.14 - 0.08 * sensitivity);

    const auto rises = heldBandRises(input);
    result.rise = 0.55 * rises[0] + 0.3 * rises[1] + 0.15 * rises[2];
    if (settings.algorithm == BeatDetectionAlgorithm::neuralEnginePLL) {
        result.rise *= (1 + 0.45 * input.neuralPercussion + 0.15 * input.neuralMusic)
            * (1 + 0.28 * std::max(0.0, oscillatorCue));
    }
    m_fluxAverage = 0.9 * m_fluxAverage + 0.1 * result.rise;
    result.onsetFloor = std::max(0.02, m_fluxAverage * (2.05 - 0.98 * sensitivity));
    return result;
}

void BeatTracker::advanceGrid(double dt, double strength)
{
    m_gridStepAccumulator += dt;
    m_gridBucketMaxFlux = std::max(m_gridBucketMaxFlux, strength);
    while (m_gridStepAccumulator >= gridStep) {
        m_gridStepAccumulator -= gridStep;
        m_onsetGridRing[size_t(m_onsetGridWriteIdx)] = m_gridBucketMaxFlux;
        m_onsetGridWriteIdx = (m_onsetGridWriteIdx + 1) % gridSize;
        pushVisualOnset(m_gridBucketMaxFlux);
        m_gridBucketMaxFlux *= 0.25;
        if (++m_gridStepCounter % 3 == 0)
            updateMultiResolutionTempogram();
    }
}

BeatTrackerOutput BeatTracker::process(const BeatTrackerInput &input,
    const BeatTrackerSettings &settings, const AudioSpectrumLevels &previous)
{
    const double dt = input.dt;
    m_virtualTime += dt;
    const double vt = m_virtualTime;
    const double gate = std::max(settings.threshold, settings.beatSilenceThreshold);
    const double gateLevel = std::max(gate, 0.008);
    const Flux flux = onsetStrength(input, settings, previous);

    BeatTrackerOutput out;
    const double blend = 0.65 * input.low + 0.35 * input.mid;
    out.isBeatGateOpen = input.gatedLevel >= gateLevel && blend >= 0.55 * gateLevel;
    const double strength = out.isBeatGateOpen
        ? std::clamp(
            (flux.flux - 0.55 * m_fluxMean) / std::max(0.14, 1.55 * flux.adaptive), 0.0, 1.0)
        : 0.0;
    out.spectralFlux = std::clamp(0.95 * flux.flux, 0.0, 1.0);
    advanceGrid(dt, strength);

    const auto decayed = [&](double base, double unit, double value) {
        const double result = std::pow(base, std::min(2.0, dt / unit)) * value;
        return result < 0.05 ? 0.0 : result;
    };
    const double decayedBeat = decayed(0.62, 0.025, previous.beatPulse);
    const double decayedSubdivision = decayed(0.55, 0.02, previous.subdivisionPulse);
    const double decayedPhrase = decayed(0.75, 0.035, previous.phrasePulse);

    const double oldPhase = m_pllPhase;
    m_pllPhase += std::clamp(previous.bpm, 45.0, 220.0) / 60 * dt;
    const bool halfCrossed = oldPhase < 0.5 && m_pllPhase >= 0.5;
    const bool cycleWrapped = m_pllPhase >= 1;
    if (cycleWrapped)
        m_pllPhase -= std::floor(m_pllPhase);
    const double refractory = std::clamp(60 / std::max(60.0, previous.bpm) * 0.42, 0.19, 0.3);

    bool accepted = false;
    bool active = false;
    if (out.isBeatGateOpen) {
        // A drum's ring wobbles from one short window to the next, in the log-flux as in the
        // bands near their ceiling: an onset also needs an attack, some band clearly louder than
        // it was just heard, on this tick or the one before (an attack may straddle two windows).
        const bool attack = vt - m_lastAttackTime <= attackSpan;
        const bool fluxOnset
            = attack && flux.flux > flux.adaptive && blend > std::max(0.022, 0.7 * gateLevel);
        const bool energyOnset
            = attack && flux.rise > flux.onsetFloor && blend > std::max(0.035, 0.85 * gateLevel);
        const bool usesFlux = settings.algorithm == BeatDetectionAlgorithm::rudazOdadudevMultiRes;
        // The wait runs from the last attack heard (the first attack counts, and its ring does
        // not). A beat the oscillator predicted a little early must not hide the attack it
        // predicted: that attack confirms the beat instead.
        const bool pastRefractory
            = m_lastAcousticOnsetTime == 0 || vt - m_lastAcousticOnsetTime >= refractory;
        accepted = pastRefractory && ((usesFlux && fluxOnset) || energyOnset);
        active = true;
    } else {
        active = m_lastAcousticOnsetTime > 0 && vt - m_lastAcousticOnsetTime < 1.8
            && std::max(input.slowEnvelope, input.phraseSlowEnvelope) >= 0.15 * gateLevel;
    }

    if (accepted) {
        const bool confirmsPrediction = m_lastBeatTimestamp > m_lastAcousticOnsetTime
            && vt - m_lastBeatTimestamp < refractory;
        // A confirmed prediction already moved the bar on: count from where it stood before.
        const int count
            = confirmsPrediction ? wrapped(previous.beatCount - 2, 4) + 1 : previous.beatCount;
        out.phraseCount = previous.phraseCount;
        out.phrasePulse = decayedPhrase;
        if (m_lastAcousticOnsetTime == 0) {
            out.phrasePulse = 1;
        } else if (vt - m_lastAcousticOnsetTime > std::max(0.88, 1.75 * m_localMedianIOI)) {
            out.phraseCount = previous.phraseCount + 1;
            out.phrasePulse = 1;
        }
        m_lastAcousticOnsetTime = vt;
        const double downbeatWeight
            = 0.52 * input.low + 0.33 * input.chromaNovelty + 0.15 * strength;
        const Onset onset = registerBeatOnset(vt, previous.bpm, count, downbeatWeight);
        out.bpm = onset.bpm;
        out.beatCount = onset.beatCount;
        out.rhythmConfidence = onset.confidence;
        out.noteDensity = onset.density;
        m_pllPhase = 0;
        out.beatPulse = 1;
        out.subdivisionPulse = 1;
        out.beatHappened = true;
    } else {
        out.beatPulse = decayedBeat;
        out.bpm = previous.bpm;
        out.beatCount = previous.beatCount;
        out.rhythmConfidence = previous.rhythmConfidence;
        out.noteDensity = previous.noteDensity;
        out.phraseCount = previous.phraseCount;
        out.phrasePulse = decayedPhrase;
        out.subdivisionPulse = decayedSubdivision;
        const bool recentOnset = m_lastAcousticOnsetTime > 0 && vt - m_lastAcousticOnsetTime < 1.8;
        if (active && halfCrossed && recentOnset)
            out.subdivisionPulse = std::max(out.subdivisionPulse, 0.88);
        if (cycleWrapped && active && settings.algorithm != BeatDetectionAlgorithm::spectralFlux) {
            const double period = 60 / std::clamp(previous.bpm, 50.0, 190.0);
            if (previous.rhythmConfidence >= 0.52 && m_lastAcousticOnsetTime > 0
                && vt - m_lastAcousticOnsetTime < 2.4 * period
                && vt - m_lastBeatTimestamp >= 0.82 * period) {
                m_lastBeatTimestamp = vt;
                out.beatCount = previous.beatCount % 4 + 1;
                out.subdivisionPulse = 0.85;
                out.beatPulse = 0.82;
                out.beatHappened = true;
            }
        }
        if (!active || (m_lastAcousticOnsetTime > 0 && vt - m_lastAcousticOnsetTime > 2.2)) {
            out.rhythmConfidence *= 0.985;
            out.noteDensity *= 0.96;
        }
    }
    out.beatPhase = m_pllPhase;
    out.onsetHistory = visualHistory();
    out.tempogramCurve = tempogramCurve();
    return out;
}

void BeatTracker::updateMultiResolutionTempogram()
{
    const auto ring
        = [&](int position) { return m_onsetGridRing[size_t(wrapped(position, gridSize))]; };
    double recent = 0;
    for (int i = 0; i < gridWindow; ++i)
        recent += ring(m_onsetGridWriteIdx - 1 - i);
    if (recent <= 0.05) {
        for (double &score : m_tempogramBank)
            score *= 0.94;
        return;
    }
    const auto smoothed
        = [&](int x) { return 0.25 * ring(x - 1) + 0.5 * ring(x) + 0.25 * ring(x + 1); };
    for (int g = 0; g < tempogramSize; ++g) {
        const double tempo = tempogramTempo(g, tempogramSize);
        const double lag = 3600 / tempo;
        const int l1 = std::max(int(std::lround(lag)), 6);
        const int l2 = int(std::lround(2 * lag));
        const int lh = std::max(int(std::lround(lag / 2)), 4);
        const int l3 = int(std::lround(3 * lag));
        double energy = 1e-6;
        double correlation = 0;
        for (int j = 0; j < gridWindow; j += 2) {
            const int i = wrapped(m_onsetGridWriteIdx - 1 - j, gridSize);
            const double o = m_onsetGridRing[size_t(i)];
            if (o <= 0.02)
                continue;
            const double weight = 1 - 0.35 * j / gridWindow;
            const double a1 = l1 < gridSize ? smoothed(i - l1) : 0;
            const double a2 = l2 > 0 && l2 < gridSize ? smoothed(i - l2) : 0;
            const double ah = lh < gridSize ? smoothed(i - lh) : 0;
            const double a3 = l3 > 0 && l3 < gridSize ? smoothed(i - l3) : 0;
            energy += o * weight;
            correlation += (0.5 * a1 + 0.26 * a2 + 0.14 * ah + 0.1 * a3) * o * weight;
        }
        // A log-normal prior around 118 BPM favours the tempo people tap to.
        const double octaves = std::log2(tempo / 118) / 0.72;
        const double prior = std::exp(-0.5 * octaves * octaves);
        m_tempogramBank[size_t(g)]
            = 0.76 * m_tempogramBank[size_t(g)] + 0.24 * prior * correlation / energy;
    }
}

double BeatTracker::octaveConsistentMedian(
    std::array<double, maximumBeatTimestamps> &candidates, size_t count, double currentBPM)
{
    // The same groove gives candidates an octave apart (hits on eighths and on beats) that the
    // counting range keeps apart when the tempo lies near its edges or in its overlap (93 BPM is
    // both 93 and 186). A median taken across octaves jumps between them, and the blend below
    // turns the jumps into tempos heard nowhere. So every candidate joins the octave of the
    // plain median first.
    std::sort(candidates.begin(), candidates.begin() + ptrdiff_t(count));
    const double reference = candidates[count / 2];
    for (size_t i = 0; i < count; ++i)
        candidates[i] = nearestOctave(candidates[i], reference);
    std::sort(candidates.begin(), candidates.begin() + ptrdiff_t(count));
    const double median = candidates[count / 2];
    // And the tempo stays in the octave it is counted in while the groove stays the same.
    const double octaves = std::log2(median / currentBPM);
    if (std::abs(octaves - std::round(octaves)) < sameTempoOctaves)
        return nearestOctave(median, currentBPM);
    return median;
}

double BeatTracker::tempoTarget(double medianTempo) const
{
    const auto largest = std::max_element(m_tempogramBank.begin(), m_tempogramBank.end());
    if (*largest <= 0.02)
        return medianTempo;
    const auto index = int(largest - m_tempogramBank.begin());
    double position = index;
    if (index > 0 && index < tempogramSize - 1) {
        const double a = m_tempogramBank[size_t(index - 1)];
        const double b = m_tempogramBank[size_t(index)];
        const double c = m_tempogramBank[size_t(index + 1)];
        const double d = a - 2 * b + c;
        if (std::abs(d) > 1e-6)
            position += std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
    }
    const double tempo = tempogramTempo(position, tempogramSize);
    if (std::abs(tempo - medianTempo) / std::max(medianTempo, 60.0) < 0.16)
        return 0.55 * medianTempo + 0.45 * tempo;
    return medianTempo;
}

double BeatTracker::tempogramSharpness() const
{
    const double largest = *std::max_element(m_tempogramBank.begin(), m_tempogramBank.end());
    if (largest <= 0.0001)
        return 0.35;
    const double mean
        = std::accumulate(m_tempogramBank.begin(), m_tempogramBank.end(), 0.0) / tempogramSize;
    return std::clamp((largest - mean) / largest, 0.0, 1.0);
}

int BeatTracker::nextBarPosition(int currentCount, double downbeatWeight)
{
    for (double &weight : m_barAccentWeights)
        weight *= 0.88;
    const int slot = wrapped(currentCount, 4);
    m_barAccentWeights[size_t(slot)] += 0.32 * downbeatWeight;
    const auto largest = std::max_element(m_barAccentWeights.begin(), m_barAccentWeights.end());
    // A beat clearly more accented than the current beat 1 becomes the downbeat.
    if (m_beatTimestamps.size() > 5 && *largest > 1.48 * m_barAccentWeights[0]
        && largest - m_barAccentWeights.begin() == slot) {
        std::swap(m_barAccentWeights[0], m_barAccentWeights[size_t(slot)]);
        return 1;
    }
    return slot + 1;
}

BeatTracker::Onset BeatTracker::registerBeatOnset(
    double at, double currentBPM, int currentCount, double downbeatWeight)
{
    m_lastBeatTimestamp = at;
    m_beatTimestamps.push_back(at);
    std::erase_if(m_beatTimestamps, [&](double t) { return at - t > beatMemorySeconds; });
    if (m_beatTimestamps.size() > maximumBeatTimestamps)
        m_beatTimestamps.erase(
            m_beatTimestamps.begin(), m_beatTimestamps.end() - ptrdiff_t(maximumBeatTimestamps));

    std::array<double, maximumBeatTimestamps> intervals {};
    std::array<double, maximumBeatTimestamps> candidates {};
    size_t count = 0;
    for (size_t i = 1; i < m_beatTimestamps.size(); ++i) {
        const double d = m_beatTimestamps[i] - m_beatTimestamps[i - 1];
        if (d < 0.18 || d > 2.2)
            continue;
        intervals[count] = d;
        candidates[count] = foldedTempo(60 / d);
        ++count;
    }

    Onset onset;
    onset.bpm = currentBPM;
    double intervalConfidence = 0.45;
    if (count > 0) {
        std::sort(intervals.begin(), intervals.begin() + ptrdiff_t(count));
        m_localMedianIOI = intervals[count / 2];
        const double median = octaveConsistentMedian(candidates, count, currentBPM);
        const double mean
            = std::accumulate(candidates.begin(), candidates.begin() + ptrdiff_t(count), 0.0)
            / double(count);
        double variance = 0;
        for (size_t i = 0; i < count; ++i)
            variance += (candidates[i] - mean) * (candidates[i] - mean);
        const double deviation = std::sqrt(variance / double(count));
        intervalConfidence = std::clamp(1 - (deviation / std::max(mean, 1.0)) / 0.32, 0.0, 1.0);
        const double blend = m_beatTimestamps.size() < 4 ? 0.55 : 0.65;
        const double target = std::clamp(tempoTarget(median), 45.0, 220.0);
        onset.bpm = roundedToTenths(target * blend + (1 - blend) * currentBPM);
    }
    const auto recentBeats = std::count_if(
        m_beatTimestamps.begin(), m_beatTimestamps.end(), [&](double t) { return at - t <= 3; });
    onset.density = std::clamp(double(recentBeats) / 3 / 5.5, 0.05, 1.0);
    onset.beatCount = nextBarPosition(currentCount, downbeatWeight);
    onset.confidence
        = std::min(1.0, std::max(0.15, 0.42 * tempogramSharpness() + 0.58 * intervalConfidence));
    return onset;
}

AudioSpectrumLevels BeatTracker::tap(double at, const AudioSpectrumLevels &previous)
{
    if (at > m_virtualTime)
        m_virtualTime = at;
    const Onset onset = registerBeatOnset(at, previous.bpm, previous.beatCount, 0.75);
    for (int i = 0; i < tempogramSize; ++i) {
        const double distance = (tempogramTempo(i, tempogramSize) - onset.bpm) / 7.5;
        auto &score = m_tempogramBank[size_t(i)];
        score = std::max(score, 0.85 * std::exp(-0.5 * distance * distance));
    }
    pushVisualOnset(1);

    AudioSpectrumLevels frame = previous;
    frame.peak = 1;
    frame.beatPulse = 1;
    frame.bpm = onset.bpm;
    frame.beatCount = onset.beatCount;
    frame.subdivisionPulse = 1;
    frame.rhythmConfidence = std::max(previous.rhythmConfidence, onset.confidence);
    frame.noteDensity = std::max(previous.noteDensity, onset.density);
    frame.onsetHistory = visualHistory();
    frame.tempogramCurve = tempogramCurve();
    return frame;
}

void BeatTracker::resyncDownbeat()
{
    m_pllPhase = 0;
    m_barAccentWeights = { 0.28, 0.08, 0.12, 0.08 };
}

QList<double> BeatTracker::tempogramCurve() const
{
    const double largest
        = std::max(*std::max_element(m_tempogramBank.begin(), m_tempogramBank.end()), 0.0001);
    QList<double> curve;
    curve.reserve(tempogramSize);
    for (const double score : m_tempogramBank)
        curve.append(std::clamp(score / largest, 0.0, 1.0));
    return curve;
}

QList<double> BeatTracker::visualHistory() const
{
    return QList<double>(m_visualOnsetHistory.begin(), m_visualOnsetHistory.end());
}

void BeatTracker::pushVisualOnset(double value)
{
    std::shift_left(m_visualOnsetHistory.begin(), m_visualOnsetHistory.end(), 1);
    m_visualOnsetHistory.back() = value;
}
