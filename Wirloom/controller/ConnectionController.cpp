#include "ConnectionController.h"

#include "HandTrackingEndpoint.h"
#include "SnapshotQueue.h"
#include "model/Localization.h"
#include "protocols/http/HTTPServer.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/osc/OSCUDPServer.h"
#include "protocols/oscquery/MDNSOSCQueryDiscovery.h"
#include "protocols/oscquery/OSCQueryClient.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

#include <algorithm>

namespace {
constexpr qsizetype undoCapacity = 100;

ConnectionDocument startupDocument()
{
    OSCTarget target;
    target.id = QUuid::createUuid();
    target.index = 1;
    target.name = QStringLiteral("Kinevo");
    target.host = QStringLiteral("127.0.0.1");
    target.port = 2337;
    target.oscQueryPort = 2338;
    target.isOnline = true;

    ConnectionSnapshot preset;
    preset.id = QUuid::createUuid();
    preset.name = QStringLiteral("Default Mapping");
    preset.sendValuesOnRecall = true;

    ConnectionDocument document;
    document.name = ConnectionDocument::untitledName();
    document.targets = { target };
    document.snapshots = { preset };
    document.activeSnapshotID = preset.id;
    return document;
}
} // namespace

ConnectionController::ConnectionController(bool startServices, bool persistEnabled, QObject *parent)
    : ConnectionController(
        Options { startServices, persistEnabled, kWirloomDefaultRoutingOSCPort }, parent)
{
}

ConnectionController::ConnectionController(const Options &options, QObject *parent)
    : ConnectionController(options, OSCQueryServices {}, parent)
{
}

ConnectionController::ConnectionController(
    const Options &options, const OSCQueryServices &oscQuery, QObject *parent)
    : QObject(parent)
    , m_startServices(options.startServices)
    , m_persistEnabled(options.persistEnabled)
    , m_startupRoutingPort(options.startupRoutingPort)
    // A run without services never asks the platform for its audio inputs: listing them opens
    // audio clients. A run with services lists them when its engines start.
    , m_audioDevices({ AudioInputDevices::fallbackDevice() })
    , m_fetchOSCQueryServer(
          oscQuery.fetchServer ? oscQuery.fetchServer : OSCQueryClient::fetchServer)
    , m_makeOSCQueryDiscovery(oscQuery.makeDiscovery)
    , m_sendPacer(RouteSendPacer::monotonicNanoseconds)
    , m_statusMessage(
          L(QStringLiteral("Prêt — routage MIDI, Manettes, Leap Motion, MediaPipe & OSC actif"),
              QStringLiteral("Ready — MIDI, Gamepad, Leap Motion, MediaPipe & OSC routing active")))
    , m_gameControllerEngine(std::make_unique<GameControllerEngine>())
    , m_leapMotionEngine(std::make_unique<LeapMotionEngine>(handTrackingEndpoint()))
    , m_audioInputEngine(std::make_unique<AudioInputEngine>())
{
    m_uiTelemetryFlushTimer.setSingleShot(true);
    connect(
        &m_uiTelemetryFlushTimer, &QTimer::timeout, this, &ConnectionController::flushTelemetry);
    connect(&m_sendPacer, &RouteSendPacer::due, this, &ConnectionController::sendDeferredRoutes);
    buildStartupState();
    if (m_startServices)
        startServicesAtLaunch();
}

ConnectionController::~ConnectionController()
{
    // Servers and engines call back from their own threads: they must be gone before we are.
    stopAllServices();
}

void ConnectionController::buildStartupState()
{
    const ConnectionDocument document = startupDocument();
    ConfigurationSlot slot;
    slot.id = QUuid::createUuid();
    slot.title = document.name;
    slot.document = document;
    m_setlist = { slot };
    m_activeSlotID = slot.id;
    m_oscQueryServers = SimulatedOSCQueryCatalog::defaultServers();
}

void ConnectionController::setSetlist(const QList<ConfigurationSlot> &setlist)
{
    m_setlist = setlist;
    routesChanged();
    emit setlistChanged();
}

void ConnectionController::setActiveSlotID(const QUuid &slotID)
{
    endEditGesture();
    m_activeSlotID = slotID;
    routesChanged();
    emit setlistChanged();
}

ConfigurationSlot *ConnectionController::activeSlot()
{
    for (ConfigurationSlot &slot : m_setlist) {
        if (slot.id == m_activeSlotID)
            return &slot;
    }
    return nullptr;
}

ConnectionDocument ConnectionController::document() const
{
    for (const ConfigurationSlot &slot : m_setlist) {
        if (slot.id == m_activeSlotID)
            return slot.document;
    }
    if (!m_setlist.isEmpty())
        return m_setlist.first().document;
    return ConnectionDocument {};
}

