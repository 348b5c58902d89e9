/*
 * Assembles the demonstration data from constant tables and small builders. Targets are made
 * before routes, because each route takes its target's id from the list by position. Routes,
 * devices and aliases share the identifiers from boxID, and presets are keyed by the same control
 * paths as the first box's routes, so these spellings must stay in step. The second venue and the
 * setlist are variations on the main document, each starting from a fresh call.
 */
#include "SimulatedRig.h"

#include <QDateTime>
#include <array>

namespace {
// `index` is the number shown to the user and starts at 1, unlike FaderRoute::target, which counts
// list positions from 0. The texts are decoded as UTF-8 because names and notes carry accents.
OSCTarget makeTarget(
    qint64 index, const char *name, quint16 port, quint16 oscQueryPort, const char *notes)
{
    OSCTarget target;
    target.index = index;
    target.name = QString::fromUtf8(name);
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    target.oscQueryPort = oscQueryPort;
    target.notes = QString::fromUtf8(notes);
    target.isOnline = true;
    return target;
}

// One row of the rig's route table.
struct FaderRoute {
    const char *label;
    // Goes into the device identifier, the source's third argument and the end of the control
    // path, so that the three agree.
    int box;
    int control;
    // Position in the document's target list: 0 is Kinevo, 1 is Millumin. Reordering the targets
    // would redirect the routes.
    int target;
    const char *address;
    const char *memo;
    // The output at input 0, which may lie above outMax: the light attenuation runs from 1 down to
    // 0, so input 28 gives 1 - 28/127, about 0.78.
    double outMin;
    double outMax;
    bool cap;
    ScalingCurve curve;
    // The last values are written by hand, not computed, so a changed range or curve needs a new
    // lastOutput. For the first row, 68/127 of 10 is 5.354, stored as 5.35.
    double lastInput;
    double lastOutput;
};

// Rows become routes in this order. Controls 0 and 1 appear once for each box with the same
// address and target, so either box can drive the tool's size and strength. The exponential row
// stores 0.12 for input 44, where a straight line would give 0.35.
constexpr FaderRoute faderRoutes[] = {
    { "#kinevo #outil #korg1", 1, 0, 0, "/setCurrentToolSize", "toolSize", 0, 10, false,
        ScalingCurve::linear, 68, 5.35 },
    { "#kinevo #outil #korg2", 2, 0, 0, "/setCurrentToolSize", "toolSize", 0, 10, false,
        ScalingCurve::linear, 32, 2.52 },
    { "#kinevo #outil #korg1", 1, 1, 0, "/setCurrentToolStrength", "toolStrength", 0, 2, false,
        ScalingCurve::linear, 96, 1.51 },
    { "#kinevo #outil #korg2", 2, 1, 0, "/setCurrentToolStrength", "toolStrength", 0, 2, false,
        ScalingCurve::linear, 64, 1.01 },
    { "#kinevo #particules #korg1", 1, 2, 0, "/setCurrentLayerFriction", "layerFriction", 0, 10,
        true, ScalingCurve::linear, 51, 4.02 },
    { "#kinevo #particules #korg1", 1, 3, 0, "/setCurrentToolRandom", "toolRandom", 0, 1, false,
        ScalingCurve::exponential, 44, 0.12 },
    { "#kinevo #particules #korg1", 1, 4, 0, "/setCurrentLayerDamping", "toolDamp", 0, 1, false,
        ScalingCurve::linear, 82, 0.65 },
    { "#kinevo #lumiere #korg1", 1, 16, 0, "/light/attenuation", "light attenuation", 1, 0, true,
        ScalingCurve::linear, 28, 0.78 },
    { "#millumin #video #korg1", 1, 7, 1, "/masterVideo", "Master Video", 0, 1, true,
        ScalingCurve::linear, 127, 1 },
    { "#millumin #video #korg1", 1, 61, 1, "/layer:Kinevo/opacity", "Kinevo (opacity)", 0, 1, true,
        ScalingCurve::linear, 127, 1 },
};

// The one place where a box's identifier is spelled: a device filter finds the rig's routes
// because their sources and the devices both get it from here.
QString boxID(int box)
{
    return QStringLiteral("nanoKONTROL2 #") + QString::number(box);
}

ConnectionRoute makeRoute(const FaderRoute &row, const QList<OSCTarget> &targets)
{
    ConnectionRoute route;
    route.label = QString::fromUtf8(row.label);
    // The control comes before the box in the path: control 16 on box 1 is "/midi/cc16/1".
    // makePreset writes the same form.
    route.source = ConnectionSource::make(SourceKind::midiCC, boxID(row.box), row.box, row.control,
        QStringLiteral("/midi/cc%1/%2").arg(row.control).arg(row.box));
    ConnectionDestination destination;
    // The row's position must exist in `targets`, as at() does not accept an index out of range.
    destination.targetID = targets.at(row.target).id;
    destination.address = QString::fromUtf8(row.address);
    destination.memo = QString::fromUtf8(row.memo);
    // The full range of a MIDI control value, which the output range is stretched over.
    destination.inMin = 0;
    destination.inMax = 127;
    destination.outMin = row.outMin;
    destination.outMax = row.outMax;
    destination.cap = row.cap;
    destination.curve = row.curve;
    route.destinations = { destination };
    route.lastInputValue = row.lastInput;
    route.lastOutputValue = row.lastOutput;
    return route;
}

// One preset's stored fader positions, keyed by the first box's control paths.
ConnectionSnapshot makePreset(const char *name, const char *trigger, std::array<double, 6> values)
{
    // Pairs with `values` by position: for "Nuit", 54 is stored under "/midi/cc0/1" and 110 under
    // "/midi/cc16/1". A control added here needs a larger `values` array and a number in every
    // preset; numbers left out of an initialiser become 0.
    static constexpr std::array<int, 6> controls { 0, 1, 2, 3, 4, 16 };
    ConnectionSnapshot preset;
    preset.name = QString::fromUtf8(name);
    preset.oscTriggerAddress = QString::fromUtf8(trigger);
    for (std::size_t index = 0; index < controls.size(); ++index)
        preset.storedValues.insert(
            QStringLiteral("/midi/cc%1/1").arg(controls[index]), values[index]);
    preset.sendValuesOnRecall = true;
    return preset;
}

ConfigurationSlot makeSlot(const char *title, const char *file, const ConnectionDocument &document)
{
    ConfigurationSlot slot;
    slot.title = QString::fromUtf8(title);
    // The tilde stays as text; nothing here expands the path or opens the file.
    slot.filePath = QStringLiteral("~/Dropbox/OSculatorFiles/") + QString::fromUtf8(file);
    slot.document = document;
    return slot;
}

MIDIDeviceDescriptor makeDevice(int box, const char *name, const char *alias, qint64 messages)
{
    MIDIDeviceDescriptor device;
    device.id = boxID(box);
    device.name = QString::fromUtf8(name);
    device.manufacturer = QStringLiteral("KORG INC.");
    device.alias = QString::fromUtf8(alias);
    device.isOnline = true;
    device.isEnabled = true;
    device.messageCount = messages;
    return device;
}

// The time comes from the caller, so that lines built together can share one stamp. Without a
// matched route, the line names none.
ConnectionExchange makeLine(const QDateTime &now, ConnectionExchange::Direction direction,
    const char *source, const char *address, const char *value, const char *target,
    const std::optional<QUuid> &matchedRoute)
{
    ConnectionExchange line;
    line.timestamp = now;
    line.direction = direction;
    line.sourceLabel = QString::fromUtf8(source);
    line.addressOrControl = QString::fromUtf8(address);
    line.valueSummary = QString::fromUtf8(value);
    line.targetSummary = QString::fromUtf8(target);
    line.matchedRouteID = matchedRoute;
    return line;
}
} // namespace

