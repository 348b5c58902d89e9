/*
 * Brings a model into the state a picture needs, driven by view names. prepareForView serves the
 * few views that need live values and leaves the model alone for others. prepareForCommandLine
 * loads the simulated rig first, applies what the name asks for on top, and may return a different
 * name to draw. An unknown name is not an error in either.
 */
#include "SnapshotPreparation.h"

#include "AppModel.h"
#include "ReferenceFiles.h"
#include "files/ConnectionDocumentFile.h"

#include <QFileInfo>

namespace {
// The comparison is exact and case-sensitive: "Audio" is not "audio".
bool isOneOf(const QString &view, std::initializer_list<const char *> names)
{
    return std::any_of(
        names.begin(), names.end(), [&](const char *name) { return view == QLatin1String(name); });
}

// The reference document, when one loads, becomes the whole setlist with its first route
// selected; otherwise the rig stays.
void openReferenceDocument(AppModel &model)
{
    const std::optional<ReferenceFiles> files = ReferenceFiles::fromEnvironment();
    // No variable, no file and a failed load all return before the model is touched.
    if (!files || !QFileInfo::exists(files->cleanedDocument))
        return;
    const Result<ConnectionDocument> loaded = ConnectionDocumentFile::load(files->cleanedDocument);
    if (!loaded)
        return;
    const ConnectionDocument &document = loaded.value();
    ConfigurationSlot slot;
    slot.title = document.name;
    slot.filePath = files->cleanedDocument;
    slot.document = document;
    ConnectionController &controller = model.controller();
    // The setlist goes in first, so that the active id names a slot it contains.
    controller.setSetlist({ slot });
    controller.setActiveSlotID(slot.id);
    // first() needs a non-empty list; a document without routes leaves the selection as it was.
    if (!document.routes.isEmpty())
        model.setSelectedRouteIDs(QSet<QUuid> { document.routes.first().id });
}

void plantPaletteCapture(ConnectionController &controller)
{
    // Learning is switched on before the capture is planted, so the capture arrives in learn mode.
    controller.setLearning(true);
    const ConnectionSource source = ConnectionSource::make(
        SourceKind::midiCC, QStringLiteral("nanoKONTROL2 #1"), 1, 4, QStringLiteral("/fader/1"));
    controller.plantLearnedCapture(source, QStringLiteral("Korg Plateau"), 96);
}
} // namespace

namespace SnapshotPreparation {
bool preparesState(const QString &view)
{
    return isOneOf(view, { "inputs", "audio", "leap", "beat", "eco" });
}

bool isPaletteView(const QString &view)
{
    return isOneOf(view, { "learn", "palette", "oscquery-popup" });
}

void prepareForView(AppModel &model, const QString &view)
{
    if (!preparesState(view))
        return;
    ConnectionController &controller = model.controller();
    // The rig comes before the quick route and the live values, which are added on top of it.
    model.loadSimulatedRig();
    if (view == QLatin1String("eco")) {
        controller.setEnergySaverMode(true);
    } else if (view == QLatin1String("leap")) {
        model.addQuickRoute(SourceKind::leapMotion);
        controller.moveInteractiveHand(
            LeapHandSelection::right, LeapInputJoint::index, LeapVector3(0.44, 0.74, 0.32));
    } else {
        // "inputs" and "audio" share the audio route, "beat" gets a beat detector instead, and all
        // three get the test pulse.
        const bool beat = view == QLatin1String("beat");
        model.addQuickRoute(beat ? SourceKind::beatDetector : SourceKind::audio);
        controller.triggerAudioTestPulse();
    }
}

QString prepareForCommandLine(AppModel &model, const QString &view)
{
    // Returns before the rig is loaded, so the welcome view is drawn from the model as it was
    // passed in.
    if (view == QLatin1String("welcome"))
        return view;
    model.loadSimulatedRig();
    // Several names lead to one picture: "inspector" is drawn as "details", and "log" as "console"
    // below.
    if (isOneOf(view, { "details", "inspector" })) {
        model.setInspectorTab(InspectorTab::routeDetails);
        return QStringLiteral("details");
    }
    if (isOneOf(view, { "console", "log", "monitor" })) {
        model.setShowConsoleDrawer(true);
        return QStringLiteral("console");
    }
    if (isPaletteView(view)) {
        plantPaletteCapture(model.controller());
        return view;
    }
    // The picture is the route list either way: with the reference document when it loads, else
    // with the rig loaded above.
    if (view == QLatin1String("dovetone")) {
        openReferenceDocument(model);
        model.setInspectorTab(InspectorTab::oscQuery);
        return QStringLiteral("routes");
    }
    // The listed views leave the inspector's tab alone; any other name, even an unknown one,
    // selects the OSCQuery tab.
    if (!isOneOf(view, { "about", "help", "shortcuts", "osc", "settings", "preferences" }))
        model.setInspectorTab(InspectorTab::oscQuery);
    return view;
}
} // namespace SnapshotPreparation
