/*
 * Turns fixed tables of OSC parameters into complete server values. One table per server lists
 * paths, ranges, sample values and both descriptions; a shared builder converts its rows in order,
 * picks the description for the interface language and adds a loopback address, two ports and an
 * id. The public functions each join one table with its name and ports, and the full list calls
 * them in a fixed order. The tables are constant and no result is cached.
 */
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

#include "model/Localization.h"

#include <optional>
#include <span>

namespace SimulatedOSCQueryCatalog {
namespace {

// One parameter with its texts in both languages, as raw UTF-8 that becomes QString only when a
// server is built. The tables fill the fields by position, so moving a field means changing every
// row. The three numbers are present or absent together, and where present min <= currentValue <=
// max holds.
struct CatalogRow {
    const char *path;
    // One letter per argument: "fff" takes three floats, "i" an integer, "s" a string and ""
    // nothing. A row has one range and one value however many arguments it takes, so "fff" with 0,
    // 1, 0.5 gives no separate figures for X, Y and Z.
    const char *typeTag;
    // std::nullopt means no bound at all, which differs from 0: a dimmer has a real minimum of 0,
    // a launch action has none.
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> currentValue;
    const char *french;
    const char *english;
};

const CatalogRow kinevoRows[] = {
    { "/setCurrentToolPosition", "fff", 0, 1, 0.5,
        "Position 3D (X, Y, Z) de l'outil de force actif (Triple Float)",
        "Active force tool 3D position (X, Y, Z Triple Float)" },
    { "/emitter/position", "fff", 0, 1, 0.5,
        "Position 3D (X, Y, Z) de l'émetteur de particules (Triple Float)",
        "Particle emitter 3D position (X, Y, Z Triple Float)" },
    { "/force/vectorXYZ", "fff", -1, 1, 0,
        "Vecteur de force directionnel 3D (X, Y, Z Triple Float)",
        "3D directional force vector (X, Y, Z Triple Float)" },
    { "/light/position", "fff", -1, 1, 0,
        "Position 3D (X, Y, Z) de la source lumineuse (Triple Float)",
        "3D light source position (X, Y, Z Triple Float)" },
    { "/setCurrentToolSize", "f", 0, 10, 2.5, "Taille de l'outil de force actif",
        "Active force tool size" },
    { "/setCurrentToolStrength", "f", 0, 5, 1.2, "Intensité de l'outil de force actif",
        "Active force tool strength" },
    { "/setCurrentToolRandom", "f", 0, 1, 0.15, "Turbulence aléatoire de l'outil",
        "Tool random turbulence" },
    { "/setCurrentLayerFriction", "f", 0, 10, 3, "Friction physique du calque courant",
        "Current layer physical friction" },
    { "/setCurrentLayerDamping", "f", 0, 1, 0.4, "Amortissement d'élasticité du calque",
        "Current layer elasticity damping" },
    { "/currentlayeropacity", "f", 0, 1, 1, "Opacité maîtresse du calque courant",
        "Current layer master opacity" },
    { "/layer/current/oscillate", "i", 0, 1, 1, "Oscillation périodique des particules",
        "Periodic particle oscillation" },
    { "/layer/current/flockingMaxSpeed", "f", 0, 1, 0.5, "Vitesse maximale de nuée (flocking)",
        "Maximum flocking speed" },
    { "/layer/current/drop", "f", 0, 1, 0, "Relâchement gravitaire des particules",
        "Gravity drop trigger" },
    { "/layer/current/detectionDistance", "f", 0.03, 0.3, 0.12,
        "Distance de détection optique / Kinect", "Optical / Kinect detection distance" },
    { "/layer/current/CentiZ", "f", 0, 1, 0, "Déplacement fin axe Z (centi)",
        "Fine Z-axis displacement (centi)" },
    { "/layer/current/shakeDeciZ", "f", 0, 1, 0, "Secousse axe Z (deci)", "Z-axis shake (deci)" },
    { "/layer/current/shakeParLaZ", "f", 0, 0.05, 0, "Impulsion goutte Z", "Drop Z impulse" },
    { "/light/attenuation", "f", 0, 1, 0.2, "Atténuation lumineuse globale",
        "Global light attenuation" },
    { "/light/diffuse", "f", 0, 1, 0.8, "Intensité lumière diffuse", "Diffuse light intensity" },
    { "/light/specular", "f", 0, 1, 0.5, "Éclat spéculaire", "Specular highlight" },
    { "/light/lighting", "i", 0, 1, 1, "Activer / couper l'éclairage 3D",
        "Enable / disable 3D lighting" },
    { "/gridParticlesTool/drawGrid", "i", 0, 1, 1, "Afficher le maillage de la grille",
        "Draw particle grid wireframe" },
    { "/gridParticlesTool/drawShaded", "i", 0, 1, 0, "Rendu ombré de la grille",
        "Draw shaded surface" },
    { "/gridParticlesTool/drawVertical", "i", 0, 1, 1, "Lignes verticales de la grille",
        "Draw vertical grid lines" },
    { "/gridParticlesTool/trail", "f", 0, 1, 0.35, "Persistance / traînée optique",
        "Motion trail persistence" },
};

// Some paths hold accents or a space, as in "/layer:vidéo/opacity" and "/layer:cam
// iPhone/opacity"; they are addresses and stay the same in both interface languages. The "/light:"
// rows run from 0 to 255, the range of a DMX channel, so full level is 255 and not 1. One light
// has both an "intensity" and a "dimmer" row, so only the whole path identifies a parameter.
const CatalogRow milluminRows[] = {
    { "/layer:Kinevo/position3D", "fff", -1, 1, 0,
        "Position 3D (X, Y, Z) du calque Kinevo (Triple Float)",
        "Kinevo layer 3D position (X, Y, Z Triple Float)" },
    { "/layer:vidéo/position3D", "fff", -1, 1, 0,
        "Position 3D (X, Y, Z) du calque vidéo (Triple Float)",
        "Video layer 3D position (X, Y, Z Triple Float)" },
    { "/particles/gravityXYZ", "fff", -1, 1, 0,
        "Gravité 3D (X, Y, Z) des particules (Triple Float)",
        "Particle 3D gravity (X, Y, Z Triple Float)" },
    { "/masterVideo", "f", 0, 1, 1, "Opacité vidéo maîtresse (Master Video)",
        "Master video opacity" },
    { "/masterAudio", "f", 0, 1, 1, "Niveau audio maître (Master Audio)", "Master audio level" },
    { "/layer:Kinevo/opacity", "f", 0, 1, 1, "Opacité du calque vidéo Kinevo (Syphon)",
        "Kinevo Syphon layer opacity" },
    { "/layer:cam iPhone/opacity", "f", 0, 1, 1, "Opacité du calque caméra iPhone",
        "iPhone camera layer opacity" },
    { "/layer:vidéo/opacity", "f", 0, 1, 1, "Opacité du calque vidéo", "Video layer opacity" },
    { "/light:lumPublic2/dimmer", "f", 0, 255, 0, "Lumière public (DMX Dimmer)",
        "Audience light DMX dimmer" },
    { "/light:decoupePiano/intensity", "f", 0, 255, 0, "Découpe Piano (DMX 10 Intensity)",
        "Piano spot DMX 10 intensity" },
    { "/light:decoupeMilieuJarJongle/intensity", "f", 0, 255, 0,
        "Découpe Milieu Jardin Jongle (DMX 13)", "Mid-stage left juggling spot DMX 13" },
    { "/light:decoupeTobrel/intensity", "f", 0, 255, 0, "Découpe Tobrel (DMX 15 Intensity)",
        "Tobrel spot DMX 15 intensity" },
    { "/light:decoupeOrvanJar/intensity", "f", 0, 255, 0, "Découpe Orvan Jardin (DMX 16 Intensity)",
        "Orvan stage-left spot DMX 16 intensity" },
    { "/light:decoupeOrvanJar/dimmer", "f", 0, 255, 0, "Découpe Orvan Jardin (DMX 16 Dimmer)",
        "Orvan stage-left spot DMX 16 dimmer" },
    { "/light:decoupeJongleFondCour/dimmer", "f", 0, 255, 0, "Découpe Jongle Fond Cour (DMX 18)",
        "Upstage right juggling spot DMX 18" },
    { "/light:couleurLointain/dimmer", "f", 0, 255, 0, "Couleur Lointain (DMX 31 Dimmer)",
        "Upstage wash DMX 31 dimmer" },
    { "/light:decoupeFaceCourJongle/intensity", "f", 0, 255, 0,
        "Découpe Face Cour Jongle (DMX 200)", "Downstage right juggling spot DMX 200" },
    { "/light:decoupeOrvanCour/intensity", "f", 0, 255, 0, "Découpe Orvan Cour (DMX 201)",
        "Orvan stage-right spot DMX 201" },
    { "/action/launchNextColumn", "", std::nullopt, std::nullopt, std::nullopt,
        "Lancer la colonne suivante du dashboard", "Launch next dashboard column" },
    { "/action/launchPreviousColumn", "", std::nullopt, std::nullopt, std::nullopt,
        "Lancer la colonne précédente", "Launch previous column" },
    { "/action/stopColumn", "", std::nullopt, std::nullopt, std::nullopt,
        "Arrêter toutes les colonnes", "Stop all columns" },
};

// Each module has two commands: "toggle" takes no argument and flips the state, while "enable"
// takes 0 or 1 and so names the wanted state whatever came before. "beat/algorithm" is the only
// string parameter in the tables; having no range, it lists its choices in the description. Tempo
// starts at 45 and gain at 0.2, so 0 lies outside both ranges.
const CatalogRow wirloomInternalRows[] = {
    { "/wirloom/eco/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Basculer le mode Économie d'Énergie Minimaliste (⌥⇥)",
        "Toggle Minimalist Energy-Saver Mode (⌥⇥)" },
    { "/wirloom/beat/tap", "", std::nullopt, std::nullopt, std::nullopt,
        "Tap Tempo / Déclencher un Beat manuellement", "Tap Tempo / Trigger manual Beat" },
    { "/wirloom/beat/resync", "", std::nullopt, std::nullopt, std::nullopt,
        "Recaler le temps 1/4 de la mesure maintenant", "Resync bar downbeat 1/4 now" },
    { "/wirloom/beat/sensitivity", "f", 0, 1, 0.65, "Sensibilité du Beat Detector (0…1)",
        "Beat Detector sensitivity (0…1)" },
    { "/wirloom/beat/bpm", "f", 45, 220, 120, "Forcer le tempo en BPM (45…220)",
        "Force tempo in BPM (45…220)" },
    { "/wirloom/beat/algorithm", "s", std::nullopt, std::nullopt, std::nullopt,
        "Algorithme Beat Detector (neural_pll / spectral_flux)",
        "Beat Detector algorithm (neural_pll / spectral_flux)" },
    { "/wirloom/audio/gain", "f", 0.2, 5, 1.8, "Gain d'entrée de l'analyseur Audio",
        "Audio analyzer input gain" },
    { "/wirloom/audio/smoothing", "f", 0, 0.95, 0.45, "Lissage temporel du spectre Audio (0…0.95)",
        "Audio spectrum temporal smoothing" },
    { "/wirloom/audio/neural", "i", 0, 1, 1, "Activer le classifieur spectral intégré",
        "Enable the built-in spectral classifier" },
    { "/wirloom/module/midi/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le module MIDI", "Toggle MIDI module ON/OFF" },
    { "/wirloom/module/midi/enable", "i", 0, 1, 1, "État du module MIDI (0/1)",
        "MIDI module state (0/1)" },
    { "/wirloom/module/osc/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le routage OSC", "Toggle OSC routing ON/OFF" },
    { "/wirloom/module/osc/enable", "i", 0, 1, 1, "État du routage OSC (0/1)",
        "OSC routing state (0/1)" },
    { "/wirloom/module/audioSpectrum/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper l'Analyseur de Fréquences Audio",
        "Toggle Audio Spectrum Analyzer ON/OFF" },
    { "/wirloom/module/audioSpectrum/enable", "i", 0, 1, 1,
        "État de l'Analyseur de Fréquences Audio (0/1)", "Audio Spectrum Analyzer state (0/1)" },
    { "/wirloom/module/beatDetector/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le Beat Detector", "Toggle Beat Detector ON/OFF" },
    { "/wirloom/module/beatDetector/enable", "i", 0, 1, 1, "État du Beat Detector (0/1)",
        "Beat Detector state (0/1)" },
    { "/wirloom/module/leap/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le module Leap Motion", "Toggle Leap Motion module ON/OFF" },
    { "/wirloom/module/leap/enable", "i", 0, 1, 1, "État du module Leap Motion (0/1)",
        "Leap Motion module state (0/1)" },
    { "/wirloom/module/gamepad/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le module Manettes Console", "Toggle Gamepad module ON/OFF" },
    { "/wirloom/module/gamepad/enable", "i", 0, 1, 1, "État du module Manettes Console (0/1)",
        "Gamepad module state (0/1)" },
    { "/wirloom/module/mediapipe/toggle", "", std::nullopt, std::nullopt, std::nullopt,
        "Activer / Couper le module MediaPipe", "Toggle MediaPipe module ON/OFF" },
    { "/wirloom/module/mediapipe/enable", "i", 0, 1, 1, "État du module MediaPipe (0/1)",
        "MediaPipe module state (0/1)" },
    { "/wirloom/panic", "", std::nullopt, std::nullopt, std::nullopt,
        "Panic : désactiver tous les solos et réactiver toutes les routes",
        "Panic: clear all solos and re-enable all routes" },
};

// Paths such as "/play" carry no server prefix, so the path alone does not tell which server is
// meant.
const CatalogRow lidarRows[] = {
    { "/play", "", std::nullopt, std::nullopt, std::nullopt, "Démarrer le tracking LiDAR",
        "Start LiDAR tracking" },
    { "/pause", "", std::nullopt, std::nullopt, std::nullopt, "Mettre en pause le tracking LiDAR",
        "Pause LiDAR tracking" },
    { "/threshold", "f", 0, 5, 1.5, "Seuil de détection des silhouettes (m)",
        "Blob detection threshold (m)" },
    { "/smoothing", "f", 0, 1, 0.4, "Lissage temporel des centroïdes",
        "Centroid temporal smoothing" },
};

// These paths do start with the server's name. The gain's value of 1 lies below its maximum of
// 1.5.
const CatalogRow sonnivarRows[] = {
    { "/sonnivar/play", "", std::nullopt, std::nullopt, std::nullopt, "Lecture audio",
        "Play audio" },
    { "/sonnivar/pause", "", std::nullopt, std::nullopt, std::nullopt, "Pause audio",
        "Pause audio" },
    { "/sonnivar/gain", "f", 0, 1.5, 1, "Gain maître Sonnivar", "Sonnivar master gain" },
};
// The span takes its length from the array, so a row added to a table needs no count changed. The
// two ports have the same type and stand side by side, HTTP first: swapping them would compile,
// yet OSC would be addressed to the HTTP port.
OSCQueryServer simulatedServer(
    const char *name, quint16 httpPort, quint16 oscPort, std::span<const CatalogRow> rows)
{
    QList<OSCQueryParameter> parameters;
    parameters.reserve(qsizetype(rows.size()));
    for (const CatalogRow &row : rows) {
        // Filled by position in OSCQueryParameter's order, where the description comes before the
        // current value, the reverse of the row. UTF-8 decoding matters for paths as well as
        // texts: read as Latin-1, "é" would become two characters and change the address. `L`
        // chooses here, so a later change of language does not reach a server already built.
        parameters.append({ QString::fromUtf8(row.path), QString::fromUtf8(row.typeTag), row.min,
            row.max, L(QString::fromUtf8(row.french), QString::fromUtf8(row.english)),
            row.currentValue });
    }
    const QString serverName = QString::fromUtf8(name);
    const QString loopback = QStringLiteral("127.0.0.1");
    return OSCQueryServer::make(QStringLiteral("sim|") + serverName, serverName, loopback, httpPort,
        loopback, oscPort, parameters, true, std::nullopt);
}

} // namespace

QList<OSCQueryServer> defaultServers()
{
    // A further server takes a table, a function and an entry here. All of them share the loopback
    // host, so its OSC port must differ from 2337, 5000, 9040, 1234 and 9110, or one target would
    // match two servers by address.
    return { kinevoServer(), milluminServer(), wirloomInternalServer(), lidarServer(),
        sonnivarServer() };
}

OSCQueryServer kinevoServer()
{
    // A target at "localhost" port 2337 matches this server by address, since both hosts reduce to
    // "localhost"; port 2338 does not, being the HTTP port.
    return simulatedServer("Kinevo", 2338, 2337, kinevoRows);
}

OSCQueryServer milluminServer()
{
    return simulatedServer("Millumin", 5000, 5000, milluminRows);
}

OSCQueryServer wirloomInternalServer()
{
    return simulatedServer("Wirloom", 9840, 9040, wirloomInternalRows);
}

OSCQueryServer lidarServer()
{
    return simulatedServer("Lidar", 1235, 1234, lidarRows);
}

OSCQueryServer sonnivarServer()
{
    return simulatedServer("Sonnivar", 17910, 9110, sonnivarRows);
}

} // namespace SimulatedOSCQueryCatalog
