/*
 * Supplies the fixed vocabulary of the audio modes: a raw string, a label and a longer subtitle
 * for each, the last two in French and English. Two constant tables carry the texts, both keyed by
 * the enumerator. The first is handed out whole through the Vocabulary specialisation, and the
 * second is searched one mode at a time by subtitle. No audio is analysed here; the ranges and
 * frequencies in the texts are only wording. The one rule expressed in code is which modes depend
 * on the frequency box.
 */
#include "AudioInteractionMode.h"

namespace {
// Each row holds the enumerator, its raw string, then the French and the English label. The raw
// string is written out because it does not always equal the enumerator's name: spectralCentroid
// is "spectral_centroid". It is the same in both languages, so a label can be reworded without
// touching it. The array takes its size from its rows, so a mode missing here still compiles.
constexpr VocabularyEntry<AudioInteractionMode> audioInteractionModeEntries[] = {
    { AudioInteractionMode::amplitude, "amplitude", "Amplitude (Zone FFT)", "Amplitude (FFT Box)" },
    { AudioInteractionMode::peak, "peak", "Peak / Seuil (Zone FFT)", "Peak / Threshold (FFT Box)" },
    { AudioInteractionMode::beat, "beat", "Beat Detector", "Beat Detector" },
    { AudioInteractionMode::bpm, "bpm", "BPM (Tempo)", "BPM (Tempo)" },
    { AudioInteractionMode::spectralCentroid, "spectral_centroid",
        "Descripteur · Brillance / Centroïde Spectral",
        "Descriptor · Brightness / Spectral Centroid" },
    { AudioInteractionMode::spectralFlux, "spectral_flux",
        "Descripteur · Énergie d'Attaque (Flux Log)", "Descriptor · Attack Energy (Log-Flux)" },
    { AudioInteractionMode::harmonicChange, "harmonic_change",
        "Descripteur · Changement Harmonique (Chroma)", "Descriptor · Harmonic Change (Chroma)" },
    { AudioInteractionMode::tonality, "tonality", "Descripteur · Pureté Tonale vs Souffle/Bruit",
        "Descriptor · Tonal Purity vs Breath/Noise" },
    { AudioInteractionMode::dynamicSwell, "dynamic_swell",
        "Descripteur · Élan Dynamique / Crescendo", "Descriptor · Dynamic Swell / Crescendo" },
    { AudioInteractionMode::melodicPitch, "melodic_pitch",
        "Descripteur · Registre Mélodique (Grave → Aigu)",
        "Descriptor · Melodic Register (Low → High)" },
    { AudioInteractionMode::subBass, "sub_bass", "Descripteur · Pression Sub & Basse (35–180 Hz)",
        "Descriptor · Sub & Bass Pressure (35–180 Hz)" },
    { AudioInteractionMode::neuralPercussion, "neural_percussion", "Classifieur · Percussions",
        "Classifier · Percussion" },
    { AudioInteractionMode::neuralVoice, "neural_voice", "Classifieur · Voix & Chant",
        "Classifier · Voice & Singing" },
    { AudioInteractionMode::neuralMusic, "neural_music", "Classifieur · Musique & Harmonie",
        "Classifier · Music & Harmony" },
    { AudioInteractionMode::neuralApplause, "neural_applause", "Classifieur · Applaudissements",
        "Classifier · Applause" },
};

// Kept apart from the labels, with French before English as above. The rows follow the enum's
// order, but each also names its mode, so a row's meaning does not rest on its position. A new
// mode needs a row in this table as well as in the one above.
constexpr VocabularyText<AudioInteractionMode> audioInteractionModeSubtitles[] = {
    { AudioInteractionMode::amplitude, "variation continue dans le rectangle jaune fréquentiel",
        "continuous variation inside the yellow frequency box" },
    { AudioInteractionMode::peak,
        "déclenchement on/off quand le spectre dépasse le rectangle jaune",
        "on/off trigger when spectrum exceeds the yellow box" },
    { AudioInteractionMode::beat, "détecteur de pulsations rythmiques & attaques avec suivi BPM",
        "rhythmic beat & transient onset detector with BPM tracking" },
    { AudioInteractionMode::bpm, "tempo estimé en BPM normalisé (60–180 BPM)",
        "estimated tempo in normalized BPM (60–180 BPM)" },
    { AudioInteractionMode::spectralCentroid,
        "centre de gravité fréquentiel : timbre chaud/sombre (0) → cristallin/brillant (1)",
        "spectral center of gravity: warm/dark timbre (0) → bright/crystalline (1)" },
    { AudioInteractionMode::spectralFlux,
        "mordant continu des attaques et transitoires multi-bandes (0…1)",
        "continuous multi-band transient & articulation intensity (0…1)" },
    { AudioInteractionMode::harmonicChange,
        "nouveauté harmonique Chroma Hellinger sur 12 demi-tons (accords & modulations)",
        "12-semitone Hellinger Chroma novelty (chord changes & modulations)" },
    { AudioInteractionMode::tonality,
        "distingue une note/accord pur (1) d'un souffle, frottement ou bruit blanc (0)",
        "distinguishes pure harmonic notes/chords (1) from breath, friction, or noise (0)" },
    { AudioInteractionMode::dynamicSwell,
        "contraste court-terme / long-terme captant les crescendos et élans expressifs (0…1)",
        "short-term vs long-term contrast capturing crescendos & expressive swells (0…1)" },
    { AudioInteractionMode::melodicPitch,
        "hauteur de la fondamentale dominante du grave (A1) à l'aigu (C7) (0…1)",
        "dominant fundamental pitch height from low bass (A1) to high treble (C7) (0…1)" },
    { AudioInteractionMode::subBass,
        "énergie grave profonde 35–180 Hz (kick, basse, main gauche du piano)",
        "deep low-end energy 35–180 Hz (kick, bass, piano left hand)" },
    { AudioInteractionMode::neuralPercussion,
        "confiance Batterie / Percussions par le classifieur spectral intégré (0…1)",
        "Drums / Percussion confidence via the built-in spectral classifier (0…1)" },
    { AudioInteractionMode::neuralVoice,
        "confiance Voix / Parole / Chant par le classifieur spectral intégré (0…1)",
        "Voice / Speech / Singing confidence via the built-in spectral classifier (0…1)" },
    { AudioInteractionMode::neuralMusic,
        "confiance Instruments & Harmonie par le classifieur spectral intégré (0…1)",
        "Musical instruments & harmony confidence via the built-in spectral classifier (0…1)" },
    { AudioInteractionMode::neuralApplause,
        "confiance Applaudissements du public par le classifieur spectral intégré (0…1)",
        "Audience applause confidence via the built-in spectral classifier (0…1)" },
};
} // namespace

// Returns a view and copies nothing. The table has static storage, so the span stays valid for as
// long as the program runs, and callers see the modes in the order in which the rows are written.
std::span<const VocabularyEntry<AudioInteractionMode>> Vocabulary<AudioInteractionMode>::entries()
{
    return audioInteractionModeEntries;
}

QString subtitle(AudioInteractionMode mode)
{
    // The mode selects the row and localizedText the language, so the same mode can give either
    // text.
    return localizedText<AudioInteractionMode>(audioInteractionModeSubtitles, mode);
}

// The list is explicit because the labels do not settle it: beat uses the box although its label
// does not mention it. subBass, whose label gives a band of its own (35–180 Hz), does not, and
// neither does bpm. A mode added to the enum counts as not using the box until it is named here.
bool usesFrequencyBox(AudioInteractionMode mode)
{
    return mode == AudioInteractionMode::amplitude || mode == AudioInteractionMode::peak
        || mode == AudioInteractionMode::beat;
}
