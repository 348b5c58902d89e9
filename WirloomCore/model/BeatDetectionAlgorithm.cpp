/*
 * Supplies the raw strings, labels and subtitles of the beat detection algorithms, built like the
 * audio mode tables: constant rows keyed by enumerator, one table exposed as a span and the other
 * searched by subtitle. The detection itself does not happen here.
 */
#include "BeatDetectionAlgorithm.h"

namespace {
// Raw strings need to be distinct only within this enum. "spectral_flux" is also the raw string of
// an audio interaction mode, so the text alone does not tell which of the two is meant.
constexpr VocabularyEntry<BeatDetectionAlgorithm> beatDetectionAlgorithmEntries[] = {
    { BeatDetectionAlgorithm::rudazOdadudevMultiRes, "rudazodadudev_multires",
        "RudazOdadudev Multi-Résolution (Rythme & Structure)",
        "RudazOdadudev Multi-Resolution (Rhythm & Structure)" },
    { BeatDetectionAlgorithm::neuralEnginePLL, "neural_pll",
        "Classifieur spectral (CPU) + Oscillateur PLL",
        "Spectral Classifier (CPU) + PLL Oscillator" },
    { BeatDetectionAlgorithm::spectralFlux, "spectral_flux", "Flux Spectral Rapide (DSP FFT)",
        "Fast Spectral Flux (FFT DSP)" },
};

// Adjacent literals are joined by the compiler, so a piece that continues must keep its trailing
// space.
constexpr VocabularyText<BeatDetectionAlgorithm> beatDetectionAlgorithmSubtitles[] = {
    { BeatDetectionAlgorithm::rudazOdadudevMultiRes,
        "Flux log-invariant 4 bandes + Chroma Hellinger + Tempogramme multi-échelle "
        "(croche/noire/mesure) + détection de phrases",
        "4-band gain-invariant log-flux + Hellinger Chroma + multi-scale comb tempogram (1/8, 1/4, "
        "bar) + phrase detection" },
    { BeatDetectionAlgorithm::neuralEnginePLL,
        "Classification percussive sur le classifieur spectral intégré + suivi de phase continu "
        "4/4",
        "Percussive classification on the built-in spectral classifier + continuous 4/4 phase "
        "lock" },
    { BeatDetectionAlgorithm::spectralFlux,
        "Détection d'impulsions basses/médiums à latence minimale",
        "Zero-latency low/mid transient onset detection" },
};
} // namespace

std::span<const VocabularyEntry<BeatDetectionAlgorithm>>
Vocabulary<BeatDetectionAlgorithm>::entries()
{
    // The array outlives every caller, so the returned view never dangles.
    return beatDetectionAlgorithmEntries;
}

QString subtitle(BeatDetectionAlgorithm algorithm)
{
    return localizedText<BeatDetectionAlgorithm>(beatDetectionAlgorithmSubtitles, algorithm);
}
