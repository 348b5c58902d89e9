/*
 * Turns a short run of samples into a FilterBankFrame. analyse() runs Goertzel filters at a fixed
 * table of centre frequencies, eight bands per pass, compresses each magnitude to 0…1 and folds
 * the results in a single loop into bars, range sums, chroma, onset means and the centroid.
 * curve() resamples a finished frame's bands. Apart from the frequency table, computed once, no
 * state is kept between calls.
 */
#include "AudioFilterBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int maximumWindow = 512;
// Last band of each sub-band, inclusive. The final entry must stay the last band (47), because the
// search in onsetSubBand() has no other bound.
constexpr std::array<int, FilterBankFrame::onsetSubBandCount> onsetSubBandLast { 10, 22, 35, 47 };

// The Goertzel recursion of several bands at once: each band's recursion is a chain of dependent
// steps, and running independent chains side by side keeps the processor busy (the per-band
// arithmetic, and so the result, is the same as one band at a time).
constexpr int bandsPerPass = 8;
// Each pass reads eight frequencies and writes eight magnitudes, so a remainder would run past the
// arrays; 48 bands make six passes.
static_assert(FilterBankFrame::bandCount % bandsPerPass == 0);

// Both pointers must have bandsPerPass entries behind them, and `samples` must not be empty, since
// its size is a divisor.
void goertzelMagnitudes(std::span<const float> samples, const double *frequencies,
    double sampleRate, double *magnitudes)
{
    std::array<double, bandsPerPass> c {};
    std::array<double, bandsPerPass> s1 {};
    std::array<double, bandsPerPass> s2 {};
    for (int b = 0; b < bandsPerPass; ++b)
        c[size_t(b)] = 2 * std::cos(2 * std::numbers::pi * frequencies[b] / sampleRate);
    for (const float sample : samples) {
        const double x = sample;
        for (size_t b = 0; b < bandsPerPass; ++b) {
            const double s = c[b] * s1[b] + x - s2[b];
            s2[b] = s1[b];
            s1[b] = s;
        }
    }
    for (size_t b = 0; b < bandsPerPass; ++b) {
        // Squared magnitude from the last two states alone. Rounding can leave it slightly below
        // zero, hence the clamp before the root; dividing by the length makes a full-scale sine on
        // a centre read about 0.5 for any window size.
        const double power = s1[b] * s1[b] + s2[b] * s2[b] - c[b] * s1[b] * s2[b];
        magnitudes[b] = std::sqrt(std::max(power, 0.0)) / double(samples.size());
    }
}

// Magnitude to a 0…1 band value, tilted so that high bands (naturally weaker) read comparably.
double bandValue(double magnitude, double position)
{
    // The factor grows from 16 at the lowest band to 37.6 at the highest. The exponent then lifts
    // quiet values: 0.1 becomes about 0.24.
    const double m = std::min(magnitude * 16 * (1 + 1.35 * position), 1.0);
    return m > 0.0005 ? std::min(std::pow(m, 0.62), 1.0) : 0.0;
}

int onsetSubBand(int band)
{
    int subBand = 0;
    while (band > onsetSubBandLast[size_t(subBand)])
        ++subBand;
    return subBand;
}

void addToChroma(FilterBankFrame &frame, double frequency, double value)
{
    // The lower limit also keeps the note number positive for the modulo: 55 Hz is note 33, and
    // 440 Hz is note 69, which lands in chroma slot 9.
    if (frequency < 55 || frequency > 3520 || value <= 0.002)
        return;
    const auto note = std::lround(12 * std::log2(frequency / 440) + 69);
    frame.chroma[size_t(note % 12)] += value;
}

} // namespace

std::array<double, FilterBankFrame::curveCount> FilterBankFrame::curve() const
{
    std::array<double, curveCount> points {};
    for (int j = 0; j < curveCount; ++j) {
        // Point 1 falls at 1/95 × 47 ≈ 0.49, about halfway between bands 0 and 1; the last point
        // falls exactly on band 47, where the neighbour is clamped.
        const double x = double(j) / (curveCount - 1) * (bandCount - 1);
        const int i0 = int(std::floor(x));
        const int i1 = std::min(i0 + 1, bandCount - 1);
        const double r = x - i0;
        points[size_t(j)] = (1 - r) * bands[size_t(i0)] + r * bands[size_t(i1)];
    }
    return points;
}

namespace AudioFilterBank {

double centreFrequency(int band)
{
    return 35 * std::pow(420.0, double(band) / (FilterBankFrame::bandCount - 1));
}

FilterBankFrame analyse(std::span<const float> window, double sampleRate, float gain)
{
    FilterBankFrame frame;
    const auto samples = window.first(std::min<size_t>(window.size(), maximumWindow));
    if (samples.empty() || sampleRate <= 0)
        return frame;
    static const auto frequencies = [] {
        std::array<double, FilterBankFrame::bandCount> centres {};
        for (int k = 0; k < FilterBankFrame::bandCount; ++k)
            centres[size_t(k)] = centreFrequency(k);
        return centres;
    }();
    std::array<double, FilterBankFrame::bandCount> magnitudes {};
    for (int k = 0; k < FilterBankFrame::bandCount; k += bandsPerPass)
        goertzelMagnitudes(samples, &frequencies[size_t(k)], sampleRate, &magnitudes[size_t(k)]);
    std::array<int, FilterBankFrame::onsetSubBandCount> subBandCounts {};
    double weighted = 0;
    // Keeps the centroid of silence at 0 instead of 0/0.
    double total = 1e-9;
    for (int k = 0; k < FilterBankFrame::bandCount; ++k) {
        const double position = double(k) / (FilterBankFrame::bandCount - 1);
        const double frequency = frequencies[size_t(k)];
        const double v = bandValue(magnitudes[size_t(k)] * gain, position);
        frame.bands[size_t(k)] = v;
        // Three neighbouring bands share a bar and the loudest sets it.
        auto &bar = frame.bars[size_t(std::min(k / 3, FilterBankFrame::barCount - 1))];
        bar = std::max(bar, v);
        (frequency < 250 ? frame.lowSum : frequency < 2500 ? frame.midSum : frame.highSum) += v;
        const int subBand = onsetSubBand(k);
        frame.onsetSubBands[size_t(subBand)] += v;
        ++subBandCounts[size_t(subBand)];
        addToChroma(frame, frequency, v);
        weighted += v * position;
        total += v;
    }
    for (int i = 0; i < FilterBankFrame::onsetSubBandCount; ++i)
        frame.onsetSubBands[size_t(i)] /= subBandCounts[size_t(i)];
    frame.centroid = std::clamp(weighted / total, 0.0, 1.0);
    return frame;
}

} // namespace AudioFilterBank
