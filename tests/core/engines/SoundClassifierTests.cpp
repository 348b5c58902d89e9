/*
 * Tests the path from sound to neural classes: the spectral classifier that labels a window, the
 * reduction of labels to four class values, the worker that cuts a stream into windows, and the
 * engine that feeds the worker. The classifier is judged on synthetic and recorded sounds. The
 * worker and engine tests replace it with a fake that keeps its windows and returns a fixed
 * answer, so they can check which samples arrived. Results come from another thread there, so
 * those tests wait for a condition before they look.
 */
#include "AudioEngineHarness.h"
#include "AudioTestSignals.h"
#include "EventLoopWait.h"
#include "RecordedSounds.h"
#include "engines/NeuralAudioClasses.h"
#include "engines/SoundClassifierWorker.h"
#include "engines/SpectralSoundClassifier.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

using namespace AudioTestSignals;

namespace {

// Records the windows it is given and answers with fixed labels.
class RecordingClassifier final : public SoundClassifier {
public:
    explicit RecordingClassifier(QList<SoundClassification> answer = {})
        : m_answer(std::move(answer))
    {
    }

    QList<SoundClassification> classify(std::span<const float> window, double sampleRate) override
    {
        // The test thread may be reading the count while a window is being classified.
        std::lock_guard guard(lock);
        // Copies the samples, since a span does not own them and the caller may reuse its buffer
        // after the call.
        windows.push_back({ window.begin(), window.end() });
        rates.push_back(sampleRate);
        return m_answer;
    }

    // Takes the lock itself, so it must not be called while the test already holds it: the mutex
    // is not recursive.
    size_t count()
    {
        std::lock_guard guard(lock);
        return windows.size();
    }

    // Public so that a test can hold it while it reads the two lists below directly.
    std::mutex lock;
    std::vector<std::vector<float>> windows;
    std::vector<double> rates;

private:
    QList<SoundClassification> m_answer;
};

// A label that is not in the list counts as confidence 0, so comparisons work whether or not the
// classifier reported it. The match is exact, including case.
double confidenceOf(const QList<SoundClassification> &labels, const QString &identifier)
{
    for (const auto &label : labels) {
        if (label.identifier == identifier)
            return label.confidence;
    }
    return 0;
}

// Classifies one window centred on the middle of the sound, which must be at least one window
// long. For 2 s at 48 kHz that is 31200 samples starting at 48000 - 15600 = 32400.
QList<SoundClassification> classifyMiddle(const std::vector<float> &sound)
{
    SpectralSoundClassifier classifier;
    const size_t window = size_t(SoundClassifier::windowDuration * sampleRate);
    return classifier.classify(
        std::span(sound).subspan(sound.size() / 2 - window / 2, window), sampleRate);
}

// How often each label comes first over the classifier's windows of a sound (0.65 s, 75 %
// overlap), as shares of the windows.
std::map<QString, double> topLabelShares(const std::vector<float> &sound)
{
    SpectralSoundClassifier classifier;
    const auto window = size_t(SoundClassifier::windowDuration * sampleRate);
    const auto hop = size_t(double(window) * (1 - SoundClassifier::overlapFactor));
    std::map<QString, double> shares;
    int windows = 0;
    // Stops at the last full window, so a shorter remainder is left out: 6 s give 33 windows with
    // a hop of 7800. A sound shorter than one window gives an empty map.
    for (size_t first = 0; first + window <= sound.size(); first += hop, ++windows)
        shares[classifier.classify(std::span(sound).subspan(first, window), sampleRate)
                   .first()
                   .identifier]
            += 1;
    // Turns the counts into shares, which add up to 1 when there was at least one window.
    for (auto &[label, share] : shares)
        share /= std::max(windows, 1);
    return shares;
}

} // namespace

