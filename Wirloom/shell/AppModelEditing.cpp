// The view model's selection and route editing commands. Each edit goes through the controller's
// edit entry once, so that it is at most one undo step.
#include "AppModel.h"
#include "edits/DestinationEdits.h"
#include "edits/InputSwitches.h"
#include "edits/RouteEdits.h"
#include "model/Localization.h"

namespace {
// One band at or above 0.001 is enough: { 0, 0.0004, 0.002 } counts as sound, { 0, 0.0009 } does
// not. An empty spectrum counts as silence, since any_of over an empty range is false.
bool hasSound(const QList<double> &spectrum)
{
    return std::any_of(
        spectrum.cbegin(), spectrum.cend(), [](double value) { return value >= 0.001; });
}

// What a quick route of one kind listens to and sends.
struct QuickRouteValues {
    // Not used for audio: there makeQuickRoute takes the device name that its caller passes in.
    const char *deviceID;
    const char *sourceAddress;
    LeapAxisSelection leapAxis;
    const char *address;
    const char *memo;
    OutputValueType outputType;
    // Upper end of the output range. makeQuickRoute sets the lower end to 0 for each kind, so the
    // fader values give 0 to 10.
    double outMax;
    const char *label;
};

// Looks up the fixed starting values of a kind. Kinds without a case of their own get the fader
// values.
QuickRouteValues quickRouteValues(SourceKind kind)
{
    constexpr QuickRouteValues fader { "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize",
        "toolSize", OutputValueType::float_, 10, "" };
    // With no default label, a compiler that warns about unhandled enumerators can point at a new
    // SourceKind. Until such a kind gets a case here, it falls through to the fader values.
    switch (kind) {
    case SourceKind::audio:
        return { "", "/audio/level", LeapAxisSelection::x, "/emitter/rate", "rate",
            OutputValueType::float_, 1, "#audio" };
    case SourceKind::beatDetector:
        return { "Beat Detector", "/beat/pulse", LeapAxisSelection::x, "/emitter/active", "active",
            OutputValueType::bool_, 1, "#beat" };
    case SourceKind::leapMotion:
        return { "Leap Motion", "/leap/right/index/xyz", LeapAxisSelection::xyz,
            "/setCurrentToolPosition", "Position 3D (fff)", OutputValueType::vec3f, 1, "#leap3d" };
    case SourceKind::gamepad:
        return { "*", "/gamepad/leftStick/x", LeapAxisSelection::x, "/setCurrentToolSize",
            "toolSize", OutputValueType::float_, 10, "#pad" };
    case SourceKind::mediaPipe:
        return { "MediaPipe", "/mediapipe/hand/right/y", LeapAxisSelection::x,
            "/setCurrentToolSize", "toolSize", OutputValueType::float_, 10, "#mpipe" };
    // The MIDI kinds and osc share the fader values. Their routes can still differ through the
    // kind itself, which makeQuickRoute stores in the source and uses to pick the input maximum.
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
    case SourceKind::osc:
        break;
    }
    return fader;
}

// Builds the route without touching the document; the caller has to add it. With no targetID the
// single destination is left without a target.
ConnectionRoute makeQuickRoute(
    SourceKind kind, const QString &audioDevice, const std::optional<QUuid> &targetID)
{
    const QuickRouteValues values = quickRouteValues(kind);
    ConnectionRoute route;
    route.label = QString::fromUtf8(values.label);
    route.source = ConnectionSource::make(kind,
        kind == SourceKind::audio ? audioDevice : QString::fromUtf8(values.deviceID), 1, 0,
        QString::fromUtf8(values.sourceAddress));
    route.source.leapAxis = values.leapAxis;
    ConnectionDestination destination;
    destination.targetID = targetID;
    destination.address = QString::fromUtf8(values.address);
    destination.memo = QString::fromUtf8(values.memo);
    destination.outputType = values.outputType;
    destination.inMin = 0;
    // Only the upper bound of the kind's default range is used. The lower one is fixed at 0 above,
    // whatever defaultInputRange gives as its first value.
    destination.inMax = defaultInputRange(kind).second;
    destination.outMin = 0;
    destination.outMax = values.outMax;
    route.destinations = { destination };
    route.sendRateHz = SendFrequencyHz::hz60;
    return route;
}
} // namespace