namespace SimulatedRig {
ConnectionDocument makeMainVenueDocument()
{
    ConnectionDocument document;
    document.version = 1;
    document.name = QStringLiteral("Dovetone");
    document.oscInputPort = 8020;
    document.oscInputEnabled = true;
    document.targets = { makeTarget(1, "Kinevo", 2337, 2338, "Moteur particulaire principal"),
        makeTarget(2, "Millumin", 5000, 5000, "Serveur vidéo & lumière plateau") };
    // Has to follow the assignment of the targets, whose ids the routes copy.
    for (const FaderRoute &row : faderRoutes)
        document.routes.append(makeRoute(row, document.targets));
    // The six numbers are the first box's controls 0, 1, 2, 3, 4 and 16. "Default Mapping" repeats
    // the last inputs of that box's rows: 68, 96, 51, 44, 82 and 28. Controls 7 and 61 and the
    // second box are not stored.
    document.snapshots = {
        makePreset("Default Mapping", "/setPresetDefault", { 68, 96, 51, 44, 82, 28 }),
        makePreset("Nuit", "/setPresetNuit", { 54, 48, 92, 22, 100, 110 }),
        makePreset("Corvenne", "/setPresetCorvenne", { 127, 88, 35, 74, 40, 0 }),
    };
    // Picked by position: the second preset, "Nuit". Inserting one before it would activate
    // another.
    document.activeSnapshotID = document.snapshots.at(1).id;
    document.deviceAliases = { { boxID(1), QStringLiteral("Korg Plateau") },
        { boxID(2), QStringLiteral("Korg Régie") } };
    document.inputConfig = InputSourcesConfiguration {};
    return document;
}

ConnectionDocument makeSecondVenueDocument()
{
    ConnectionDocument document = makeMainVenueDocument();
    document.name = QStringLiteral("Velisse Brumel");
    // Routes refer to the target by id, so a new host redirects them without a change to any
    // route.
    if (!document.targets.isEmpty())
        document.targets.first().host = QStringLiteral("10.0.0.10");
    return document;
}

QList<ConfigurationSlot> makeSetlist()
{
    // Differs from the main document in name and input port only; its targets stay on the local
    // host.
    ConnectionDocument tarvezin = makeMainVenueDocument();
    tarvezin.name = QStringLiteral("Tarvezin");
    tarvezin.oscInputPort = 8000;
    return { makeSlot("routageVelisse", "routageVelisse.osc3", makeMainVenueDocument()),
        makeSlot("Velisse Brumel", "routageVelisseBrumel.osc3", makeSecondVenueDocument()),
        makeSlot("Tarvezin", "routage-midi Kinevo.osc3", tarvezin) };
}

QList<MIDIDeviceDescriptor> makeMIDIDevices()
{
    // The first box's name differs from its identifier, while the second's name equals its own,
    // "nanoKONTROL2 #2".
    return { makeDevice(1, "nanoKONTROL2 SLIDER/KNOB", "Korg Plateau", 248),
        makeDevice(2, "nanoKONTROL2 #2", "Korg Régie", 94) };
}

QList<ConnectionExchange> makeConsoleLines(const std::optional<QUuid> &matchedRoute)
{
    using Direction = ConnectionExchange::Direction;
    const QDateTime now = QDateTime::currentDateTime();
    // The texts are fixed and do not follow the route table. The first two lines show one
    // movement: input 68 on the range 0 to 10 arrives and leaves as 5.354, shortened to 5.35 in
    // the first.
    return {
        makeLine(now, Direction::incomingMIDI, "Korg Plateau (Ch 1)", "CC 0 (/midi/cc0/1)",
            "68 (0…127)", "1 ➛ Kinevo /setCurrentToolSize 5.35", matchedRoute),
        makeLine(now, Direction::outgoingOSC, "Wirloom", "/setCurrentToolSize", "5.354",
            "Kinevo (127.0.0.1:2337)", matchedRoute),
        makeLine(now, Direction::presetRecall, "OSC :8020", "/setPresetNuit",
            "Recall Nuit (7 valeurs)", "Kinevo (127.0.0.1:2337)", std::nullopt),
    };
}
} // namespace SimulatedRig