TEST(NeuralAudioClasses, LabelsReduceToTheHighestConfidencePerClass)
{
    struct Case {
        const char *what;
        QList<SoundClassification> labels;
        NeuralAudioClasses expected;
    };
    // The 24 leading labels belong to none of the classes, so a non-zero voice value could come
    // only from the speech label in 25th place.
    QList<SoundClassification> twentyFive;
    for (int i = 0; i < 24; ++i)
        twentyFive.append({ "silence", 0.9 });
    twentyFive.append({ "speech", 0.9 });
    const std::vector<Case> cases {
        { "snare and applause", { { "snare_drum", 0.8 }, { "applause", 0.3 } },
            { 0.8, 0, 0, 0.3 } },
        { "highest wins", { { "drum", 0.2 }, { "Hi-Hat", 0.6 }, { "percussion", 0.4 } },
            { 0.6, 0, 0, 0 } },
        { "at or below 0.01 ignored", { { "speech", 0.01 }, { "music", 0.011 } },
            { 0, 0, 0.011, 0 } },
        { "25th label ignored", twentyFive, {} },
        { "bass guitar is music only", { { "bass_guitar", 0.7 } }, { 0, 0, 0.7, 0 } },
        { "clapping feeds two classes", { { "clapping", 0.5 } }, { 0.5, 0, 0, 0.5 } },
        { "upper case matches", { { "Singing", 0.4 }, { "CHOIR", 0.6 } }, { 0, 0.6, 0, 0 } },
        { "no labels", {}, {} },
    };
    // Exact comparison is possible because the reduction picks one of the given confidences and
    // does no arithmetic on it.
    for (const Case &c : cases)
        EXPECT_EQ(NeuralAudioClasses::fromClassifications(c.labels), c.expected) << c.what;
}

TEST(NeuralAudioClasses, ResultsAreBlendedIntoTheLatestValues)
{
    const NeuralAudioClasses result
        = NeuralAudioClasses::fromClassifications({ { "snare_drum", 0.8 }, { "applause", 0.3 } });
    // A blend takes 0.65 of the new value and 0.35 of the old one. From zero this gives 0.65 × 0.8
    // = 0.52 for percussion and 0.65 × 0.3 = 0.195 for applause.
    const NeuralAudioClasses once = NeuralAudioClasses {}.blendedToward(result);
    EXPECT_DOUBLE_EQ(once.percussion, 0.52);
    EXPECT_DOUBLE_EQ(once.applause, 0.195);
    // The second step moves on from 0.52 to 0.52 + 0.182 = 0.702, closer to 0.8 without reaching
    // it.
    const NeuralAudioClasses twice = once.blendedToward(result);
    EXPECT_DOUBLE_EQ(twice.percussion, 0.65 * 0.8 + 0.35 * 0.52);
    // An empty result pulls every class towards 0.
    EXPECT_DOUBLE_EQ(twice.blendedToward({}).percussion, 0.35 * twice.percussion);
}

TEST(SpectralSoundClassifier, DrumsAreMorePercussiveAndChordsMoreMusical)
{
    const auto drums = classifyMiddle(drumLoop(120, 2));
    const auto chord = classifyMiddle(sustainedChord(2));
    // The margin of 0.3 asks for a clear separation, not just the right order. A label missing
    // from one of the lists counts as 0.
    EXPECT_GT(confidenceOf(drums, "percussion"), confidenceOf(chord, "percussion") + 0.3);
    EXPECT_GT(confidenceOf(chord, "music"), confidenceOf(drums, "music") + 0.3);
    // Through the keyword reduction, as the analysis sees them.
    const auto drumClasses = NeuralAudioClasses::fromClassifications(drums);
    const auto chordClasses = NeuralAudioClasses::fromClassifications(chord);
    EXPECT_GT(drumClasses.percussion, chordClasses.percussion);
    EXPECT_GT(chordClasses.music, drumClasses.music);
}

TEST(SpectralSoundClassifier, RanksSpeechAndApplauseFirst)
{
    for (const auto &[label, sound] :
        { std::pair { "speech", speechLike(2) }, { "applause", applause(2) },
            { "music", sustainedChord(2) }, { "percussion", drumLoop(120, 2) } }) {
        const auto labels = classifyMiddle(sound);
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.first().identifier, label);
        // The order matters because the reduction to classes looks at the first 24 labels only,
        // and the first label is taken as the answer. Equal confidences pass in either order.
        EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end(),
            [](const auto &a, const auto &b) { return a.confidence > b.confidence; }));
    }
}

