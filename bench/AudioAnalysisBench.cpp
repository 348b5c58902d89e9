// Measures the audio analysis: the cost of one analysis tick on a synthetic mix (drums and a held
// chord), then a real-time run at 120 Hz where a "sound card" thread delivers 256-frame buffers
// at 48 kHz, reporting the CPU per core of the analysis and the classifier, and the resident
// memory over the run (target: under 5 % of one core, and no growth).
// Usage: bench_AudioAnalysisBench [seconds of the real-time run, 600 by default]
#include "engines/AudioInputEngine.h"
#include "engines/FeederAudioCapture.h"
#include "engines/SpectralSoundClassifier.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace {

constexpr double sampleRate = 48000;
constexpr int bufferFrames = 256;

double cpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Sixteen seconds of kick, snare, hi-hat and an A major chord, looped by the callers.
std::vector<float> syntheticMix()
{
    std::vector<float> mix(size_t(16 * sampleRate), 0.0f);
    uint32_t noise = 12345;
    const auto white = [&] {
        noise = noise * 1664525u + 1013904223u;
        return float(noise >> 8) / float(1u << 24) * 2 - 1;
    };
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double beat = std::fmod(t, 0.5);
        const double eighth = std::fmod(t, 0.25);
        double sample = 0;
        for (const double root : { 220.0, 277.18, 329.63 })
            sample += 0.08 * std::sin(2 * std::numbers::pi * root * t);
        if (std::fmod(t, 1.0) < 0.5)
            sample += 0.7 * std::exp(-beat / 0.05) * std::sin(2 * std::numbers::pi * 60 * beat);
        else
            sample += 0.4 * std::exp(-beat / 0.05) * white();
        sample += 0.15 * std::exp(-eighth / 0.01) * white();
        mix[i] = float(sample);
    }
    return mix;
}

std::unique_ptr<AudioInputEngine> makeEngine(
    FeederAudioCapture *&feeder, std::function<double()> clock)
{
    auto capture = std::make_unique<FeederAudioCapture>();
    feeder = capture.get();
    auto engine = std::make_unique<AudioInputEngine>(
        std::move(capture), std::make_unique<SpectralSoundClassifier>(), std::move(clock));
    engine->setSelectedDeviceID(1);
    engine->setEmitSpectrumEvents(true);
    engine->setEmitBeatEvents(true);
    engine->onEvent = [](const SensorIncomingEvent &) {};
    return engine;
}

// The engine opens its input on its worker's thread: the sound goes in once it has.
void startAndWait(AudioInputEngine &engine)
{
    engine.start();
    while (engine.isOpening()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The analysis tick alone, on the main thread, as fast as it goes.
void measureTick(const std::vector<float> &mix)
{
    double clock = 1;
    FeederAudioCapture *feeder = nullptr;
    auto engine = makeEngine(feeder, [&] { return clock; });
    engine->setEnableNeuralAudio(false);
    startAndWait(*engine);
    const size_t hop = 400;
    const int ticks = 20000;
    double busy = 0;
    size_t position = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        if (position + hop > mix.size())
            position = 0;
        feeder->feedMono(std::span(mix).subspan(position, hop));
        position += hop;
        clock += 1.0 / 120;
        const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        engine->analyseNextWindow();
        busy += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    const double perTick = busy / ticks;
    std::printf("%-40s %8.1f µs\n", "one analysis tick (512 samples)", perTick * 1e6);
    std::printf("%-40s %8.2f %% of one core\n", "  so at 120 Hz", perTick * 120 * 100);
}

// The classifier on one window, as its thread runs it about six times a second.
void measureClassifier(const std::vector<float> &mix)
{
    SpectralSoundClassifier classifier;
    const auto window = size_t(SoundClassifier::windowDuration * sampleRate);
    const auto hop = size_t(double(window) * (1 - SoundClassifier::overlapFactor));
    const int windows = 200;
    const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    size_t position = 0;
    for (int i = 0; i < windows; ++i) {
        if (position + window > mix.size())
            position = 0;
        classifier.classify(std::span(mix).subspan(position, window), sampleRate);
        position += hop;
    }
    const double perWindow = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before) / windows;
    std::printf("%-40s %8.1f µs\n", "one classifier window (0.65 s)", perWindow * 1e6);
    std::printf("%-40s %8.2f %% of one core\n", "  so every 0.1625 s",
        perWindow / (double(hop) / sampleRate) * 100);
}

// Real time: a sound-card thread, the engine's own timer at 120 Hz and its classifier thread.
void measureRealTime(const std::vector<float> &mix, double seconds)
{
    FeederAudioCapture *feeder = nullptr;
    auto engine = makeEngine(feeder, {});
    engine->setTargetMaxHz(120);
    startAndWait(*engine);

    std::atomic<bool> playing = true;
    std::atomic<double> feederCpu = 0;
    std::thread soundCard([&] {
        const auto period = std::chrono::duration<double>(bufferFrames / sampleRate);
        auto next = std::chrono::steady_clock::now();
        size_t position = 0;
        while (playing) {
            if (position + bufferFrames > mix.size())
                position = 0;
            feeder->feedMono(std::span(mix).subspan(position, bufferFrames));
            position += bufferFrames;
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
        feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    });

    const double warmUp = std::min(10.0, seconds / 4);
    double startWall = 0;
    double startProcess = 0;
    double startMain = 0;
    double startMemory = 0;
    double peakMemory = 0;
    const auto wall = [] { return cpuSeconds(CLOCK_MONOTONIC); };
    const double begin = wall();
    QTimer sampler;
    sampler.setInterval(1000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double elapsed = wall() - begin;
        if (startWall == 0 && elapsed >= warmUp) {
            startWall = wall();
            startProcess = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            startMain = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            startMemory = residentMegabytes();
        }
        peakMemory = std::max(peakMemory, residentMegabytes());
        if (elapsed >= seconds)
            QCoreApplication::quit();
    });
    sampler.start();
    QCoreApplication::exec();

    const double endWall = wall();
    const double mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMain;
    const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startProcess;
    const double endMemory = residentMegabytes();
    playing = false;
    soundCard.join();
    engine->stop();

    const double measured = endWall - startWall;
    // The sound card's share is known only as a whole; it is spread evenly over the run.
    const double feederShare = feederCpu * measured / (endWall - begin);
    const double analysis = mainCpu / measured * 100;
    const double others = (processCpu - mainCpu - feederShare) / measured * 100;
    std::printf(
        "%-40s %8.0f s (after %.0f s of warm-up)\n", "real-time run at 120 Hz", measured, warmUp);
    std::printf("%-40s %8.2f %% of one core\n", "  analysis (main thread)", analysis);
    std::printf("%-40s %8.2f %% of one core\n", "  capture and classifier threads", others);
    std::printf("%-40s %8.2f %% of one core (target under 5 %%: %s)\n", "  total",
        analysis + others, analysis + others < 5 ? "met" : "MISSED");
    std::printf("%-40s %8.1f MB -> %.1f MB (peak %.1f MB)\n", "  resident memory", startMemory,
        endMemory, peakMemory);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 600;
    const auto mix = syntheticMix();
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    measureTick(mix);
    measureClassifier(mix);
    measureRealTime(mix, seconds);
    return 0;
}
