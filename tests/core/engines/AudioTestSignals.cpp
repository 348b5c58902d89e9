/*
 * Synthesizes the sounds that the audio tests analyse, as plain vectors of mono samples. Drum hits
 * are added on top of what a buffer already holds, so overlapping hits sum and a hit near the end
 * is cut off there. Each function that needs noise creates its own generator from the same fixed
 * seed, so equal arguments give equal samples whatever was called before.
 */
#include "AudioTestSignals.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace AudioTestSignals {

namespace {

// Rounds to the nearest frame, so a product that lands just below a whole number does not lose
// one: 0.004 s at 44100 Hz is 176.4, giving 176. The time must not be negative, as the result is
// unsigned.
size_t frames(double seconds, double rate)
{
    return size_t(std::llround(seconds * rate));
}

// A small linear congruential generator: the same noise on every run and machine.
class Noise {
public:
    float next()
    {
        // Unsigned arithmetic wraps modulo 2^64, which is the modulus of the generator.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Drops the 11 lowest bits, the least random ones in such a generator, and scales the
        // other 53 to 0…1 and then to -1…1.
        return float(double(m_state >> 11) / double(1ULL << 53) * 2 - 1);
    }

private:
    uint64_t m_state = 0x2545F4914F6CDD1DULL;
};

// Mixes a tone that drops from 120 Hz towards 60 Hz with a noise click. The click decays over 4 ms
// and the body over 50 ms, so only the attack is bright.
void addKick(std::vector<float> &out, size_t at, double rate, Noise &noise)
{
    const size_t length = frames(0.12, rate);
    // The second condition also covers a start at or past the end of the buffer, where nothing is
    // written.
    for (size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double body = std::sin(2 * std::numbers::pi * (60 + 60 * std::exp(-t / 0.03)) * t);
        const double click = noise.next() * std::exp(-t / 0.004);
        out[at + i] += float(0.8 * std::exp(-t / 0.05) * body + 0.3 * click);
    }
}

void addSnare(std::vector<float> &out, size_t at, double rate, Noise &noise)
{
    const size_t length = frames(0.15, rate);
    for (size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The tone fades a little faster than the noise added below (40 ms against 50 ms), so the
        // tail is mostly noise.
        const double tone = std::sin(2 * std::numbers::pi * 190 * t) * std::exp(-t / 0.04);
        out[at + i] += float(0.35 * tone + 0.45 * noise.next() * std::exp(-t / 0.05));
    }
}

void addHat(std::vector<float> &out, size_t at, double rate, Noise &noise)
{
    const size_t length = frames(0.04, rate);
    // Starting from 0 makes the first output the plain noise value.
    float previous = 0;
    for (size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = double(i) / rate;
        const float white = noise.next();
        // A first difference keeps mostly the high frequencies of the noise.
        out[at + i] += float(0.25 * (white - previous) * std::exp(-t / 0.012));
        previous = white;
    }
}

} // namespace