void ConnectionController::setDocument(const ConnectionDocument &document)
{
    const ConnectionDocument current = this->document();
    if (!m_isPerformingUndoRedo && !document.isStructurallyEqual(current))
        recordUndoStep(current);
    if (ConfigurationSlot *slot = activeSlot()) {
        slot->document = document;
        slot->title = document.name;
    } else {
        ConfigurationSlot fresh;
        fresh.title = document.name;
        fresh.document = document;
        m_setlist = { fresh };
        m_activeSlotID = fresh.id;
    }
    routesChanged();
    emit setlistChanged();
    applyActiveDocument();
}

void ConnectionController::edit(const DocumentMutation &mutation)
{
    ConnectionDocument edited = document();
    mutation(edited);
    setDocument(edited);
}

void ConnectionController::applySystemUpdate(const DocumentMutation &update)
{
    ConfigurationSlot *slot = activeSlot();
    if (!slot)
        return;
    ConnectionDocument updated = slot->document;
    update(updated);
    if (updated.isStructurallyEqual(slot->document))
        return;
    const auto updateEach = [&update](QList<ConnectionDocument> &documents) {
        for (ConnectionDocument &document : documents)
            update(document);
    };
    updateEach(m_undoStack);
    updateEach(m_redoStack);
    if (m_editGesture) {
        updateEach(m_editGesture->undoStackBefore);
        updateEach(m_editGesture->redoStackBefore);
    }
    slot->document = std::move(updated);
    emit systemUpdateApplied(slot->id, update);
    routesChanged();
    emit setlistChanged();
    applyActiveDocument();
}

void ConnectionController::recordUndoStep(const ConnectionDocument &current)
{
    if (m_editGesture) {
        if (m_editGesture->recorded)
            return;
        *m_editGesture = EditGesture { true, m_undoStack, m_redoStack };
    }
    m_undoStack.append(current.strippedOfTelemetry());
    if (m_undoStack.size() > undoCapacity)
        m_undoStack.remove(0, m_undoStack.size() - undoCapacity);
    m_redoStack.clear();
    emit historyChanged();
}

void ConnectionController::beginEditGesture()
{
    endEditGesture();
    m_editGesture = EditGesture {};
}

void ConnectionController::endEditGesture()
{
    if (!m_editGesture)
        return;
    const EditGesture gesture = std::move(*m_editGesture);
    m_editGesture.reset();
    if (!gesture.recorded || m_undoStack.isEmpty()
        || !document().isStructurallyEqual(m_undoStack.last()))
        return;
    m_undoStack = gesture.undoStackBefore;
    m_redoStack = gesture.redoStackBefore;
    emit historyChanged();
}

void ConnectionController::applyActiveDocument()
{
    routingServerMustListenOn(document().oscInputPort);
    syncInputEnginesWithDocument();
}

bool ConnectionController::undo()
{
    endEditGesture();
    if (m_undoStack.isEmpty())
        return false;
    const ConnectionDocument previous = m_undoStack.takeLast();
    m_redoStack.append(document().strippedOfTelemetry());
    m_isPerformingUndoRedo = true;
    setDocument(previous);
    m_isPerformingUndoRedo = false;
    emit historyChanged();
    const QString remaining = QString::number(m_undoStack.size());
    setStatusMessage(L(
        QStringLiteral("Annulé — ") + remaining + QStringLiteral(" étape(s) restante(s) (Ctrl+Z)"),
        QStringLiteral("Undone — ") + remaining + QStringLiteral(" step(s) remaining (Ctrl+Z)")));
    return true;
}

bool ConnectionController::redo()
{
    endEditGesture();
    if (m_redoStack.isEmpty())
        return false;
    const ConnectionDocument next = m_redoStack.takeLast();
    m_undoStack.append(document().strippedOfTelemetry());
    m_isPerformingUndoRedo = true;
    setDocument(next);
    m_isPerformingUndoRedo = false;
    emit historyChanged();
    const QString remaining = QString::number(m_redoStack.size());
    setStatusMessage(L(QStringLiteral("Rétabli — ") + remaining
            + QStringLiteral(" étape(s) restante(s) (Ctrl+Shift+Z)"),
        QStringLiteral("Redone — ") + remaining
            + QStringLiteral(" step(s) remaining (Ctrl+Shift+Z)")));
    return true;
}

void ConnectionController::clearUndoHistory()
{
    m_editGesture.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    emit historyChanged();
}

