/*
 * Holds the fixed list of sensor channels, each with a path, a title, a subtitle and a default
 * range, and finds them by source kind or by path. Literal rows go through build, which picks the
 * language and produces descriptors; five functions each keep one such table in a local static.
 * channels hands out one table, allChannels joins the five, and channel searches them. A new table
 * has to be added to all three, since no central registry exists.
 */
#include "SensorCatalog.h"

#include "Localization.h"

#include <initializer_list>

namespace {
// One literal line of a table, before a language is chosen. The tables fill it by position, so the
// field order here is part of their format: two neighbouring strings that are swapped still
// compile and simply show the wrong text.
struct Row {
    // Identifies the channel: channel() compares the sought path with this text. The pointers in a
    // row refer to string literals, which live as long as the program.
    const char *path;
    const char *frenchTitle;
    const char *englishTitle;
    const char *frenchSubtitle;
    const char *englishSubtitle;
    // The default range of the channel, in the units of its own values: mostly 0…1 or -1…1, but
    // 50…190 for the tempo row. The integer literals in the tables convert to double because they
    // are constants; a non-constant int would be rejected as narrowing inside the braces.
    double defaultMin;
    double defaultMax;
};

// Titles are chosen once, in the language of the moment the table is first used.
QList<SensorChannelDescriptor> build(SourceKind kind, std::initializer_list<Row> rows)
{
    QList<SensorChannelDescriptor> table;
    // The rows exist just for the duration of the call. That is enough, since the text is
    // converted into QString objects here and no descriptor is given a pointer to a row.
    for (const Row &row : rows) {
        // fromUtf8 is needed because the titles hold accents and symbols such as "Gâchette" and
        // "✕". Both languages are decoded, then L keeps one. The path stays outside L, so a
        // channel has the same path in either language.
        table.append({ kind, QString::fromUtf8(row.path),
            L(QString::fromUtf8(row.frenchTitle), QString::fromUtf8(row.englishTitle)),
            L(QString::fromUtf8(row.frenchSubtitle), QString::fromUtf8(row.englishSubtitle)),
            row.defaultMin, row.defaultMax });
    }
    return table;
}
} // namespace