std::vector<float> sine(double frequency, double seconds, double amplitude, double rate)
{
    std::vector<float> out(frames(seconds, rate));
    // The phase is computed from the index instead of being summed up, so rounding errors do not
    // build up over a long sound.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

std::vector<float> silence(double seconds, double rate)
{
    return std::vector<float>(frames(seconds, rate), 0.0f);
}

std::vector<float> noise(double seconds, double amplitude, double rate)
{
    Noise generator;
    std::vector<float> out(frames(seconds, rate));
    for (float &sample : out)
        sample = float(amplitude) * generator.next();
    return out;
}

std::vector<float> clickTrack(double bpm, double seconds, double rate)
{
    std::vector<float> out(frames(seconds, rate), 0.0f);
    Noise generator;
    // At 120 BPM a beat lasts 0.5 s, so 10 s hold 20 kicks, the first at 0 and the last at 9.5 s.
    const double period = 60 / bpm;
    for (double t = 0; t < seconds; t += period)
        addKick(out, frames(t, rate), rate, generator);
    return out;
}

std::vector<float> drumLoop(double bpm, double seconds, double rate)
{
    std::vector<float> out(frames(seconds, rate), 0.0f);
    Noise generator;
    // Half a beat: 0.25 s at 120 BPM. Four steps make two beats, so step 0 is a kick, step 2 a
    // snare, and the odd steps carry the hat alone.
    const double eighth = 30 / bpm;
    int step = 0;
    for (double t = 0; t < seconds; t += eighth, ++step) {
        const size_t at = frames(t, rate);
        if (step % 4 == 0)
            addKick(out, at, rate, generator);
        if (step % 4 == 2)
            addSnare(out, at, rate, generator);
        addHat(out, at, rate, generator);
    }
    return out;
}

std::vector<float> applause(double seconds, double rate)
{
    std::vector<float> out(frames(seconds, rate), 0.0f);
    Noise generator;
    const size_t burst = frames(0.025, rate);
    double t = 0;
    while (t < seconds) {
        const size_t at = frames(t, rate);
        // Noise from -1 to 1 becomes a loudness from 0.2 to 1. The gap drawn after the burst adds
        // 1.0001 instead of 1, which keeps the logarithm finite when the noise is exactly -1.
        const double amplitude = 0.2 + 0.4 * (generator.next() + 1);
        for (size_t i = 0; i < burst && at + i < out.size(); ++i)
            out[at + i]
                += float(0.3 * amplitude * generator.next() * std::exp(-double(i) / rate / 0.008));
        // Exponential gaps of mean 1/30 s.
        t += -std::log(0.5 * (generator.next() + 1.0001)) / 30;
    }
    return out;
}

std::vector<float> speechLike(double seconds, double rate)
{
    std::vector<float> out(frames(seconds, rate), 0.0f);
    // A bell curve around the centre: a harmonic one width away keeps 1/e of the gain, about 0.37.
    const auto formant = [](double frequency, double centre, double width, double gain) {
        const double x = (frequency - centre) / width;
        return gain * std::exp(-x * x);
    };
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // Each 0.22 s cycle sounds for 0.16 s and leaves the remaining 0.06 s at the zeros the
        // buffer was filled with.
        const double syllable = std::fmod(t, 0.22);
        if (syllable >= 0.16)
            continue;
        // Half a sine wave, 0 at both ends of the syllable, so it starts and stops without a
        // click.
        const double envelope = std::sin(std::numbers::pi * syllable / 0.16);
        const double f0 = 120 + 20 * std::sin(2 * std::numbers::pi * 1.3 * t);
        double voiced = 0;
        // With a pitch of 100 to 140 Hz, 29 harmonics reach at least 2900 Hz, past the centre of
        // the highest formant at 2600 Hz.
        for (int harmonic = 1; harmonic < 30; ++harmonic) {
            const double f = f0 * harmonic;
            const double gain
                = formant(f, 700, 200, 1) + formant(f, 1200, 250, 0.6) + formant(f, 2600, 300, 0.3);
            voiced += gain * std::sin(2 * std::numbers::pi * f0 * harmonic * t);
        }
        out[i] = float(0.3 * envelope * voiced);
    }
    return out;
}

std::vector<float> sustainedChord(double seconds, double rate)
{
    std::vector<float> out(frames(seconds, rate), 0.0f);
    for (const double root : { 220.0, 277.18, 329.63 }) {
        for (int harmonic = 1; harmonic <= 4; ++harmonic) {
            // Amplitudes fall as 1/harmonic. Even if all twelve partials peaked together, the sum
            // would be 3 × 0.12 × 2.083 = 0.75, so the chord stays within ±1.
            const double amplitude = 0.12 / harmonic;
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += float(amplitude
                    * std::sin(2 * std::numbers::pi * root * harmonic * double(i) / rate));
        }
    }
    return out;
}

// Takes the first sound by value and grows that copy, so the caller's vector stays as it was
// unless it is moved in.
std::vector<float> concatenated(std::vector<float> first, const std::vector<float> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace AudioTestSignals
