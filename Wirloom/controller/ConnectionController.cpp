/*
 * Passes changes to the parts the controller owns and then tells its listeners. A write of the
 * active document goes to the store first and then through `applyActiveDocument`, which reads it
 * back to bring the routing port and the input engines in line. The constructor links the signals
 * of the store and the service host to the controller's own, and the plain setters store a value
 * before they emit, so a listener that reads back sees the new state.
 */
#include "ConnectionController.h"

#include "SnapshotQueue.h"
#include "model/Localization.h"
#include "protocols/oscquery/OSCQueryClient.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

ConnectionController::ConnectionController(bool startServices, bool persistEnabled, QObject *parent)
    : ConnectionController(
        Options { startServices, persistEnabled, kWirloomDefaultRoutingOSCPort }, parent)
{
}

ConnectionController::ConnectionController(const Options &options, QObject *parent)
    : ConnectionController(options, OSCQueryServices {}, parent)
{
}

// The other constructors end here. An empty `fetchServer` is replaced by the real client at once,
// while `makeDiscovery` is handed to the service host as it is, empty or not.
ConnectionController::ConnectionController(
    const Options &options, const OSCQueryServices &oscQuery, QObject *parent)
    : QObject(parent)
    , m_startServices(options.startServices)
    , m_persistEnabled(options.persistEnabled)
    , m_startupRoutingPort(options.startupRoutingPort)
    , m_oscQueryServers(SimulatedOSCQueryCatalog::defaultServers())
    , m_fetchOSCQueryServer(
          oscQuery.fetchServer ? oscQuery.fetchServer : OSCQueryClient::fetchServer)
    , m_router(*this)
    , m_statusMessage(
          L(QStringLiteral("Prêt — routage MIDI, Manettes, Leap Motion, MediaPipe & OSC actif"),
              QStringLiteral("Ready — MIDI, Gamepad, Leap Motion, MediaPipe & OSC routing active")))
    , m_services(
          ServiceHost::Options { options.startServices, oscQuery.makeDiscovery }, serviceHandlers())
{
    // The route index is rebuilt before anyone told of the change reads it.
    connect(&m_documents, &DocumentStore::setlistChanged, this, [this] {
        // A direct call followed by the emit fixes the order; two separate connections would make
        // it depend on which was made first.
        routesChanged();
        emit setlistChanged();
    });
    connect(
        &m_documents, &DocumentStore::historyChanged, this, &ConnectionController::historyChanged);
    // The same for the system update, told before the setlist's change: routing can run within
    // the widget work its listeners cause.
    connect(&m_documents, &DocumentStore::systemUpdateApplied, this,
        [this](const QUuid &slotID, const DocumentStore::DocumentMutation &update) {
            routesChanged();
            emit systemUpdateApplied(slotID, update);
        });
    connect(
        &m_services, &ServiceHost::servicesChanged, this, &ConnectionController::servicesChanged);
    // The host's device lists have no signal of their own here: their changes go out as live
    // state. `midiDevicesChanged` tells only of the controller's own MIDI list.
    connect(
        &m_services, &ServiceHost::devicesChanged, this, &ConnectionController::liveStateChanged);
    connect(
        &m_services, &ServiceHost::statusMessage, this, &ConnectionController::setStatusMessage);
    // Comes after the connections, so that what the services report while starting is heard.
    if (m_startServices)
        startServicesAtLaunch();
}

ConnectionController::~ConnectionController()
{
    // Servers and engines call back from their own threads: they must be gone before we are.
    stopAllServices();
}

void ConnectionController::setDocument(const ConnectionDocument &document)
{
    m_documents.setDocument(document);
    applyActiveDocument();
}

void ConnectionController::edit(const DocumentMutation &mutation)
{
    m_documents.edit(mutation);
    applyActiveDocument();
}

void ConnectionController::applySystemUpdate(const DocumentMutation &update)
{
    // An update the store did not apply leaves the receiver and the engines alone.
    if (m_documents.applySystemUpdate(update))
        applyActiveDocument();
}

void ConnectionController::applyActiveDocument()
{
    // Reads the document from the store, so the store must already hold the new one when this is
    // called.
    m_services.followRoutingPort(document().oscInputPort);
    syncInputEnginesWithDocument();
}

