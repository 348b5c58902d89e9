/*
 * Runs the end-to-end checks in one pass and reports them as a command-line result: passes on
 * standard output, failures on standard error, status 1 if any failed. SelfTest::run hands one Run
 * to each check to collect counts and text. The first three checks stand alone; the later ones,
 * except the importers, share one AppModel whose state carries over. The rig loaded by
 * checkRigRouting supplies the routes and targets that the module, undo and rendering checks work
 * on, so their order matters. A failed check does not stop the run.
 */
#include "SelfTest.h"

#include "engines/MediaPipeParser.h"
#include "files/ConnectionDocumentFile.h"
#include "files/OSCulatorImporter.h"
#include "model/AudioInteractionMode.h"
#include "model/BeatDetectionAlgorithm.h"
#include "model/ScalingCurve.h"
#include "model/SensorCatalog.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/oscquery/OSCQueryParser.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"
#include "shell/AppModel.h"
#include "shell/ReferenceFiles.h"
#include "shell/SimulatedRig.h"

#include <QFileInfo>
#include <array>
#include <cmath>

namespace {
// The counters and output of one run. Every check passes an empty detail, so a failure line
// ends with a blank.
class Run {
public:
    // Only records the result and returns, so a caller must itself guard anything that a failed
    // condition would make invalid.
    void check(const QString &name, bool passed)
    {
        if (passed) {
            ++m_passed;
            m_output.standardOutput += (QStringLiteral("  [PASS] ") + name + '\n').toUtf8();
        } else {
            ++m_failed;
            m_output.standardError
                += (QStringLiteral("  [FAIL] ") + name + QStringLiteral(" \n")).toUtf8();
        }
    }
    void print(const QString &line) { m_output.standardOutput += (line + '\n').toUtf8(); }
    CommandLineOutput finish()
    {
        // The summary goes to standard output even when checks failed; the status is what tells a
        // script about them.
        print(QStringLiteral("Self-test complete: %1 passed, %2 failed.")
                  .arg(m_passed)
                  .arg(m_failed));
        m_output.status = m_failed > 0 ? 1 : 0;
        return m_output;
    }

private:
    int m_passed = 0;
    int m_failed = 0;
    CommandLineOutput m_output;
};

OSCCodec::Message message(const char *address, QList<OSCCodec::Value> arguments = {})
{
    return OSCCodec::Message { QString::fromUtf8(address), std::move(arguments) };
}

void checkMapping(Run &run)
{
    // 63.5 is half of 127, so the expected output is half of 10, which is 5. The tolerance allows
    // for floating-point rounding.
    const double linear = ScalingCurves::map(63.5, 0, 127, true, 0, 10, ScalingCurve::linear);
    run.check(QStringLiteral("Linear scaling 0..127 -> 0..10"), std::abs(linear - 5) < 0.01);
    // An output range may run downwards: the top input, 127, has to land on the range's second
    // bound, 0.
    const double inverted = ScalingCurves::map(127, 0, 127, true, 1, 0, ScalingCurve::linear);
    run.check(QStringLiteral("Inverted range 0..127 -> 1..0"), std::abs(inverted) < 0.001);
}

void checkMIDIParser(Run &run)
{
    const std::array<quint8, 6> bytes { 0xB0, 0x00, 0x7F, 0x90, 0x3C, 0x64 };
    const QList<MIDIIncomingEvent> events
        = MIDIEngine::parseMIDI1Bytes(bytes, QStringLiteral("Korg"), QStringLiteral("Korg"));
    // Both messages arrive in one buffer and must come out as two events in order. The size is
    // tested first, since indexing a shorter list is not allowed; 0x7F is the expected 127 and
    // 0x3C the expected 60.
    run.check(QStringLiteral("MIDI 1.0 CC + NoteOn parser"),
        events.size() == 2 && events[0].kind == SourceKind::midiCC && events[0].value == 127
            && events[1].kind == SourceKind::midiNote && events[1].number == 60);
}

void checkOSCQuerySearch(Run &run)
{
    const OSCQueryServer server = SimulatedOSCQueryCatalog::kinevoServer();
    QList<OSCQueryParser::SearchPair> pairs;
    for (const OSCQueryParameter &parameter : server.parameters)
        pairs.append({ server.name, parameter });
    const QList<OSCQueryParser::SearchPair> found
        = OSCQueryParser::search(QStringLiteral("toolSize"), pairs);
    // Only the first hit counts, so the check covers the ranking as well as the match. The search
    // text differs from the path, which has "setCurrent" before it and a capital T.
    run.check(QStringLiteral("OSCQuery fuzzy search finds /setCurrentToolSize"),
        !found.isEmpty() && found.first().parameter.path == QLatin1String("/setCurrentToolSize")
            && found.first().parameter.max == 10.0);
}

// Gives nothing when no preset is active; comparing that with a name is simply false, so the check
// fails without reading an absent preset.
std::optional<QString> activePresetName(const ConnectionController &controller)
{
    const std::optional<ConnectionSnapshot> preset = controller.document().activeSnapshot();
    return preset ? std::optional(preset->name) : std::nullopt;
}

void checkRigRouting(Run &run, AppModel &model)
{
    ConnectionController &controller = model.controller();
    // Every step below relies on the rig's routes, presets and configurations, so it has to be
    // loaded first.
    model.loadSimulatedRig();
    run.check(QStringLiteral("Synthetic rig loaded 3 configurations & 3 presets"),
        controller.setlist().size() == 3 && controller.document().snapshots.size() == 3);

    controller.handleMIDIEvent(MIDIIncomingEvent::make(QStringLiteral("nanoKONTROL2 #1"),
        QStringLiteral("nanoKONTROL2"), SourceKind::midiCC, 1, 0, 127));
    // Read only after the event was handled, because lastOutputValue is what that event leaves on
    // the route.
    const QList<ConnectionRoute> routes = controller.document().routes;
    // A missing route or output counts as 0, which is 10 away from the expected value and so fails
    // the check.
    const double output = routes.isEmpty() ? 0 : routes.first().lastOutputValue.value_or(0);
    run.check(QStringLiteral("MIDI CC 0 routed to /setCurrentToolSize = 10.0"),
        std::abs(output - 10) < 0.01);

    controller.handleIncomingOSCMessage(message("/setPresetNuit", { OSCCodec::Value(1) }), false);
    run.check(QStringLiteral("OSC /setPresetNuit recalls preset Nuit"),
        activePresetName(controller) == QStringLiteral("Nuit"));
    controller.handleIncomingOSCMessage(
        message("/wirloom/preset", { OSCCodec::Value("Corvenne") }), true);
    run.check(QStringLiteral("OSC /wirloom/preset recalls Corvenne"),
        activePresetName(controller) == QStringLiteral("Corvenne"));
    // The configuration selected here stays current, so the module, undo and rendering checks
    // continue on it and not on the one the rig started with.
    controller.handleIncomingOSCMessage(message("/config", { OSCCodec::Value(2) }), true);
    run.check(QStringLiteral("OSC /config 2 switches configuration to Velisse Brumel"),
        controller.document().name == QLatin1String("Velisse Brumel"));
}

// Runs only where both source files of the reference production exist.
void checkImporters(Run &run)
{
    const std::optional<ReferenceFiles> files = ReferenceFiles::fromEnvironment();
    // Returns without recording anything, so the total in the summary is one lower on a machine
    // without these files.
    if (!files || !QFileInfo::exists(files->osculatorConfiguration)
        || !QFileInfo::exists(files->milluminProject))
        return;
    const Result<ConnectionDocument> merged = OSCulatorImporter::importMerged(
        files->osculatorConfiguration, files->milluminProject, QStringLiteral("Dovetone"));
    // The existence test above does not cover this document: if it fails to load, the check fails
    // instead of being skipped.
    const Result<ConnectionDocument> cleaned = ConnectionDocumentFile::load(files->cleanedDocument);
    // Each result is tested before its value is read. The counts describe these particular
    // reference files and change with them.
    run.check(QStringLiteral("Importer (.osc3 + .millumin -> 9 targets, 77 routes) & cleaned "
                             "Dovetone.wirloom (2 targets, 42 routes)"),
        merged && merged.value().oscInputPort == 8020 && merged.value().targets.size() == 9
            && merged.value().routes.size() == 77 && cleaned && cleaned.value().targets.size() == 2
            && cleaned.value().routes.size() == 42);
}

// What the module exercise leaves behind for its one check.
struct ModuleExercise {
    qsizetype landmarkEvents = 0;
    // Stays a null id when the audio channel is not found, and routesHold then looks for that id.
    QUuid boundRoute;
    bool leapBefore = false;
    bool leapToggled = false;
    // Only the state between the two toggles is kept; checkModules reads the state after the
    // second from the controller itself.
    bool ecoAfterFirstToggle = false;
};

// Drives the modules one after another and notes the states that a later step would overwrite.
// What lasts, such as the new routes, the rate and the audio levels, is read from the controller
// afterwards by checkModules.
ModuleExercise exerciseModules(AppModel &model)
{
    ConnectionController &controller = model.controller();
    ModuleExercise exercise;
    // One hand with three values, x, y and pinch; checkModules expects exactly 3 events from it.
    exercise.landmarkEvents
        = MediaPipeParser::parseJSON(R"({"hands":{"right":{"x":0.42,"y":0.75,"pinch":0.9}}})")
              .size();
    const QList<SensorChannelDescriptor> &audio = SensorCatalog::audioChannels();
    const auto low = std::find_if(audio.cbegin(), audio.cend(),
        [](const SensorChannelDescriptor &row) { return row.path == QLatin1String("/audio/low"); });
    const QList<OSCTarget> targets = controller.document().targets;
    // Without any target the binding is still made, only with no target given.
    const std::optional<QUuid> target
        = targets.isEmpty() ? std::nullopt : std::optional(targets.first().id);
    if (low != audio.cend())
        exercise.boundRoute = controller.bindSensorChannel(
            *low, std::nullopt, std::nullopt, QStringLiteral("/millumin/layer1/opacity"), target);
    controller.triggerAudioTestPulse();
    model.addQuickRoute(SourceKind::leapMotion);
    controller.moveInteractiveHand(
        LeapHandSelection::right, LeapInputJoint::index, LeapVector3(0.44, 0.74, 0.32));
    model.addQuickRoute(SourceKind::beatDetector);
    controller.handleIncomingOSCMessage(message("/wirloom/beat/tap", { OSCCodec::Value(1) }), true);
    // Read after the Leap route was added, so that a change made by adding it cannot be mistaken
    // for the effect of the toggle.
    exercise.leapBefore = controller.document().inputConfig.enableLeapMotion;
    controller.handleIncomingOSCMessage(message("/wirloom/module/leap/toggle"), true);
    exercise.leapToggled = controller.document().inputConfig.enableLeapMotion;
    // The second toggle is there to put the setting back; only the first one's effect is compared.
    controller.handleIncomingOSCMessage(message("/wirloom/module/leap/toggle"), true);
    // The address counts routes from 1: routesHold expects this rate on routes.first().
    controller.handleIncomingOSCMessage(
        message("/wirloom/route/1/rate", { OSCCodec::Value(240) }), true);
    controller.handleIncomingOSCMessage(message("/wirloom/eco/toggle"), true);
    exercise.ecoAfterFirstToggle = controller.isEnergySaverMode();
    controller.handleIncomingOSCMessage(message("/wirloom/eco/toggle"), true);
    return exercise;
}

// Guards the fixed lists against accidental change. Adding a channel, mode or rate means updating
// the number here as well; the rates are compared in order, and the beat algorithm named here must
// stay first.
bool vocabulariesHold()
{
    QList<int> rates;
    for (const SendFrequencyHz rate : allCases<SendFrequencyHz>())
        rates.append(rawValue(rate).toInt());
    return SensorCatalog::audioChannels().size() == 16
        && SensorCatalog::beatDetectorChannels().size() == 7
        && allCases<AudioInteractionMode>().size() == 15
        && rawValue(allCases<BeatDetectionAlgorithm>().first())
        == QLatin1String("rudazodadudev_multires")
        && rates == QList<int> { 1, 10, 20, 30, 60, 120, 240 };
}

// The curve and history sizes must match exactly, while the levels only need to pass a lower
// bound, so small changes in the analysis do not break the check. The levels are read after the
// whole exercise.
bool audioFrameHolds(const AudioSpectrumLevels &levels)
{
    return levels.neuralPercussion > 0.5 && levels.tonality > 0.4 && levels.dynamicSwell > 0.4
        && levels.rhythmConfidence > 0.5 && levels.tempogramCurve.size() == 48
        && levels.onsetHistory.size() == 64 && levels.low > 0.1 && levels.waveform.size() == 64;
}

bool routesHold(const ConnectionDocument &document, const QUuid &boundRoute)
{
    const QList<ConnectionRoute> &routes = document.routes;
    const bool firstAt240
        = !routes.isEmpty() && routes.first().sendRateHz == SendFrequencyHz::hz240;
    // The bound route is found by its id, so its place in the list does not matter, and a route
    // that already had the same address cannot stand in for it.
    const bool bound = std::any_of(routes.cbegin(), routes.cend(), [&](const ConnectionRoute &r) {
        return r.id == boundRoute && !r.destinations.isEmpty()
            && r.destinations.first().address == QLatin1String("/millumin/layer1/opacity")
            && r.source.kind == SourceKind::audio;
    });
    // No id is compared here: any Leap route with the xyz axis and a vec3f output satisfies it.
    const bool leap = std::any_of(routes.cbegin(), routes.cend(), [](const ConnectionRoute &r) {
        return r.source.kind == SourceKind::leapMotion
            && r.source.leapAxis == LeapAxisSelection::xyz
            && r.primaryDestination().outputType == OutputValueType::vec3f;
    });
    return firstAt240 && bound && leap;
}

void checkModules(Run &run, AppModel &model)
{
    // Has to run before anything is read: the controller reference below shows the state the
    // exercise leaves behind.
    const ModuleExercise exercise = exerciseModules(model);
    const ConnectionController &controller = model.controller();
    // All parts share one result, so a failure does not tell which one broke; evaluation stops at
    // the first false part.
    run.check(QStringLiteral("Native Modules (Audio FFT + 7 Smart Musical Descriptors + Spectral "
                             "Classifier, RudazOdadudev Multi-Res Beat Detector + Silence Gate, "
                             "Leap Motion 3D Triple Float fff, Gamepads, MediaPipe, 1..240 Hz Send "
                             "Rate, Eco Alt+Tab / Ctrl+Shift+E) & OSC Control API"),
        vocabulariesHold() && exercise.ecoAfterFirstToggle && !controller.isEnergySaverMode()
            && audioFrameHolds(controller.audioLevels()) && exercise.landmarkEvents == 3
            && routesHold(controller.document(), exercise.boundRoute)
            && exercise.leapBefore != exercise.leapToggled);
}

void checkUndoRedo(Run &run, ConnectionController &controller)
{
    const QString name
        = QStringLiteral("Undo / Redo stack (Ctrl+Z / Ctrl+Shift+Z) restores routes accurately");
    // Starts from an empty history, so that the undo below can only take back the removal made
    // here.
    controller.clearUndoHistory();
    ConnectionDocument document = controller.document();
    const qsizetype count = document.routes.size();
    // removeFirst needs a non-empty list; an empty document is recorded as a failure instead.
    if (count == 0) {
        run.check(name, false);
        return;
    }
    document.routes.removeFirst();
    // The edit is made on a copy and handed over whole. With 5 routes the counts must go 4 after
    // this, 5 after undo and 4 after redo.
    controller.setDocument(document);
    const qsizetype removed = controller.document().routes.size();
    const bool undone = controller.undo();
    const qsizetype restored = controller.document().routes.size();
    const bool redone = controller.redo();
    const qsizetype removedAgain = controller.document().routes.size();
    // Puts the removed route back so that the rendering check sees the full document; its result
    // is not tested.
    controller.undo();
    run.check(name,
        undone && redone && removed == count - 1 && restored == count && removedAgain == count - 1);
}

void checkRendering(Run &run, AppModel &model)
{
    // No image counts as too small. The size bound tells a picture with content from a nearly
    // blank one, but does not look at the pixels.
    const auto largeEnough = [&](const char *view) {
        const std::optional<QByteArray> png
            = model.renderSnapshot(SnapshotRequest { QString::fromUtf8(view) });
        return png && png->size() > 10000;
    };
    // Both views are rendered before the check, so a failure of the first does not keep the second
    // from being tried.
    const bool routes = largeEnough("routes");
    const bool about = largeEnough("about");
    run.check(QStringLiteral("Offscreen PNG snapshot rendering (routes & about)"), routes && about);
}
} // namespace

namespace SelfTest {
CommandLineOutput run()
{
    Run run;
    run.print(QStringLiteral("Running Wirloom self-test…"));
    checkMapping(run);
    checkMIDIParser(run);
    checkOSCQuerySearch(run);
    // Created once and passed on by reference: a fresh model for each check would lose the rig
    // that the later ones build on.
    AppModel model(false, false);
    checkRigRouting(run, model);
    checkImporters(run);
    checkModules(run, model);
    checkUndoRedo(run, model.controller());
    checkRendering(run, model);
    return run.finish();
}
} // namespace SelfTest