bool ConnectionController::switchConfiguration(const QUuid &slotID)
{
    const auto slot = std::find_if(m_setlist.cbegin(), m_setlist.cend(),
        [&](const ConfigurationSlot &candidate) { return candidate.id == slotID; });
    if (slot == m_setlist.cend())
        return false;
    endEditGesture();
    if (m_activeSlotID != slot->id)
        clearUndoHistory();
    m_activeSlotID = slot->id;
    routesChanged();
    emit setlistChanged();
    const QString title = slot->title;
    const quint16 port = slot->document.oscInputPort;
    applyActiveDocument();
    const QString portText = QString::number(port);
    setStatusMessage(L(QStringLiteral("Configuration active : ") + title + QStringLiteral(" (OSC :")
            + portText + QLatin1Char(')'),
        QStringLiteral("Active configuration: ") + title + QStringLiteral(" (OSC :") + portText
            + QLatin1Char(')')));
    return true;
}

bool ConnectionController::switchConfiguration(const QString &matching)
{
    const QString key = matching.trimmed();
    bool isNumber = false;
    const qlonglong number = key.toLongLong(&isNumber);
    if (isNumber && number >= 1 && number <= m_setlist.size())
        return switchConfiguration(m_setlist.at(number - 1).id);
    for (const ConfigurationSlot &slot : std::as_const(m_setlist)) {
        if (slot.title.compare(key, Qt::CaseInsensitive) == 0
            || slot.document.name.compare(key, Qt::CaseInsensitive) == 0)
            return switchConfiguration(slot.id);
    }
    return false;
}

void ConnectionController::setEnergySaverMode(bool on)
{
    m_isEnergySaverMode = on;
    emit energySaverModeChanged();
    syncInputEnginesWithDocument();
    setStatusMessage(
        on ? L(QStringLiteral("Mode Économie d'Énergie Minimaliste actif (Alt+Tab / Ctrl+Shift+E) "
                              "— routage 100 % actif, affichage en veille"),
            QStringLiteral("Minimalist Energy-Saver Mode active (Alt+Tab / Ctrl+Shift+E) — routing "
                           "100% live, UI display idle"))
           : L(QStringLiteral("Affichage 120 Hz actif (Alt+Tab / Ctrl+Shift+E pour mode Économie)"),
               QStringLiteral(
                   "120 Hz display active (Alt+Tab / Ctrl+Shift+E for Energy-Saver mode)")));
}

void ConnectionController::setSimulatedRigActive(bool active)
{
    m_isSimulatedRigActive = active;
    emit demoRigActiveChanged();
}

std::optional<QString> ConnectionController::lastOSCMessage() const
{
    return m_lastOSCMessage ? std::optional(m_lastOSCMessage->summary()) : std::nullopt;
}

void ConnectionController::setStatusMessage(const QString &message)
{
    m_statusMessage = message;
    emit statusMessageChanged();
}

void ConnectionController::setMIDIDevices(const QList<MIDIDeviceDescriptor> &devices)
{
    m_midiDevices = devices;
    emit midiDevicesChanged();
}

void ConnectionController::setMIDIDeviceEnabled(const QString &deviceID, bool on)
{
    for (MIDIDeviceDescriptor &device : m_midiDevices) {
        if (device.id != deviceID || device.isEnabled == on)
            continue;
        device.isEnabled = on;
        emit midiDevicesChanged();
        return;
    }
}

void ConnectionController::setLearning(bool on)
{
    // A capture made before this learn session would send the next bind to an input the operator
    // no longer means; only what moves (or is picked) from now on counts.
    if (on && !m_isLearning) {
        m_lastLearnedSource.reset();
        m_lastLearnedDeviceName.reset();
        m_lastLearnedValue.reset();
        m_learnSession.begin();
    }
    m_isLearning = on;
    emit learnStateChanged();
}

void ConnectionController::plantLearnedCapture(
    const ConnectionSource &source, const QString &deviceName, double value)
{
    m_lastLearnedSource = source;
    m_lastLearnedDeviceName = deviceName;
    m_lastLearnedValue = value;
    // The input that moved last no longer speaks for the capture.
    m_learnSession.releaseCapture();
    emit learnStateChanged();
}

void ConnectionController::followLearnedValue(std::optional<double> value)
{
    if (m_lastLearnedValue == value)
        return;
    m_lastLearnedValue = value;
    emit learnedValueChanged();
}

void ConnectionController::setLearnTargetRouteID(std::optional<QUuid> routeID)
{
    m_learnTargetRouteID = routeID;
    emit learnStateChanged();
}

void ConnectionController::setMonitorPaused(bool paused)
{
    m_isMonitorPaused = paused;
    emit exchangesChanged();
}

void ConnectionController::setExchanges(const QList<ConnectionExchange> &exchanges)
{
    m_exchangeLog.replaceAll(exchanges);
    emit exchangesChanged();
}

void ConnectionController::appendExchange(const ConnectionExchange &exchange)
{
    if (m_exchangeLog.append(exchange))
        emit exchangesChanged();
}