TEST(SpectralSoundClassifier, RecordedSoundsGetTheirLabel)
{
    struct Case {
        const char *what;
        std::vector<float> sound;
        const char *label;
    };
    const std::vector<Case> cases {
        { "spoken words", RecordedSounds::load("speech"), "speech" },
        { "piano chords and melody", RecordedSounds::load("piano"), "music" },
        // Sung vowels: voiced, pitched and in the voice band, but held like notes.
        { "choir", RecordedSounds::load("choir"), "music" },
        { "groove at 70 BPM", RecordedSounds::drumGroove(70, 6), "percussion" },
        { "groove at 120 BPM", RecordedSounds::drumGroove(120, 6), "percussion" },
        { "groove at 175 BPM", RecordedSounds::drumGroove(175, 6), "percussion" },
        { "silence", silence(3), "silence" },
    };
    for (const Case &c : cases) {
        // Skipping leaves the whole test at the first empty sound, so the cases after it do not
        // run either.
        if (c.sound.empty())
            GTEST_SKIP() << "the recordings are missing from tests/fixtures/audio";
        // Not const, because indexing the map adds a missing label with a share of 0. A label that
        // never came first then fails the check, or passes the speech limit, as it should.
        auto shares = topLabelShares(c.sound);
        // Allows for windows that fall on quiet or ambiguous moments. Of the 33 windows of a 6 s
        // groove, at least 20 must get the right label and at most 3 may read as speech.
        EXPECT_GE(shares[c.label], 0.6) << c.what;
        // A stage opens a microphone on "speech": no other sound may read as speech often.
        if (QString(c.label) != "speech") {
            EXPECT_LE(shares["speech"], 0.1) << c.what;
        }
    }
}

TEST(SpectralSoundClassifier, SilenceReducesToNothing)
{
    // Silence must give exactly one label with full confidence. That label belongs to no class, so
    // even a confidence of 1 leaves the four values at 0.
    const auto labels = classifyMiddle(silence(2));
    EXPECT_EQ(labels, (QList<SoundClassification> { { "silence", 1.0 } }));
    EXPECT_EQ(NeuralAudioClasses::fromClassifications(labels), NeuralAudioClasses {});
}

TEST(SoundClassifierWorker, ClassifiesWindowsOfSixtyFiveHundredthsOverlappingByThreeQuarters)
{
    auto recording = std::make_unique<RecordingClassifier>();
    // Fetched before the move, since the worker then owns the classifier. The pointer stays usable
    // while the worker exists.
    auto *classifier = recording.get();
    // Counted on the worker's side and read by the test thread, hence atomic. It is declared
    // before the worker, so it outlives the callback that refers to it.
    std::atomic<int> results = 0;
    SoundClassifierWorker worker(std::move(recording), [&](const auto &) { ++results; });
    worker.start(48000);
    // 0.65 s at 48 kHz; a quarter of that, 7800 samples, is the step that leaves three quarters
    // overlapping.
    const int window = 31200;
    const int hop = 7800;
    // Room for four windows, at 0, 7800, 15600 and 23400. The 100 extra samples must not trigger a
    // fifth.
    std::vector<float> ramp(size_t(window + 3 * hop) + 100);
    // Each sample holds its own position, so the first value of a window shows where it was cut.
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    // Blocks of 256 do not divide the window length evenly, so windows are completed in the middle
    // of a block. The last block is shorter.
    for (size_t first = 0; first < ramp.size(); first += 256)
        worker.append(ramp.data() + first, int(std::min<size_t>(256, ramp.size() - first)));
    ASSERT_TRUE(waitUntil([&] { return results == 4; }));
    worker.stop();
    std::lock_guard guard(classifier->lock);
    ASSERT_EQ(classifier->windows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(classifier->windows[size_t(i)].size(), size_t(window));
        EXPECT_EQ(classifier->windows[size_t(i)].front(), float(i * hop));
        EXPECT_EQ(classifier->rates[size_t(i)], 48000);
    }
}

