#pragma once

#include <array>
#include <span>

// The spectrum of one analysis window: 48 Goertzel bands with centres at a constant ratio from
// 35 Hz to 35 × 420 Hz, and what the descriptors read from them. Fixed-size: no allocation.
struct FilterBankFrame {
    static constexpr int bandCount = 48;
    static constexpr int barCount = 16;
    static constexpr int curveCount = 96;
    static constexpr int onsetSubBandCount = 4;

    std::array<double, bandCount> bands {};
    std::array<double, barCount> bars {};
    std::array<double, 12> chroma {};
    // Band means of the onset sub-bands (bands 0…10, 11…22, 23…35, 36…47).
    std::array<double, onsetSubBandCount> onsetSubBands {};
    double lowSum = 0;
    double midSum = 0;
    double highSum = 0;
    // Brightness: the band-position centroid, 0…1.
    double centroid = 0;

    std::array<double, curveCount> curve() const;
};

namespace AudioFilterBank {
double centreFrequency(int band);
// Analyses at most the first 512 samples, scaled by `gain`.
FilterBankFrame analyse(std::span<const float> window, double sampleRate, float gain);
} // namespace AudioFilterBank
