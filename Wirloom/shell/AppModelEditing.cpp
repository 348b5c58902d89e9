// The view model's selection and route editing commands. Each edit takes a copy of the active
// document, changes it and writes it back once, so that it is at most one undo step.
#include "AppModel.h"
#include "model/Localization.h"

namespace {
bool hasSound(const QList<double> &spectrum)
{
    return std::any_of(
        spectrum.cbegin(), spectrum.cend(), [](double value) { return value >= 0.001; });
}

// What a quick route of one kind listens to and sends.
struct QuickRouteValues {
    const char *deviceID;
    const char *sourceAddress;
    LeapAxisSelection leapAxis;
    const char *address;
    const char *memo;
    OutputValueType outputType;
    double outMax;
    const char *label;
};

QuickRouteValues quickRouteValues(SourceKind kind)
{
    constexpr QuickRouteValues fader { "*", "/fader/1", LeapAxisSelection::x, "/setCurrentToolSize",
        "toolSize", OutputValueType::float_, 10, "" };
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
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
    case SourceKind::osc:
        break;
    }
    return fader;
}

// Switches on the input module a kind needs; MIDI and OSC need none.
void enableModule(InputSourcesConfiguration &input, SourceKind kind)
{
    switch (kind) {
    case SourceKind::audio:
        input.enableAudio = true;
        return;
    case SourceKind::beatDetector:
        input.enableBeatDetector = true;
        return;
    case SourceKind::leapMotion:
        input.enableLeapMotion = true;
        return;
    case SourceKind::gamepad:
        input.enableGamepads = true;
        return;
    case SourceKind::mediaPipe:
        input.enableMediaPipe = true;
        return;
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiPitchBend:
    case SourceKind::midiProgramChange:
    case SourceKind::osc:
        return;
    }
}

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
    destination.inMax = defaultInputRange(kind).second;
    destination.outMin = 0;
    destination.outMax = values.outMax;
    route.destinations = { destination };
    route.sendRateHz = SendFrequencyHz::hz60;
    return route;
}
} // namespace

void AppModel::handleRowSelection(const QUuid &routeID, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        const std::optional<QUuid> anchor
            = m_lastClickedRouteID ? m_lastClickedRouteID : firstSelectedRouteID();
        const auto position = [this](const QUuid &id) {
            return std::find_if(m_visibleRoutes.cbegin(), m_visibleRoutes.cend(),
                       [&](const ConnectionRoute &route) { return route.id == id; })
                - m_visibleRoutes.cbegin();
        };
        const qsizetype from = anchor ? position(*anchor) : m_visibleRoutes.size();
        const qsizetype to = position(routeID);
        if (from < m_visibleRoutes.size() && to < m_visibleRoutes.size()) {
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
    if (!selection.remove(routeID))
        selection.insert(routeID);
    setSelectedRouteIDs(selection);
    setLastClickedRouteID(routeID);
}

template <typename Edit> int AppModel::editSelectedRoutes(Edit edit)
{
    ConnectionDocument document = m_controller->document();
    int count = 0;
    for (ConnectionRoute &route : document.routes) {
        if (m_selectedRouteIDs.contains(route.id)) {
            edit(route);
            ++count;
        }
    }
    // Written back even when nothing matched: the controller adds no step for an equal document.
    m_controller->setDocument(document);
    return count;
}

void AppModel::setSelectedRoutesEnabled(bool enabled)
{
    if (m_selectedRouteIDs.isEmpty())
        return;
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
    const QString count = QString::number(editSelectedRoutes([&](ConnectionRoute &route) {
        ConnectionDestination primary = route.primaryDestination();
        primary.targetID = targetID;
        route.setPrimaryDestination(primary);
    }));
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

void AppModel::deleteSelectedRoutes()
{
    if (m_selectedRouteIDs.isEmpty())
        return;
    ConnectionDocument document = m_controller->document();
    const QString count = QString::number(document.routes.removeIf(
        [this](const ConnectionRoute &route) { return m_selectedRouteIDs.contains(route.id); }));
    m_controller->setDocument(document);
    setSelectedRouteIDs({});
    flash(L(count + QStringLiteral(" route(s) supprimée(s)"),
        count + QStringLiteral(" route(s) removed")));
}

void AppModel::duplicateSelectedRoute()
{
    const std::optional<ConnectionRoute> original = inspectedRoute();
    if (!original)
        return;
    ConnectionRoute copy = *original;
    copy.id = QUuid::createUuid();
    for (ConnectionDestination &destination : copy.destinations)
        destination.id = QUuid::createUuid();
    ConnectionDocument document = m_controller->document();
    const auto at = std::find_if(document.routes.cbegin(), document.routes.cend(),
        [&](const ConnectionRoute &route) { return route.id == original->id; });
    document.routes.insert(
        at == document.routes.cend() ? document.routes.size() : at - document.routes.cbegin() + 1,
        copy);
    m_controller->setDocument(document);
    setSelectedRouteIDs({ copy.id });
    flash(L(QStringLiteral("Route dupliquée"), QStringLiteral("Route duplicated")));
}

void AppModel::addQuickRoute(SourceKind kind)
{
    ConnectionDocument document = m_controller->document();
    enableModule(document.inputConfig, kind);
    QString audioDevice;
    if (kind == SourceKind::audio) {
        const QList<AudioInputDeviceDescriptor> &devices = m_controller->audioDevices();
        audioDevice
            = devices.isEmpty() ? QStringLiteral("Microphone MacBook Pro") : devices.first().name;
        // Silence would leave the new route's meters dead: a test pulse shows it working.
        if (!hasSound(m_controller->audioLevels().fftCurve))
            m_controller->triggerAudioTestPulse();
    }
    const std::optional<QUuid> targetID
        = document.targets.isEmpty() ? std::nullopt : std::optional(document.targets.first().id);
    const ConnectionRoute route = makeQuickRoute(kind, audioDevice, targetID);
    document.routes.append(route);
    m_controller->setDocument(document);
    setSelectedRouteIDs({ route.id });
    setShowInspector(true);
    setInspectorTab(InspectorTab::routeDetails);
    flash(L(QStringLiteral("Nouvelle route ") + label(kind) + QStringLiteral(" ajoutée"),
        QStringLiteral("Added new ") + label(kind) + QStringLiteral(" route")));
}