TEST(SoundClassifierWorker, SkipsAheadInsteadOfQueuingWhenItFallsBehind)
{
    auto recording = std::make_unique<RecordingClassifier>();
    auto *classifier = recording.get();
    std::atomic<bool> release = false;
    std::atomic<int> results = 0;
    // Holds the worker inside its first result until the test lets go, which imitates a classifier
    // too slow for the sound coming in.
    SoundClassifierWorker worker(std::move(recording), [&](const auto &) {
        while (!release)
            QThread::msleep(1);
        ++results;
    });
    worker.start(48000);
    std::vector<float> ramp(480000);
    std::iota(ramp.begin(), ramp.end(), 0.0f);
    // Exactly one window, and the wait below makes sure it was taken before more sound arrives.
    // Otherwise the worker could skip ahead already on its first window.
    worker.append(ramp.data(), 31200);
    ASSERT_TRUE(waitUntil([&] { return classifier->count() == 1; }));
    // Ten seconds of sound arrive while the first result is held up.
    for (size_t first = 31200; first < ramp.size(); first += 480)
        worker.append(ramp.data() + first, 480);
    release = true;
    // The second result proves that the window after the hold-up has been recorded, so index 1
    // exists below.
    ASSERT_TRUE(waitUntil([&] { return results >= 2; }));
    worker.stop();
    std::lock_guard guard(classifier->lock);
    // The second window is the newest sound, not the one after the first.
    EXPECT_EQ(classifier->windows[1].back(), 480000 - 1);
    // Working through all the sound would take 58 windows: one, plus 57 hops in the remaining
    // 448800 samples.
    EXPECT_LE(classifier->windows.size(), 3u);
}

TEST(SoundClassifierWorker, EngineFeedsItOnlyWhenTheClassesAreWanted)
{
    auto recording = std::make_unique<RecordingClassifier>(
        QList<SoundClassification> { { "snare_drum", 0.8 }, { "applause", 0.3 } });
    auto *classifier = recording.get();
    AudioEngineHarness harness({ 48000, 1 }, std::move(recording));
    harness.engine.setEnableNeuralAudio(false);
    harness.start();
    harness.play(drumLoop(120, 1.5));
    // There is no condition to wait for when nothing should happen, so this gives a window that
    // was wrongly queued time to reach the classifier.
    QThread::msleep(100);
    EXPECT_EQ(classifier->count(), 0u);
    EXPECT_EQ(harness.engine.latestNeuralClasses(), NeuralAudioClasses {});

    // The neural beat tracker listens to the classes even with the classifier switched off.
    harness.engine.setBeatAlgorithm(BeatDetectionAlgorithm::neuralEnginePLL);
    harness.play(drumLoop(120, 1));
    ASSERT_TRUE(waitUntil([&] { return classifier->count() > 0; }));
    // Back to a tracker that does not need the classes, so from here on the switch set below is
    // the reason they are computed.
    harness.engine.setBeatAlgorithm(BeatDetectionAlgorithm::rudazOdadudevMultiRes);
    harness.engine.setEnableNeuralAudio(true);
    harness.play(drumLoop(120, 1.5));
    // With the blend tested above, percussion runs 0.52, 0.702, 0.766 from zero, so passing 0.75
    // takes at least three results.
    ASSERT_TRUE(waitUntil([&] { return harness.engine.latestNeuralClasses().percussion > 0.75; }));
    const NeuralAudioClasses latest = harness.engine.latestNeuralClasses();
    // Both classes approach their targets by the same factor, so their ratio is 0.375 however many
    // results have arrived.
    EXPECT_NEAR(latest.applause / latest.percussion, 0.3 / 0.8, 1e-9);
    // Each frame carries at least the classifier's values.
    harness.play(drumLoop(120, 0.1));
    // A result that arrives after the values were copied can only move them further up towards 0.8
    // and 0.3, so a lower bound holds where an equality could fail.
    EXPECT_GE(harness.engine.currentLevels().neuralPercussion, latest.percussion);
    EXPECT_GE(harness.engine.currentLevels().neuralApplause, latest.applause - 1e-9);
}