// A plain click selects one row, Ctrl toggles it and Shift adds a range. Shift is tested first, so
// Ctrl+Shift also selects a range when both ends can be found.
void AppModel::handleRowSelection(const QUuid &routeID, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        // Before any row has been clicked, the range starts from the first selected route instead.
        const std::optional<QUuid> anchor
            = m_lastClickedRouteID ? m_lastClickedRouteID : firstSelectedRouteID();
        // Gives the row index among the visible routes, or the size of that list when the route is
        // not shown, so the size stands for "not found".
        const auto position = [this](const QUuid &id) {
            return std::find_if(m_visibleRoutes.cbegin(), m_visibleRoutes.cend(),
                       [&](const ConnectionRoute &route) { return route.id == id; })
                - m_visibleRoutes.cbegin();
        };
        // A missing anchor gets the same "not found" value as a hidden one, so a single test
        // covers both.
        const qsizetype from = anchor ? position(*anchor) : m_visibleRoutes.size();
        const qsizetype to = position(routeID);
        // When either end is not visible, the click falls through: Ctrl+Shift then toggles the
        // row, and Shift alone selects just that row.
        if (from < m_visibleRoutes.size() && to < m_visibleRoutes.size()) {
            // The range is added to what is already selected. With the anchor at row 2, a
            // Shift-click on row 5 selects 2 to 5, and one on row 0 adds 0 to 2. This branch does
            // not move the anchor itself, so the next range can start from the same row.
            QSet<QUuid> selection = m_selectedRouteIDs;
            for (qsizetype index = std::min(from, to); index <= std::max(from, to); ++index)
                selection.insert(m_visibleRoutes.at(index).id);
            setSelectedRouteIDs(selection);
            return;
        }
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        toggleRouteCheckbox(routeID);
        return;
    }
    setSelectedRouteIDs({ routeID });
    setLastClickedRouteID(routeID);
}

void AppModel::toggleRouteCheckbox(const QUuid &routeID)
{
    QSet<QUuid> selection = m_selectedRouteIDs;
    // QSet::remove reports whether the id was present, so one call both tests and deselects.
    if (!selection.remove(routeID))
        selection.insert(routeID);
    setSelectedRouteIDs(selection);
    // The row becomes the anchor of the next Shift-click even when it has just been deselected.
    setLastClickedRouteID(routeID);
}

// Runs the given change on each selected route inside a single controller edit and returns how
// many were found. The result can be lower than the size of the selection when an id no longer has
// a route. The count is filled inside the lambda, so it depends on the controller running the edit
// before it returns.
template <typename Edit> int AppModel::editSelectedRoutes(Edit edit)
{
    int count = 0;
    // Written even when nothing matched: the controller adds no step for an equal document.
    m_controller->edit([&](ConnectionDocument &document) {
        for (ConnectionRoute &route : document.routes) {
            if (m_selectedRouteIDs.contains(route.id)) {
                edit(route);
                ++count;
            }
        }
    });
    return count;
}

void AppModel::setSelectedRoutesEnabled(bool enabled)
{
    // Without this test an empty selection would still report "0 route(s)".
    if (m_selectedRouteIDs.isEmpty())
        return;
    // Counts the routes matched, not the ones that changed: muting three routes of which two were
    // already muted still reports 3.
    const QString count = QString::number(
        editSelectedRoutes([enabled](ConnectionRoute &route) { route.isEnabled = enabled; }));
    flash(enabled ? L(count + QStringLiteral(" route(s) activée(s)"),
              count + QStringLiteral(" route(s) enabled"))
                  : L(count + QStringLiteral(" route(s) coupée(s)"),
                      count + QStringLiteral(" route(s) muted")));
}

void AppModel::setSelectedRoutesTarget(const QUuid &targetID)
{
    if (m_selectedRouteIDs.isEmpty())
        return;
    const QString count = QString::number(editSelectedRoutes(
        [&](ConnectionRoute &route) { DestinationEdits::setPrimaryTarget(route, targetID); }));
    // The target is looked up for the message only. An id that the document does not know has
    // still been handed to the routes, and the message then falls back to "OSC".
    const std::optional<OSCTarget> target = m_controller->document().target(targetID);
    const QString name = target ? target->displayTitle() : QStringLiteral("OSC");
    flash(L(count + QStringLiteral(" route(s) redirigée(s) vers ") + name,
        count + QStringLiteral(" route(s) redirected to ") + name));
}

void AppModel::setSelectedRoutesSendRate(SendFrequencyHz rate)
{
    if (m_selectedRouteIDs.isEmpty())
        return;
    const QString count = QString::number(
        editSelectedRoutes([rate](ConnectionRoute &route) { route.sendRateHz = rate; }));
    flash(L(count + QStringLiteral(" route(s) cadencée(s) à ") + label(rate),
        count + QStringLiteral(" route(s) set to ") + label(rate)));
}

// The predicate reads m_selectedRouteIDs, so the selection may only be cleared after the edit. The
// number reported is that of the routes really removed.
void AppModel::deleteSelectedRoutes()
{
    if (m_selectedRouteIDs.isEmpty())
        return;
    qsizetype removed = 0;
    m_controller->edit([&](ConnectionDocument &document) {
        removed = document.routes.removeIf(
            [this](const ConnectionRoute &route) { return m_selectedRouteIDs.contains(route.id); });
    });
    const QString count = QString::number(removed);
    setSelectedRouteIDs({});
    flash(L(count + QStringLiteral(" route(s) supprimée(s)"),
        count + QStringLiteral(" route(s) removed")));
}