bool ConnectionController::undo()
{
    // With nothing to undo, neither the services nor the status line change.
    if (!m_documents.undo())
        return false;
    applyActiveDocument();
    // Counted after the step was taken, so the message tells what is left.
    const QString remaining = QString::number(m_documents.undoStack().size());
    setStatusMessage(L(
        QStringLiteral("Annulé — ") + remaining + QStringLiteral(" étape(s) restante(s) (Ctrl+Z)"),
        QStringLiteral("Undone — ") + remaining + QStringLiteral(" step(s) remaining (Ctrl+Z)")));
    return true;
}

bool ConnectionController::redo()
{
    if (!m_documents.redo())
        return false;
    applyActiveDocument();
    const QString remaining = QString::number(m_documents.redoStack().size());
    setStatusMessage(L(QStringLiteral("Rétabli — ") + remaining
            + QStringLiteral(" étape(s) restante(s) (Ctrl+Shift+Z)"),
        QStringLiteral("Redone — ") + remaining
            + QStringLiteral(" step(s) remaining (Ctrl+Shift+Z)")));
    return true;
}

bool ConnectionController::switchConfiguration(const QUuid &slotID)
{
    // The slot is returned by the switch itself, so title and port in the message belong to the
    // configuration switched to. An unknown id gives none, and nothing is applied.
    const std::optional<ConfigurationSlot> slot = m_documents.switchTo(slotID);
    if (!slot)
        return false;
    applyActiveDocument();
    const QString portText = QString::number(slot->document.oscInputPort);
    setStatusMessage(L(QStringLiteral("Configuration active : ") + slot->title
            + QStringLiteral(" (OSC :") + portText + QLatin1Char(')'),
        QStringLiteral("Active configuration: ") + slot->title + QStringLiteral(" (OSC :")
            + portText + QLatin1Char(')')));
    return true;
}

bool ConnectionController::switchConfiguration(const QString &matching)
{
    const std::optional<QUuid> slotID = m_documents.slotMatching(matching);
    // False covers both failures, a text that matches no slot and a slot that cannot be switched
    // to. The short circuit keeps an empty id from being read.
    return slotID && switchConfiguration(*slotID);
}

void ConnectionController::setEnergySaverMode(bool on)
{
    // Stored before the signal and the engine sync, so both see the new mode. There is no test for
    // an unchanged mode: setting the same one again emits and syncs again.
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
    // The text is made when asked for, from the message kept, so storing a message costs no
    // formatting.
    return m_lastOSCMessage ? std::optional(m_lastOSCMessage->summary()) : std::nullopt;
}

void ConnectionController::setStatusMessage(const QString &message)
{
    // A text equal to the present one is announced again, so a repeated event still reaches the
    // listeners.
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
        // A device already in the wanted state is passed over, so the signal means a real change;
        // an unknown id changes nothing.
        if (device.id != deviceID || device.isEnabled == on)
            continue;
        device.isEnabled = on;
        emit midiDevicesChanged();
        // Leaving right after the signal matters: a listener could replace the list through
        // `setMIDIDevices`, and the loop must not go on over the old one.
        return;
    }
}

void ConnectionController::setLearning(bool on)
{
    m_learnSession.setLearning(on);
    emit learnStateChanged();
}

void ConnectionController::plantLearnedCapture(
    const ConnectionSource &source, const QString &deviceName, double value)
{
    m_learnSession.plant(source, deviceName, value);
    // A planted capture changes source and device name as well as the value, so the full learn
    // signal goes out, not `learnedValueChanged`.
    emit learnStateChanged();
}

void ConnectionController::followLearnedValue(std::optional<double> value)
{
    // The session decides whether the value counts. The narrower signal spares listeners a full
    // refresh of the learn state while a control is being moved.
    if (m_learnSession.follow(value))
        emit learnedValueChanged();
}

// Passing no id clears the target.
void ConnectionController::setLearnTargetRouteID(std::optional<QUuid> routeID)
{
    m_learnSession.setTargetRouteID(routeID);
    emit learnStateChanged();
}
