/*
 * Scores a window of sound as percussion, speech, music or applause from hand-tuned features. The
 * window is cut into short frames, each turned into a spectrum and compared with the frame before
 * it. The per-frame figures are then pooled into rates, spreads and means, joined by the voice
 * detector's share of voiced frames. Soft thresholds on those features multiply into one score per
 * label. Tables, scratch buffers and the previous frame's spectrum live in the object, so one
 * instance must not serve two threads at once.
 */
#include "SpectralSoundClassifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// Eight bands, equally wide in pitch, span 60 Hz to 12 kHz: each upper edge is 200^(1/8), about
// 1.94 times, the lower, so the first runs from 60 to about 116 Hz.
constexpr int bandCount = 8;
constexpr double lowestBand = 60;
constexpr double highestBand = 12000;
// Full scale is 1.0, so this is -60 dB; below it the other features are not consulted.
constexpr double quietRms = 0.001;
// Fewer than this many bands rising at once is a tonal or narrow-band onset, not a transient.
constexpr int broadbandBands = 5;
// Counted in frames: at 48 kHz, three frames of 1024 samples are 64 ms.
constexpr int minimumOnsetGap = 3;

// A soft threshold: 0 up to `from`, 1 from `to` on, and an S-curve between. smoothstep(6, 12, 7.5)
// has t = 0.25 and gives about 0.16. The two edges must differ, since their difference is the
// divisor.
double smoothstep(double from, double to, double x)
{
    const double t = std::clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// In-place radix-2 FFT; `twiddles` holds e^(-2πik/n) for k < n/2.
void fft(std::vector<std::complex<double>> &data, const std::vector<std::complex<double>> &twiddles)
{
    // The size must be a power of two, as both the reordering and the doubling passes below rely
    // on halving it evenly.
    const size_t n = data.size();
    // Bit-reversal reordering: j counts in step with i but with its bits mirrored, so for n = 8, i
    // = 1 meets j = 4 and i = 3 meets j = 6. Swapping just when i < j keeps a pair from being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Each pass merges pairs of half-length transforms. The one twiddle table serves every pass by
    // striding: for n = 1024 and length 8, step k uses entry 128k.
    for (size_t length = 2; length <= n; length <<= 1) {
        const size_t stride = n / length;
        for (size_t start = 0; start < n; start += length) {
            for (size_t k = 0; k < length / 2; ++k) {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * twiddles[k * stride];
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

// Takes its own copy because nth_element reorders it. The index is rounded down without
// interpolation: of 30 values, fraction 0.9 picks index 26 and 0.1 picks index 2.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    const auto index = size_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(index), values.end());
    return values[index];
}

// With an even count this is the lower of the two middle values, not their mean.
double median(const std::vector<double> &values)
{
    return percentile(values, 0.5);
}

// Onsets: local maxima of the flux that stand out from its median by its spread, and from the
// flux of a steady sound by an absolute margin.
std::vector<size_t> onsetFrames(const std::vector<double> &flux)
{
    std::vector<double> deviations;
    const double center = median(flux);
    for (const double value : flux)
        deviations.push_back(std::abs(value - center));
    // The spread is the median absolute deviation, which a few strong onsets hardly shift. With a
    // median of 0.02 and a deviation of 0.005 the sum is 0.03, so the floor of 0.04 applies.
    const double threshold = std::max(center + 2 * median(deviations), 0.04);
    std::vector<size_t> onsets;
    for (size_t t = 1; t + 1 < flux.size(); ++t) {
        // The uneven comparison makes a plateau of equal values count once, at its last frame. The
        // first and last frames cannot be peaks, having a neighbour on one side only.
        const bool peak = flux[t] >= flux[t - 1] && flux[t] > flux[t + 1];
        // The earlier peak wins, whatever the heights: after an onset at frame 10, a peak at 12 is
        // dropped and one at 13 is kept.
        if (peak && flux[t] > threshold
            && (onsets.empty() || t - onsets.back() >= size_t(minimumOnsetGap)))
            onsets.push_back(t);
    }
    return onsets;
}

} // namespace

void SpectralSoundClassifier::prepare(int frameSize, double sampleRate)
{
    // The tables depend on these two values alone, so windows of an unchanged format reuse them.
    if (frameSize == m_frameSize && sampleRate == m_sampleRate)
        return;
    m_frameSize = frameSize;
    m_sampleRate = sampleRate;
    m_hann.resize(size_t(frameSize));
    for (int i = 0; i < frameSize; ++i)
        m_hann[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (frameSize - 1)));
    m_fft.resize(size_t(frameSize));
    m_twiddles.resize(size_t(frameSize / 2));
    for (int k = 0; k < frameSize / 2; ++k)
        m_twiddles[size_t(k)] = std::polar(1.0, -2 * std::numbers::pi * k / frameSize);
    m_magnitude.assign(size_t(frameSize / 2 + 1), 0);
    // What each bin counts for, worked out once per frame size and rate.
    const double binWidth = sampleRate / frameSize;
    const double bandRatio = std::pow(highestBand / lowestBand, 1.0 / bandCount);
    m_bins.assign(m_magnitude.size(), {});
    // Bin 0, the constant offset, keeps its defaults and is left out of the analysis loops too.
    for (size_t k = 1; k < m_bins.size(); ++k) {
        const double frequency = double(k) * binWidth;
        Bin &bin = m_bins[k];
        bin.voice = frequency >= 300 && frequency <= 3400;
        bin.flatness = frequency >= 100 && frequency <= 8000;
        if (frequency >= lowestBand && frequency < highestBand) {
            // The band is the number of whole band ratios above 60 Hz: 1000 Hz gives 2.81 / 0.662
            // = 4.25, so band 4. The cap guards against rounding up to band 8 just below 12 kHz.
            // Bins outside the range stay at -1.
            bin.band = std::min(
                int(std::log(frequency / lowestBand) / std::log(bandRatio)), bandCount - 1);
        }
    }
}

SpectralSoundClassifier::Frame SpectralSoundClassifier::analyseFrame(const float *samples)
{
    // Overwrites the whole buffer, imaginary parts included, since the transform left the last
    // spectrum in it.
    for (int i = 0; i < m_frameSize; ++i)
        m_fft[size_t(i)] = double(samples[i] * m_hann[size_t(i)]);
    fft(m_fft, m_twiddles);
    Frame frame;
    m_bandEnergy.assign(bandCount, 0);
    double logPowerSum = 0;
    double powerProduct = 1;
    int productTerms = 0;
    double powerSum = 0;
    int flatnessBins = 0;
    double dot = 0;
    // The tiny starting values keep the similarity's divisor above zero for digital silence, which
    // then yields 0 instead of NaN.
    double norm = 1e-24;
    double previousNorm = 1e-24;
    const bool hasPrevious = m_previousMagnitude.size() == m_magnitude.size();
    for (size_t k = 1; k < m_magnitude.size(); ++k) {
        // Dividing by half the frame size makes levels independent of it; a full-scale sine
        // centred on a bin reads about 0.5, as the Hann window halves it.
        const double magnitude = std::sqrt(std::norm(m_fft[k])) / (m_frameSize / 2.0);
        const double power = magnitude * magnitude;
        const Bin &bin = m_bins[k];
        m_magnitude[k] = magnitude;
        frame.energy += power;
        if (bin.voice)
            frame.voiceEnergy += power;
        if (bin.flatness) {
            // One logarithm per eight bins: the product of eight powers stays well in range.
            powerProduct *= power + 1e-14;
            if (++productTerms == 8) {
                logPowerSum += std::log(powerProduct);
                powerProduct = 1;
                productTerms = 0;
            }
            powerSum += power + 1e-14;
            ++flatnessBins;
        }
        if (bin.band >= 0)
            m_bandEnergy[size_t(bin.band)] += power;
        if (hasPrevious) {
            dot += magnitude * m_previousMagnitude[k];
            previousNorm += m_previousMagnitude[k] * m_previousMagnitude[k];
        }
        norm += power;
    }
    // Takes in the last one to seven bins that did not fill a group of eight; with none left over
    // the product is 1 and adds 0.
    logPowerSum += std::log(powerProduct);
    // Geometric over arithmetic mean of the power: near 1 for an even, noise-like spectrum, near 0
    // when a few bins dominate.
    if (flatnessBins > 0)
        frame.flatness = std::exp(logPowerSum / flatnessBins) / (powerSum / flatnessBins);
    // The cosine between this magnitude spectrum and the previous one, so loudness alone does not
    // change it. A frame without a predecessor counts as unchanged.
    frame.similarity = hasPrevious ? dot / std::sqrt(norm * previousNorm) : 1;

    // Log-compressed magnitude flux: how much louder this frame is than the previous, bin by bin.
    m_previousLogMagnitude.resize(m_magnitude.size(), 0);
    for (size_t k = 1; k < m_magnitude.size(); ++k) {
        const double logMagnitude = std::log1p(100 * m_magnitude[k]);
        // Falling bins add nothing, so a decaying sound does not cancel a rise elsewhere.
        frame.flux += std::max(0.0, logMagnitude - m_previousLogMagnitude[k]);
        m_previousLogMagnitude[k] = logMagnitude;
    }
    frame.flux /= double(m_magnitude.size() - 1);
    // A band rises when its energy more than doubles (3 dB) and exceeds a small floor, which keeps
    // near-silent fluctuations out.
    if (m_previousBandEnergy.size() == size_t(bandCount)) {
        for (int band = 0; band < bandCount; ++band) {
            if (m_bandEnergy[size_t(band)] > 1e-8
                && m_bandEnergy[size_t(band)] > 2 * m_previousBandEnergy[size_t(band)])
                ++frame.risingBands;
        }
    }
    // Stored last, because the comparisons above still need the preceding frame's values.
    m_previousBandEnergy = m_bandEnergy;
    m_previousMagnitude = m_magnitude;
    return frame;
}

SpectralSoundClassifier::Features SpectralSoundClassifier::features(
    std::span<const float> window, double sampleRate)
{
    Features features;
    if (window.empty() || sampleRate <= 0)
        return features;
    double squares = 0;
    for (const float sample : window)
        squares += double(sample) * sample;
    features.rms = std::sqrt(squares / double(window.size()));

    // The largest power of two lasting at most 30 ms, but at least 256 samples: at 48 kHz the
    // limit is 1440, giving 1024 samples or about 21 ms.
    int frameSize = 256;
    while (frameSize * 2 <= 0.03 * sampleRate)
        frameSize *= 2;
    prepare(frameSize, sampleRate);
    // Drops the history but not the tables, so the first frame is not compared with the end of an
    // earlier window.
    m_previousLogMagnitude.clear();
    m_previousMagnitude.clear();
    m_previousBandEnergy.clear();
    const int hop = frameSize;
    std::vector<Frame> frames;
    // Frames do not overlap, and a tail shorter than a frame is ignored: 31200 samples give 30
    // frames of 1024.
    for (size_t start = 0; start + size_t(frameSize) <= window.size(); start += size_t(hop))
        frames.push_back(analyseFrame(window.data() + start));
    // Too few frames for meaningful statistics: the level is already set and everything else stays
    // 0.
    if (frames.size() < 4)
        return features;
    // The first frame has nothing to rise from.
    frames.front().flux = 0;
    frames.front().risingBands = 0;

    const double duration = double(window.size()) / sampleRate;
    std::vector<double> flux;
    std::vector<double> loudness;
    std::vector<double> envelope;
    double energy = 0;
    double voiceEnergy = 0;
    double flatness = 0;
    double similarity = 0;
    for (const Frame &frame : frames) {
        flux.push_back(frame.flux);
        // The added floor puts a silent frame at -120 dB instead of minus infinity.
        loudness.push_back(10 * std::log10(frame.energy + 1e-12));
        envelope.push_back(std::sqrt(frame.voiceEnergy));
        energy += frame.energy;
        voiceEnergy += frame.voiceEnergy;
        flatness += frame.flatness;
        similarity += frame.similarity;
    }
    const auto onsets = onsetFrames(flux);
    const auto broadband = std::count_if(onsets.begin(), onsets.end(), [&](size_t t) {
        // The frame before counts as well, since an attack straddling two frames can lift the
        // bands in one and peak in flux in the next.
        return frames[t].risingBands >= broadbandBands
            || (t > 0 && frames[t - 1].risingBands >= broadbandBands);
    });
    features.onsetRate = double(onsets.size()) / duration;
    features.broadbandOnsetRate = double(broadband) / duration;
    double onsetFlux = 0;
    for (const size_t t : onsets)
        onsetFlux += flux[t];
    // The floor on the median stops near-zero flux between hits from inflating the contrast
    // without bound.
    features.onsetContrast
        = onsets.empty() ? 0 : onsetFlux / double(onsets.size()) / std::max(median(flux), 0.002);
    features.dynamicRangeDb = percentile(loudness, 0.9) - percentile(loudness, 0.1);
    const double envelopeMean
        = std::accumulate(envelope.begin(), envelope.end(), 0.0) / double(envelope.size());
    double envelopeVariance = 0;
    for (const double value : envelope)
        envelopeVariance += (value - envelopeMean) * (value - envelopeMean);
    features.modulationDepth
        = std::sqrt(envelopeVariance / double(envelope.size())) / std::max(envelopeMean, 1e-9);
    features.voiceBandShare = voiceEnergy / std::max(energy, 1e-12);
    features.peakiness = 1 - flatness / double(frames.size());
    features.stability = similarity / double(frames.size());
    // The detector splits the raw window into its own 10 ms frames, independent of the spectral
    // ones. The reference points into the detector and holds until its next call.
    const auto &voiced = m_voiceDetector.frames(window, sampleRate);
    if (!voiced.empty())
        features.voicedShare
            = double(std::count(voiced.begin(), voiced.end(), true)) / double(voiced.size());
    return features;
}

QList<SoundClassification> SpectralSoundClassifier::classify(
    std::span<const float> window, double sampleRate)
{
    const Features f = features(window, sampleRate);
    if (f.rms < quietRms)
        return { { QStringLiteral("silence"), 1.0 } };
    // A product, so both are needed: dense broadband onsets and a noise-like spectrum, as one
    // minus peakiness is the mean flatness.
    const double applause
        = smoothstep(6, 12, f.broadbandOnsetRate) * smoothstep(0.5, 0.7, 1 - f.peakiness);
    // The voice detector hears voiced sound, sung and played notes included; speech is that sound
    // when it is pitched and in the voice band (not drums or noise), keeps stopping and starting
    // (pauses between syllables and words, unlike held notes) and keeps changing its spectrum as
    // it speaks (unlike notes, which ring on unchanged between their attacks).
    const double voiced = smoothstep(0.2, 0.5, f.voicedShare);
    const double pitched
        = smoothstep(0.65, 0.85, f.peakiness) * smoothstep(0.05, 0.2, f.voiceBandShare);
    // Either sign of interruption is enough, hence the maximum.
    const double broken
        = std::max(smoothstep(15, 30, f.dynamicRangeDb), smoothstep(0.5, 0.9, f.modulationDepth));
    const double changing = 1 - smoothstep(0.87, 0.94, f.stability);
    const double voice = voiced * pitched * broken * changing;
    // Distinct onsets at a playing rate, standing out from the sound between them; noisy hits
    // (drums rather than struck strings) count from a slower rate, as a slow groove has one or
    // two in a window.
    const double noisy = smoothstep(0.1, 0.25, 1 - f.peakiness);
    // One onset in 0.65 s is about 1.5 per second: the plain ramp gives about 0.40, while a fully
    // noisy sound already gets 1.
    const double playingRate
        = std::max(smoothstep(0.8, 2.5, f.onsetRate), noisy * smoothstep(0.3, 1.5, f.onsetRate));
    // Very dense onsets fade out again. Full applause leaves a fifth of the score and a full voice
    // two fifths, so those labels outrank it.
    const double percussion = playingRate * (1 - smoothstep(14, 24, f.onsetRate))
        * std::max(smoothstep(6, 18, f.dynamicRangeDb), smoothstep(3, 8, f.onsetContrast))
        * (1 - 0.8 * applause) * (1 - 0.6 * voice);
    // Speech is tonal too: where a voice speaks, it outranks the tonal reading.
    const double music = smoothstep(0.5, 0.8, f.peakiness) * smoothstep(0.7, 0.95, f.stability)
        * (1 - 0.5 * voice);
    // The scores are independent and need not sum to 1; all four labels are returned, even at 0.
    QList<SoundClassification> labels { { QStringLiteral("percussion"), percussion },
        { QStringLiteral("speech"), voice }, { QStringLiteral("music"), music },
        { QStringLiteral("applause"), applause } };
    // Stability settles ties in the order listed above.
    std::stable_sort(labels.begin(), labels.end(),
        [](const auto &a, const auto &b) { return a.confidence > b.confidence; });
    return labels;
}