void AppModel::duplicateSelectedRoute()
{
    // Held by value, so it stays usable while the edit below changes the list of routes.
    const std::optional<ConnectionRoute> original = inspectedRoute();
    if (!original)
        return;
    ConnectionRoute copy = *original;
    // The route and its destinations all need new ids. With the old ones, a lookup by id could not
    // tell the copy from the original.
    copy.id = QUuid::createUuid();
    for (ConnectionDestination &destination : copy.destinations)
        destination.id = QUuid::createUuid();
    m_controller->edit([&](ConnectionDocument &document) {
        const auto at = std::find_if(document.routes.cbegin(), document.routes.cend(),
            [&](const ConnectionRoute &route) { return route.id == original->id; });
        // The copy goes right below its original: from index 2 it lands at index 3. If the
        // original is no longer in the document, the copy goes to the end.
        document.routes.insert(at == document.routes.cend() ? document.routes.size()
                                                            : at - document.routes.cbegin() + 1,
            copy);
    });
    setSelectedRouteIDs({ copy.id });
    flash(L(QStringLiteral("Route dupliquée"), QStringLiteral("Route duplicated")));
}

void AppModel::addQuickRoute(SourceKind kind)
{
    // Filled for audio alone; makeQuickRoute ignores it for other kinds.
    QString audioDevice;
    if (kind == SourceKind::audio) {
        const QList<AudioInputDeviceDescriptor> &devices = m_controller->audioDevices();
        // The first device listed is taken, and a fixed name stands in when there is none.
        audioDevice
            = devices.isEmpty() ? QStringLiteral("Microphone MacBook Pro") : devices.first().name;
        // Silence would leave the new route's meters dead: a test pulse shows it working.
        if (!hasSound(m_controller->audioLevels().fftCurve))
            m_controller->triggerAudioTestPulse();
    }
    // The new route points at the first target of the document, or at none when the document has
    // no targets.
    const QList<OSCTarget> targets = m_controller->document().targets;
    const std::optional<QUuid> targetID
        = targets.isEmpty() ? std::nullopt : std::optional(targets.first().id);
    const ConnectionRoute route = makeQuickRoute(kind, audioDevice, targetID);
    addModuleRoute(route, kind);
    // The route was appended with the id it got in makeQuickRoute, so the same id can be used to
    // select it.
    setSelectedRouteIDs({ route.id });
    setShowInspector(true);
    setInspectorTab(InspectorTab::routeDetails);
    flash(L(QStringLiteral("Nouvelle route ") + label(kind) + QStringLiteral(" ajoutée"),
        QStringLiteral("Added new ") + label(kind) + QStringLiteral(" route")));
}

// Takes its own copy, overwrites the index the caller gave and returns the copy, so that the
// caller learns the number assigned.
OSCTarget AppModel::addTarget(OSCTarget target)
{
    m_controller->edit([&target](ConnectionDocument &document) {
        // Numbers continue after the largest one in use and gaps are not filled: with targets 1
        // and 4 the new one gets 5. Starting from 0 gives the first target number 1.
        qint64 largest = 0;
        for (const OSCTarget &known : document.targets)
            largest = std::max(largest, known.index);
        target.index = std::max<qint64>(1, largest + 1);
        document.targets.append(target);
    });
    return target;
}

void AppModel::addRouteAtTop(const ConnectionRoute &route)
{
    m_controller->edit([&route](ConnectionDocument &document) { document.routes.prepend(route); });
    setSelectedRouteIDs({ route.id });
}

// Switching the input on and adding the route share one edit, so a single undo takes back both.
void AppModel::addModuleRoute(const ConnectionRoute &route, SourceKind module)
{
    m_controller->edit([&](ConnectionDocument &document) {
        // A null pointer means that the kind has no switch; the route is then added all the same.
        if (bool *enabled = InputSwitches::of(document.inputConfig, module))
            *enabled = true;
        document.routes.append(route);
    });
}

bool AppModel::removeRoute(const QUuid &routeID)
{
    // An unknown id is answered with false before any edit is asked for.
    const ConnectionDocument current = m_controller->document();
    if (std::none_of(current.routes.cbegin(), current.routes.cend(),
            [&routeID](const ConnectionRoute &route) { return route.id == routeID; }))
        return false;
    m_controller->edit(
        [&routeID](ConnectionDocument &document) { RouteEdits::removeRoute(document, routeID); });
    return true;
}

void AppModel::setInputModuleEnabled(SourceKind kind, bool on)
{
    // The lambda below dereferences the pointer without testing it again, so this check has to
    // stay ahead of the edit.
    if (!InputSwitches::of(m_controller->document().inputConfig, kind))
        return;
    m_controller->edit([kind, on](ConnectionDocument &document) {
        *InputSwitches::of(document.inputConfig, kind) = on;
    });
}

// Writes the state asked for, so a repeated call changes nothing more; toggleRouting flips the
// current value instead.
void AppModel::setRoutingEnabled(bool on)
{
    m_controller->edit([on](ConnectionDocument &document) { document.oscInputEnabled = on; });
}