namespace SensorCatalog {
// Sticks, directional pad and gyroscope are centred on zero and span -1…1; triggers, shoulders and
// face buttons span 0…1. The face buttons are named by position, because the letter printed on
// them changes with the controller: the south button is A on one and B on another.
const QList<SensorChannelDescriptor> &gamepadChannels()
{
    // A local static is built on the first call, and C++ makes concurrent first callers wait for
    // that one construction. Building at first use rather than at program start also lets the
    // language be settled beforehand; a later setCurrent leaves these titles as they are.
    static const QList<SensorChannelDescriptor> table = build(SourceKind::gamepad,
        {
            { "/gamepad/leftStick/x", "Stick Gauche X", "Left Stick X",
                "PlayStation L3 · Xbox LS · Switch", "PlayStation L3 · Xbox LS · Switch", -1, 1 },
            { "/gamepad/leftStick/y", "Stick Gauche Y", "Left Stick Y",
                "PlayStation L3 · Xbox LS · Switch", "PlayStation L3 · Xbox LS · Switch", -1, 1 },
            { "/gamepad/rightStick/x", "Stick Droit X", "Right Stick X",
                "PlayStation R3 · Xbox RS · Switch", "PlayStation R3 · Xbox RS · Switch", -1, 1 },
            { "/gamepad/rightStick/y", "Stick Droit Y", "Right Stick Y",
                "PlayStation R3 · Xbox RS · Switch", "PlayStation R3 · Xbox RS · Switch", -1, 1 },
            { "/gamepad/leftTrigger", "Gâchette Gauche (L2 / LT / ZL)",
                "Left Trigger (L2 / LT / ZL)", "Gâchette analogique progressive", "Analog trigger",
                0, 1 },
            { "/gamepad/rightTrigger", "Gâchette Droite (R2 / RT / ZR)",
                "Right Trigger (R2 / RT / ZR)", "Gâchette analogique progressive", "Analog trigger",
                0, 1 },
            { "/gamepad/leftShoulder", "Épaule Gauche (L1 / LB / L)", "Left Shoulder (L1 / LB / L)",
                "Bouton d'épaule gauche", "Left shoulder button", 0, 1 },
            { "/gamepad/rightShoulder", "Épaule Droite (R1 / RB / R)",
                "Right Shoulder (R1 / RB / R)", "Bouton d'épaule droit", "Right shoulder button", 0,
                1 },
            { "/gamepad/buttonSouth", "Bouton Sud (✕ / A / B)", "South Button (✕ / A / B)",
                "PS Cross · Xbox A · Switch B", "PS Cross · Xbox A · Switch B", 0, 1 },
            { "/gamepad/buttonEast", "Bouton Est (○ / B / A)", "East Button (○ / B / A)",
                "PS Circle · Xbox B · Switch A", "PS Circle · Xbox B · Switch A", 0, 1 },
            { "/gamepad/buttonWest", "Bouton Ouest (□ / X / Y)", "West Button (□ / X / Y)",
                "PS Square · Xbox X · Switch Y", "PS Square · Xbox X · Switch Y", 0, 1 },
            { "/gamepad/buttonNorth", "Bouton Nord (△ / Y / X)", "North Button (△ / Y / X)",
                "PS Triangle · Xbox Y · Switch X", "PS Triangle · Xbox Y · Switch X", 0, 1 },
            { "/gamepad/dpad/x", "Croix Directionnelle X", "D-Pad X", "Gauche (-1) / Droite (+1)",
                "Gauche (-1) / Droite (+1)", -1, 1 },
            { "/gamepad/dpad/y", "Croix Directionnelle Y", "D-Pad Y", "Bas (-1) / Haut (+1)",
                "Bas (-1) / Haut (+1)", -1, 1 },
            { "/gamepad/gyro/pitch", "Gyroscope Pitch (Inclinaison)", "Gyroscope Pitch",
                "DualSense / DualShock / Switch Pro", "DualSense / DualShock / Switch Pro", -1, 1 },
            { "/gamepad/gyro/roll", "Gyroscope Roll (Roulis)", "Gyroscope Roll",
                "DualSense / DualShock / Switch Pro", "DualSense / DualShock / Switch Pro", -1, 1 },
        });
    // The reference stays valid until static objects are destroyed at exit, so callers can keep
    // pointers to the list while the program runs.
    return table;
}

// The two hands have the same six channels, with the hand as the second path segment. Everything
// spans 0…1 except roll, which is signed and spans -1…1. A channel added for one hand needs its
// twin in the other block.
const QList<SensorChannelDescriptor> &leapMotionChannels()
{
    // The kind given here is stamped on each row of the table, so rows for another source cannot
    // be mixed in.
    static const QList<SensorChannelDescriptor> table = build(SourceKind::leapMotion,
        {
            { "/leap/right/palm/x", "Main Droite · Paume X", "Right Hand · Palm X",
                "Position horizontale normalisée", "Normalized horizontal position", 0, 1 },
            { "/leap/right/palm/y", "Main Droite · Hauteur Y", "Right Hand · Height Y",
                "Hauteur au-dessus du capteur", "Height above sensor", 0, 1 },
            { "/leap/right/palm/z", "Main Droite · Profondeur Z", "Right Hand · Depth Z",
                "Profondeur avant/arrière", "Front/back depth", 0, 1 },
            { "/leap/right/pinch", "Main Droite · Pince (Pinch)", "Right Hand · Pinch",
                "Pince pouce-index (0…1)", "Thumb-index pinch (0…1)", 0, 1 },
            { "/leap/right/grab", "Main Droite · Fermeture (Grab)", "Right Hand · Grab",
                "Poing fermé (0…1)", "Fist grab strength (0…1)", 0, 1 },
            { "/leap/right/roll", "Main Droite · Roulis (Roll)", "Right Hand · Roll",
                "Rotation de la paume (-1…1)", "Palm roll (-1…1)", -1, 1 },
            { "/leap/left/palm/x", "Main Gauche · Paume X", "Left Hand · Palm X",
                "Position horizontale normalisée", "Normalized horizontal position", 0, 1 },
            { "/leap/left/palm/y", "Main Gauche · Hauteur Y", "Left Hand · Height Y",
                "Hauteur au-dessus du capteur", "Height above sensor", 0, 1 },
            { "/leap/left/palm/z", "Main Gauche · Profondeur Z", "Left Hand · Depth Z",
                "Profondeur avant/arrière", "Front/back depth", 0, 1 },
            { "/leap/left/pinch", "Main Gauche · Pince (Pinch)", "Left Hand · Pinch",
                "Pince pouce-index (0…1)", "Thumb-index pinch (0…1)", 0, 1 },
            { "/leap/left/grab", "Main Gauche · Fermeture (Grab)", "Left Hand · Grab",
                "Poing fermé (0…1)", "Fist grab strength (0…1)", 0, 1 },
            { "/leap/left/roll", "Main Gauche · Roulis (Roll)", "Left Hand · Roll",
                "Rotation de la paume (-1…1)", "Palm roll (-1…1)", -1, 1 },
        });
    return table;
}

// Hand, pose and face channels share one table. The side does not sit at a fixed depth in the
// path: it is the third segment in "/mediapipe/hand/right/x" but the fourth in
// "/mediapipe/pose/wrist/right/x". The two head rotations are signed, -1…1; the other rows span
// 0…1.
const QList<SensorChannelDescriptor> &mediaPipeChannels()
{
    static const QList<SensorChannelDescriptor> table = build(SourceKind::mediaPipe,
        {
            { "/mediapipe/hand/right/x", "Main Droite · X", "Right Hand · X",
                "MediaPipe Hands (0…1)", "MediaPipe Hands (0…1)", 0, 1 },
            { "/mediapipe/hand/right/y", "Main Droite · Y", "Right Hand · Y",
                "MediaPipe Hands (0…1)", "MediaPipe Hands (0…1)", 0, 1 },
            { "/mediapipe/hand/right/z", "Main Droite · Z", "Right Hand · Z",
                "MediaPipe Hands Profondeur", "MediaPipe Hands Profondeur", 0, 1 },
            { "/mediapipe/hand/right/pinch", "Main Droite · Pince", "Right Hand · Pinch",
                "Distance pouce-index (0…1)", "Distance pouce-index (0…1)", 0, 1 },
            { "/mediapipe/hand/left/x", "Main Gauche · X", "Left Hand · X", "MediaPipe Hands (0…1)",
                "MediaPipe Hands (0…1)", 0, 1 },
            { "/mediapipe/hand/left/y", "Main Gauche · Y", "Left Hand · Y", "MediaPipe Hands (0…1)",
                "MediaPipe Hands (0…1)", 0, 1 },
            { "/mediapipe/hand/left/z", "Main Gauche · Z", "Left Hand · Z",
                "MediaPipe Hands Profondeur", "MediaPipe Hands Profondeur", 0, 1 },
            { "/mediapipe/hand/left/pinch", "Main Gauche · Pince", "Left Hand · Pinch",
                "Distance pouce-index (0…1)", "Distance pouce-index (0…1)", 0, 1 },
            { "/mediapipe/pose/wrist/right/x", "Corps · Poignet Droit X", "Pose · Right Wrist X",
                "MediaPipe Pose (0…1)", "MediaPipe Pose (0…1)", 0, 1 },
            { "/mediapipe/pose/wrist/right/y", "Corps · Poignet Droit Y", "Pose · Right Wrist Y",
                "MediaPipe Pose (0…1)", "MediaPipe Pose (0…1)", 0, 1 },
            { "/mediapipe/pose/wrist/left/x", "Corps · Poignet Gauche X", "Pose · Left Wrist X",
                "MediaPipe Pose (0…1)", "MediaPipe Pose (0…1)", 0, 1 },
            { "/mediapipe/pose/wrist/left/y", "Corps · Poignet Gauche Y", "Pose · Left Wrist Y",
                "MediaPipe Pose (0…1)", "MediaPipe Pose (0…1)", 0, 1 },
            { "/mediapipe/face/mouthOpen", "Visage · Ouverture Bouche", "Face · Mouth Open",
                "MediaPipe Face Mesh (0…1)", "MediaPipe Face Mesh (0…1)", 0, 1 },
            { "/mediapipe/face/headYaw", "Visage · Rotation Tête X", "Face · Head Yaw",
                "MediaPipe Face Mesh (-1…1)", "MediaPipe Face Mesh (-1…1)", -1, 1 },
            { "/mediapipe/face/headPitch", "Visage · Inclinaison Tête Y", "Face · Head Pitch",
                "MediaPipe Face Mesh (-1…1)", "MediaPipe Face Mesh (-1…1)", -1, 1 },
        });
    return table;
}

// Each row here spans 0…1, including those whose titles mention hertz or notes: the frequencies
// describe the band being measured, not the value delivered. Two paths are easy to confuse:
// "/audio/pitch" is labelled as the spectral centroid, or brightness, while "/audio/melodic_pitch"
// is labelled as the height of the dominant fundamental.
const QList<SensorChannelDescriptor> &audioChannels()
{
    static const QList<SensorChannelDescriptor> table = build(SourceKind::audio,
        {
            { "/audio/level", "Audio · Niveau Global (RMS)", "Audio · Global Level (RMS)",
                "Enveloppe d'amplitude globale (0…1)", "Global amplitude envelope (0…1)", 0, 1 },
            { "/audio/low", "Audio · Basses (Low 20–250 Hz)", "Audio · Low / Bass (20–250 Hz)",
                "Bande grave FFT filtrée (Kick / Basse)", "Low-frequency FFT band (Kick / Bass)", 0,
                1 },
            { "/audio/mid", "Audio · Médiums (Mid 250–2500 Hz)", "Audio · Mid (250–2500 Hz)",
                "Bande médium FFT filtrée (Piano / Voix)", "Mid-frequency FFT band (Piano / Voice)",
                0, 1 },
            { "/audio/high", "Audio · Aigus (High 2.5–16 kHz)",
                "Audio · High / Treble (2.5–16 kHz)",
                "Bande aiguë FFT filtrée (Brillance / Cymbales)",
                "High-frequency FFT band (Brilliance / Cymbals)", 0, 1 },
            { "/audio/peak", "Audio · Attaque / Beat (Peak)", "Audio · Beat / Transient Peak",
                "Détecteur d'attaque / transitoire (0…1)", "Transient / beat detector (0…1)", 0,
                1 },
            { "/audio/pitch", "Descripteur · Brillance / Centroïde Spectral",
                "Descriptor · Brightness / Spectral Centroid",
                "Centre de gravité fréquentiel sombre → brillant (0…1)",
                "Spectral center of gravity dark → bright (0…1)", 0, 1 },
            { "/audio/flux", "Descripteur · Énergie d'Attaque (Flux Log)",
                "Descriptor · Attack Energy (Log-Flux)",
                "Intensité continue des transitoires multi-bandes (0…1)",
                "Continuous multi-band transient intensity (0…1)", 0, 1 },
            { "/audio/chroma", "Descripteur · Changement Harmonique (Chroma)",
                "Descriptor · Harmonic Change (Chroma)",
                "Nouveauté harmonique 12 demi-tons (accords & modulations 0…1)",
                "12-semitone harmonic novelty (chord changes 0…1)", 0, 1 },
            { "/audio/tonality", "Descripteur · Pureté Tonale vs Bruit",
                "Descriptor · Tonal Purity vs Noise",
                "Pureté harmonique (1 = note pure, 0 = souffle/bruit)",
                "Harmonic purity (1 = pure note, 0 = breath/noise)", 0, 1 },
            { "/audio/swell", "Descripteur · Élan Dynamique / Crescendo",
                "Descriptor · Dynamic Swell / Crescendo",
                "Contraste court/long terme captant les crescendos (0…1)",
                "Short/long-term contrast capturing crescendos (0…1)", 0, 1 },
            { "/audio/melodic_pitch", "Descripteur · Registre Mélodique (A1 → C7)",
                "Descriptor · Melodic Register (A1 → C7)",
                "Hauteur de la fondamentale dominante (0…1)",
                "Dominant fundamental pitch height (0…1)", 0, 1 },
            { "/audio/sub_bass", "Descripteur · Pression Sub & Basse (35–180 Hz)",
                "Descriptor · Sub & Bass Pressure (35–180 Hz)",
                "Énergie grave directe (kick, basse, main gauche)",
                "Direct sub & bass energy (kick, bass, left hand)", 0, 1 },
            { "/audio/neural/percussion", "Classifieur · Percussions & Batterie",
                "Classifier · Drums & Percussion",
                "Confiance classifieur spectral (Kick / Snare / Clap 0…1)",
                "Spectral classifier confidence (Kick / Snare / Clap 0…1)", 0, 1 },
            { "/audio/neural/voice", "Classifieur · Voix & Chant", "Classifier · Voice & Singing",
                "Confiance classifieur spectral (Voix / Parole / Chant 0…1)",
                "Spectral classifier confidence (Voice / Speech / Singing 0…1)", 0, 1 },
            { "/audio/neural/music", "Classifieur · Musique & Harmonie",
                "Classifier · Music & Harmony",
                "Confiance classifieur spectral (Instruments / Piano / Cordes 0…1)",
                "Spectral classifier confidence (Instruments / Piano / Strings 0…1)", 0, 1 },
            { "/audio/neural/applause", "Classifieur · Applaudissements", "Classifier · Applause",
                "Confiance classifieur spectral (Public / Applause 0…1)",
                "Spectral classifier confidence (Audience / Applause 0…1)", 0, 1 },
        });
    return table;
}

// The tempo row is the one channel in the catalogue that is not normalised: its range is 50…190
// BPM. Used as input bounds for ScalingCurves::map, 120 BPM gives (120 - 50) / 140 = 0.5. Code
// that assumes 0…1 for the whole table would misread it.
const QList<SensorChannelDescriptor> &beatDetectorChannels()
{
    static const QList<SensorChannelDescriptor> table = build(SourceKind::beatDetector,
        {
            { "/beat/pulse", "Beat · Chaque Temps (Tactus 1/1)", "Beat · Every Beat (Tactus 1/1)",
                "Impulsion sur chaque noire (0…1)", "Pulse on every quarter note (0…1)", 0, 1 },
            { "/beat/downbeat", "Beat · Temps Fort / Mesure (1/4)", "Beat · Downbeat / Bar (1/4)",
                "Impulsion sur le 1er temps harmonique de la mesure",
                "Pulse on harmonic bar downbeat 1/4", 0, 1 },
            { "/beat/subdivision", "Beat · Subdivision Croches (2×)",
                "Beat · Eighth-Note Subdivision (2×)", "Impulsion multi-résolution 2× par temps",
                "Multi-resolution 2× pulse per beat", 0, 1 },
            { "/beat/phrase", "Structure · Début de Phrase (RudazOdadudev)",
                "Structure · Phrase Start (RudazOdadudev)",
                "Impulsion après respiration musicale (IOI > 1.8×)",
                "Pulse after musical breathing gap (IOI > 1.8×)", 0, 1 },
            { "/beat/density", "Structure · Densité Rythmique (0…1)",
                "Structure · Rhythmic Density (0…1)",
                "Densité d'attaques musicales par seconde (0…8 notes/s)",
                "Musical attack density per second (0…8 notes/s)", 0, 1 },
            { "/beat/confidence", "Structure · Stabilité du Groove vs Rubato",
                "Structure · Groove Stability vs Rubato",
                "Confiance du tempogramme (0 = Rubato, 1 = Groove verrouillé)",
                "Tempogram lock confidence (0 = Rubato, 1 = Locked Groove)", 0, 1 },
            { "/beat/bpm", "Beat · Tempo Continu (BPM)", "Beat · Continuous Tempo (BPM)",
                "Tempo estimé multi-résolution (50…190 BPM)",
                "Multi-resolution estimated tempo (50…190 BPM)", 50, 190 },
        });
    return table;
}

// Builds just the table asked for, if it does not exist yet. The list is returned by value, but
// QList shares its data until one side is modified, so this does not copy the rows and a caller's
// edits leave the static table untouched.
QList<SensorChannelDescriptor> channels(SourceKind kind)
{
    switch (kind) {
    case SourceKind::gamepad:
        return gamepadChannels();
    case SourceKind::leapMotion:
        return leapMotionChannels();
    case SourceKind::mediaPipe:
        return mediaPipeChannels();
    case SourceKind::audio:
        return audioChannels();
    case SourceKind::beatDetector:
        return beatDetectorChannels();
    // Source kinds without a fixed table give an empty list rather than an error. Because of this
    // default label the compiler will not point out a newly added kind: it stays empty here until
    // it gets its own case.
    default:
        return {};
    }
}

QList<SensorChannelDescriptor> allChannels()
{
    // Makes a new list on each call, in the fixed order gamepad, Leap Motion, MediaPipe, audio,
    // beat detector: 16 + 12 + 15 + 16 + 7 = 66 rows. Unlike channels, it forces all five tables
    // to be built.
    return gamepadChannels() + leapMotionChannels() + mediaPipeChannels() + audioChannels()
        + beatDetectorChannels();
}

std::optional<SensorChannelDescriptor> channel(const QString &path)
{
    // Walks the tables in place: called for every sensor event and every route title.
    for (const QList<SensorChannelDescriptor> *table : { &gamepadChannels(), &leapMotionChannels(),
             &mediaPipeChannels(), &audioChannels(), &beatDetectorChannels() }) {
        // The five pointers are gathered before the loop starts, so the first lookup builds every
        // table even when the match is in the first one. The tables use distinct path prefixes,
        // such as "/leap/" and "/beat/", so their order affects the time taken and not the answer.
        for (const auto &row : *table) {
            // The whole path must match, ignoring case: "/AUDIO/Low" finds "/audio/low", while
            // "/audio/lo" or a path with a trailing space finds nothing. The first hit ends the
            // search, so two rows whose paths differ just in case would leave the second
            // unreachable.
            if (row.path.compare(path, Qt::CaseInsensitive) == 0)
                return row;
        }
    }
    // An unknown or empty path ends here after all rows have been compared, so a miss costs a full
    // pass over the catalogue.
    return std::nullopt;
}
} // namespace SensorCatalog
