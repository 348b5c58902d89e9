#pragma once

#include "controller/DocumentStore.h"
#include "controller/DrawnPicture.h"
#include "controller/HTTPAPIAnswers.h"
#include "controller/LearnSession.h"
#include "controller/OSCCommands.h"
#include "controller/Router.h"
#include "controller/ServiceHost.h"
#include "engines/AudioInputDeviceDescriptor.h"
#include "engines/AudioInputEngine.h"
#include "engines/AudioSpectrumLevels.h"
#include "engines/ConnectedGamepadDescriptor.h"
#include "engines/GameControllerEngine.h"
#include "engines/LeapMotionEngine.h"
#include "engines/LeapMotionFrameState.h"
#include "engines/SensorIncomingEvent.h"
#include "model/ConfigurationSlot.h"
#include "model/ConnectionDocument.h"
#include "model/ConnectionExchange.h"
#include "model/SensorChannelDescriptor.h"
#include "protocols/http/HTTPRequest.h"
#include "protocols/http/HTTPResponse.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "protocols/midi/MIDIIncomingEvent.h"
#include "protocols/osc/OSCCodec.h"
#include "protocols/oscquery/OSCQueryDiscovery.h"
#include "protocols/oscquery/OSCQueryParameter.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class APIRequestMembers;
class SnapshotQueue;

// The one controller at the centre of the running system, and a thin owner: the setlist, the
// active document and its undo history are its `DocumentStore`'s, the servers and input engines
// its `ServiceHost`'s, learn mode its `LearnSession`'s, route matching, sending, pacing, live
// values and the console log its `Router`'s, the built-in OSC commands its `OSCCommands`' and the
// HTTP API's answers its `HTTPAPIAnswers`'; it forwards to them and says what changed. It lives
// on the main thread; servers and engines reach it only through queued tasks.
class ConnectionController : public QObject {
    Q_OBJECT
public:
    // Reads one OSCQuery server (OSCQueryClient::fetchServer unless a test supplies its own);
    // `done` runs on `context`'s thread, and never once `context` is gone.
    using OSCQueryFetch = std::function<void(const QString &name, const QString &host,
        quint16 httpPort, std::optional<quint16> fallbackOSCPort, QObject *context,
        std::function<void(const OSCQueryServer &)> done)>;

    // Where the routing receiver listens before the first document write names its port. Tests
    // pass 0 so that they never take a fixed port.
    struct Options {
        bool startServices = false;
        bool persistEnabled = false;
        quint16 startupRoutingPort = 8020;
    };
    // The network side of OSCQuery, for tests to replace; an empty member means the real one.
    struct OSCQueryServices {
        OSCQueryFetch fetchServer;
        std::function<std::unique_ptr<OSCQueryDiscovery>()> makeDiscovery;
    };

    ConnectionController(bool startServices, bool persistEnabled, QObject *parent = nullptr);
    explicit ConnectionController(const Options &options, QObject *parent = nullptr);
    ConnectionController(
        const Options &options, const OSCQueryServices &oscQuery, QObject *parent = nullptr);
    ~ConnectionController() override;

    // State, document edits and undo: the document store's (an edit is an undo step, a system
    // update is not), and every write of the active document brings the routing receiver and
    // the input engines in line with it.
    const DocumentStore &documentStore() const { return m_documents; }
    const QList<ConfigurationSlot> &setlist() const { return m_documents.setlist(); }
    void setSetlist(const QList<ConfigurationSlot> &setlist) { m_documents.setSetlist(setlist); }
    QUuid activeSlotID() const { return m_documents.activeSlotID(); }
    void setActiveSlotID(const QUuid &slotID) { m_documents.setActiveSlotID(slotID); }
    ConnectionDocument document() const { return m_documents.document(); }
    using DocumentMutation = DocumentStore::DocumentMutation;
    void setDocument(const ConnectionDocument &document);
    void edit(const DocumentMutation &mutation);
    void applySystemUpdate(const DocumentMutation &update);
    bool undo();
    bool redo();
    void clearUndoHistory() { m_documents.clearUndoHistory(); }
    void beginEditGesture() { m_documents.beginEditGesture(); }
    void endEditGesture() { m_documents.endEditGesture(); }
    bool isInEditGesture() const { return m_documents.isInEditGesture(); }
    const QList<ConnectionDocument> &undoStack() const { return m_documents.undoStack(); }
    const QList<ConnectionDocument> &redoStack() const { return m_documents.redoStack(); }
    bool switchConfiguration(const QUuid &slotID);
    bool switchConfiguration(const QString &matching);
    // Brings the routing receiver to the active document's port and the input engines in line
    // with its switches; no undo step. For setlist changes made by plain assignment.
    void applyActiveDocument();
    bool isEnergySaverMode() const { return m_isEnergySaverMode; }
    // Nanoseconds until the earliest held send of a capped route may go (0: now), or nothing when
    // none is held: the window paints around it.
    std::optional<qint64> nanosecondsToNextHeldSend() const
    {
        return m_router.nanosecondsToNextHeldSend();
    }
    void setEnergySaverMode(bool on);
    bool startsServices() const { return m_services.startsServices(); }
    // Set by the view model while its simulated stage rig is loaded.
    bool isSimulatedRigActive() const { return m_isSimulatedRigActive; }
    void setSimulatedRigActive(bool active);

    const QString &statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const QString &message);
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QString> lastOSCMessage() const;
    qint64 routedPacketCount() const { return m_router.routedPacketCount(); }

    // Services: the service host's. The routing receiver takes the active document's port.
    void startRoutingOSCServer(quint16 port);
    void startControlOSCServer(quint16 port) { m_services.startControlOSCServer(port); }
    void startHTTPServer(quint16 port) { m_services.startHTTPServer(port); }
    void restartHTTPServer(quint16 port) { m_services.restartHTTPServer(port); }
    void stopAllServices() { m_services.stopAll(); }
    void syncInputEnginesWithDocument();
    // The routing receiver's bound port, or the document's port when none runs.
    quint16 routingPort() const;
    bool hasRoutingOSCServer() const { return m_services.hasRoutingOSCServer(); }
    bool hasControlOSCServer() const { return m_services.hasControlOSCServer(); }
    bool hasHTTPServer() const { return m_services.hasHTTPServer(); }
    quint16 controlOSCPort() const { return m_services.controlOSCPort(); }
    quint16 httpPort() const { return m_services.httpPort(); }

    // Input engines and what they report.
    GameControllerEngine &gameControllerEngine() { return m_services.gameControllerEngine(); }
    LeapMotionEngine &leapMotionEngine() { return m_services.leapMotionEngine(); }
    AudioInputEngine &audioInputEngine() { return m_services.audioInputEngine(); }
    const QList<ConnectedGamepadDescriptor> &connectedGamepads() const
    {
        return m_services.connectedGamepads();
    }
    const QList<AudioInputDeviceDescriptor> &audioDevices() const
    {
        return m_services.audioDevices();
    }
    const AudioSpectrumLevels &audioLevels() const { return m_audioLevels; }
    const LeapMotionFrameState &leapFrame() const { return m_leapFrame; }
    // The newest tracking frame, kept in every mode: vector outputs read it.
    const LeapMotionFrameState &newestLeapFrame() const { return m_newestLeapFrame; }
    bool isLeapMotionConnected() const { return m_isLeapMotionConnected; }
    bool isMediaPipeActive() const { return m_isMediaPipeActive; }
    // The newest value of every sensor and audio channel heard, by channel path.
    const QHash<QString, double> &sensorChannelValues() const { return m_sensorChannelValues; }
    const QList<OSCQueryServer> &oscQueryServers() const { return m_oscQueryServers; }
    void setOSCQueryServers(const QList<OSCQueryServer> &servers)
    {
        m_oscQueryServers = servers;
        emit oscQueryServersChanged();
    }

    // Routing: the route index, execution, the send pacer, live route telemetry and the console
    // log are the router's.
    Router &router() { return m_router; }
    RouteLiveTelemetry *telemetry(const ConnectionRoute &route)
    {
        return m_router.telemetry(route);
    }
    void commitTelemetryUpdate(const ConnectionDocument &working, bool forceImmediate)
    {
        m_router.commitTelemetryUpdate(working, forceImmediate);
    }
    void syncLiveTelemetryIntoActiveDocument() { m_router.syncLiveTelemetryIntoActiveDocument(); }
    bool hasPendingTelemetryFlush() const { return m_router.hasPendingTelemetryFlush(); }
    // The active document as stored, for what the router keeps in it without an edit (the live
    // values of the routes, the groups a route switches): no undo step, not modified. None
    // without an active configuration; `orFirst` then gives the first one's.
    ConnectionDocument *liveDocument(bool orFirst = false);

    // Ingress.
    void handleIncomingOSCMessage(const OSCCodec::Message &message, bool fromControlPort);
    void handleMIDIEvent(const MIDIIncomingEvent &event);
    void mergeDetectedMIDIDevices(const QList<MIDIDeviceDescriptor> &detected);
    const QList<MIDIDeviceDescriptor> &midiDevices() const { return m_midiDevices; }
    void setMIDIDevices(const QList<MIDIDeviceDescriptor> &devices);
    // Switches one device's events on or off; not a document edit, so no undo step.
    void setMIDIDeviceEnabled(const QString &deviceID, bool on);

    // Sensor and audio intake, and the live test controls of the audio and hand-tracking modules.
    void handleSensorEvent(const SensorIncomingEvent &event);
    void handleAudioSpectrumUpdate(const AudioSpectrumLevels &levels);
    void tapAudioBeat();
    void resyncBeatDownbeat();
    // Shows a tempo until the detector's next frame replaces it.
    void setShownTempo(double bpm);
    void triggerAudioTestPulse();
    void triggerLeapTestGesture(LeapHandSelection hand, LeapInputJoint joint);
    // Moves one joint of the simulated hand (a drag in the hand stage): the engine routes it like
    // tracked input, and the frame shown and the tracker's state follow at once.
    void moveInteractiveHand(
        LeapHandSelection hand, LeapInputJoint joint, const LeapVector3 &position);

    // What the engines say of the services they lean on: a service lost while running, and its
    // return, are told in the status line.
    void reportMIDIServiceReachable(bool reachable)
    {
        m_services.reportMIDIServiceReachable(reachable);
    }
    void reportAudioCaptureFailed(const LocalizedError &error)
    {
        m_services.reportAudioCaptureFailed(error);
    }
    void reportAudioCaptureStarted(const AudioInputDeviceDescriptor &device)
    {
        m_services.reportAudioCaptureStarted(device);
    }
    void takeAudioDevices(const QList<AudioInputDeviceDescriptor> &devices)
    {
        m_services.takeAudioDevices(devices, document(), m_isEnergySaverMode);
    }

    // Learn mode: the learn session's. Turning it on forgets the last capture; turning it off or
    // on again keeps it.
    bool isLearning() const { return m_learnSession.isLearning(); }
    void setLearning(bool on);
    std::optional<QUuid> learnTargetRouteID() const { return m_learnSession.targetRouteID(); }
    void setLearnTargetRouteID(std::optional<QUuid> routeID);
    std::optional<ConnectionSource> lastLearnedSource() const
    {
        return m_learnSession.lastSource();
    }
    std::optional<QString> lastLearnedDeviceName() const { return m_learnSession.lastDeviceName(); }
    std::optional<double> lastLearnedValue() const { return m_learnSession.lastValue(); }
    // A capture chosen by hand instead of moved: the next bind uses it like a moved input. Learn
    // mode stays as it is.
    void plantLearnedCapture(
        const ConnectionSource &source, const QString &deviceName, double value);

    // OSCQuery: probing a server found on the network or named by the operator, and binding a
    // remote parameter or a sensor channel in one gesture (one undo step each).
    void probeOSCQueryServer(const QString &name, const QString &host, quint16 httpPort,
        std::optional<quint16> fallbackOSCPort);
    QUuid bindOSCQueryParameter(const QString &serverName, const OSCQueryParameter &parameter,
        std::optional<QUuid> selectedRouteID, bool addAsFanOutDestination);
    QUuid bindSensorChannel(const SensorChannelDescriptor &channel,
        const std::optional<QString> &serverName, const std::optional<OSCQueryParameter> &parameter,
        const std::optional<QString> &customAddress, std::optional<QUuid> targetID);

    // Route execution and the console log.
    void executeRoute(qsizetype index, ConnectionDocument &working, double inputValue,
        const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage,
        bool bypassRateLimit)
    {
        m_router.executeRoute(
            index, working, inputValue, sourceDescription, rawOSCMessage, bypassRateLimit);
    }
    void appendExchange(const ConnectionExchange &exchange) { m_router.appendExchange(exchange); }
    const QList<ConnectionExchange> &exchanges() const { return m_router.exchanges(); }
    // Replaces the whole log (the newest entries when the list is over capacity).
    void setExchanges(const QList<ConnectionExchange> &exchanges)
    {
        m_router.setExchanges(exchanges);
    }
    bool isMonitorPaused() const { return m_router.isMonitorPaused(); }
    void setMonitorPaused(bool paused) { m_router.setMonitorPaused(paused); }

    // Presets.
    bool recallSnapshot(const QUuid &snapshotID, std::optional<bool> sendValues = std::nullopt);
    bool recallSnapshot(const QString &matching, std::optional<bool> sendValues = std::nullopt);
    void captureCurrentValuesIntoActiveSnapshot();
    void addSnapshot(const QString &name, const std::optional<QString> &oscTriggerAddress);

    // Built-in control commands, on both OSC ports and for messages a route sends to us.
    bool handleBuiltInControlOSC(const OSCCodec::Message &message)
    {
        return m_oscCommands.handle(message);
    }
    bool applyModuleControlOSC(
        const QString &moduleName, const QString &action, std::optional<bool> explicitValue)
    {
        return m_oscCommands.applyModuleControl(moduleName, action, explicitValue);
    }

    // Device aliases and reassignment.
    void setDeviceAlias(const QString &deviceID, const QString &alias);
    int reassignDevice(const QString &from, const QString &to);

    // Driving routes by hand and live settings while a control is dragged.
    void scrubRoute(const QUuid &routeID, double normalizedFraction);
    void triggerRoute(qsizetype index, double inputValue);
    bool triggerRoute(const QString &matching, double inputValue);
    void setRouteOutputSmoothingLive(const QUuid &routeID, double smoothing, bool commit);
    void setBeatSilenceThresholdLive(double value, bool commit);

    // The local HTTP API. The picture of the main window for a view name, drawn on the main
    // thread and encoded later, or none when drawing fails.
    using SnapshotRenderer = HTTPAPIAnswers::SnapshotRenderer;
    void setSnapshotRenderer(SnapshotRenderer renderer)
    {
        m_httpAPI.setSnapshotRenderer(std::move(renderer));
    }
    QJsonObject buildStateJSON() const { return m_httpAPI.buildStateJSON(); }
    // Answers one request at once, pictures included (drawn and encoded here).
    HTTPResponse handleHTTPRequest(const HTTPRequest &request)
    {
        return m_httpAPI.answerAtOnce(request);
    }
    // Answers one request as the HTTP server hands it over: a picture waits its turn and is
    // encoded off the main thread, so `respond` may run later and on another thread.
    void answerHTTPRequest(
        const HTTPRequest &request, const std::function<void(const HTTPResponse &)> &respond)
    {
        m_httpAPI.answer(request, respond);
    }

signals:
    void setlistChanged();
    void historyChanged();
    void statusMessageChanged();
    void servicesChanged();
    void energySaverModeChanged();
    void demoRigActiveChanged();
    void midiDevicesChanged();
    void learnStateChanged();
    // The captured input sent a new value: only the capture's value changed.
    void learnedValueChanged();
    void exchangesChanged();
    void liveStateChanged();
    // The audio analysis's levels changed (a frame, a tap, a resync, a shown tempo), with
    // `liveStateChanged`.
    void audioLevelsChanged();
    // Held sends whose interval had passed went out (after they left): other work on the thread
    // that gave way to them may run now.
    void heldSendsServed();
    // The live values of the routes that played were copied into the active document; the rest
    // of the setlist is unchanged.
    void liveValuesFlushed();
    void oscQueryServersChanged();
    // A system update of the slot's document, sent before `setlistChanged` so that a listener
    // can apply it to its own copies (the saved document) first.
    void systemUpdateApplied(
        const QUuid &slotID, const ConnectionController::DocumentMutation &update);

private:
    ServiceHost::Handlers serviceHandlers();
    void startServicesAtLaunch();
    ConfigurationSlot *activeSlot() { return m_documents.activeSlot(); }
    void routesChanged() { m_router.routesChanged(); }

    void takeOSCMessage(const OSCCodec::Message &message, bool fromControlPort);
    bool mayRouteWithinWidgetWork(const OSCCodec::Message &message, bool fromControlPort);
    void awaitTurn(const OSCCodec::Message &message, bool fromControlPort);
    void takeOSCAwaitingTurn();
    void learnOSCMessage(const OSCCodec::Message &message, const QString &address);
    bool learnOSCSource(const QString &address, std::optional<double> value);
    void followLearnedValue(std::optional<double> value);
    void keepLandmarkValue(const OSCCodec::Message &message, const QString &address);
    QString learnMIDISource(const MIDIIncomingEvent &event, const QString &alias);
    bool assignLearnedSource(const ConnectionSource &source, std::optional<double> inputRangeUpper);
    MIDIDeviceDescriptor *findMIDIDevice(const QString &deviceID, const QString &deviceName);
    bool passesSensorModuleGate(SourceKind kind) const;
    void storeSensorChannelValue(const QString &path, double value);
    void learnSensorEvent(const SensorIncomingEvent &event, std::optional<double> before);
    void learnSensorSource(const SensorIncomingEvent &event);
    void applySyntheticAudioTestFrame(double phaseOffset, double amplitudeScale, bool advanceBeat);
    void publishAudioFrame(const AudioSpectrumLevels &levels);
    void setAudioLevels(const AudioSpectrumLevels &levels);

    void mergeProbedOSCQueryServer(const OSCQueryServer &server, quint16 httpPort);
    OSCTarget bindingTarget(ConnectionDocument &working, const std::optional<QString> &serverName,
        const QString &fallbackName) const;
    QUuid bindLearnedSource(ConnectionDocument &working, const ConnectionSource &learned,
        ConnectionDestination destination, const OSCQueryParameter &parameter,
        const OSCTarget &target, bool addAsFanOutDestination);
    QUuid bindSelectedRoute(ConnectionDocument &working, qsizetype routeIndex,
        ConnectionDestination destination, const OSCQueryParameter &parameter,
        const OSCTarget &target, bool addAsFanOutDestination);
    QUuid bindNewControlChangeRoute(ConnectionDocument &working, ConnectionDestination destination,
        const OSCQueryParameter &parameter, const OSCTarget &target);

    bool recallPresetTriggeredBy(const QString &address);

    const bool m_startServices;
    const bool m_persistEnabled;
    const quint16 m_startupRoutingPort;

    DocumentStore m_documents;
    QList<MIDIDeviceDescriptor> m_midiDevices;
    AudioSpectrumLevels m_audioLevels;
    LeapMotionFrameState m_leapFrame;
    // Kept in every mode: vector outputs read it while the drawn frame rests in energy-saver mode.
    LeapMotionFrameState m_newestLeapFrame;
    bool m_isLeapMotionConnected = false;
    bool m_isMediaPipeActive = false;
    QHash<QString, double> m_sensorChannelValues;
    QList<OSCQueryServer> m_oscQueryServers;
    const OSCQueryFetch m_fetchOSCQueryServer;
    bool m_isEnergySaverMode = false;
    bool m_isSimulatedRigActive = false;
    Router m_router;
    OSCCommands m_oscCommands { *this };
    LearnSession m_learnSession;
    QString m_statusMessage;
    std::optional<QString> m_lastError;
    std::optional<OSCCodec::Message> m_lastOSCMessage;
    // Messages read within widget work that must wait for the next turn of the loop, in order.
    QList<std::pair<OSCCodec::Message, bool>> m_oscAwaitingTurn;
    HTTPAPIAnswers m_httpAPI { *this };

    // Last, so that its servers and engines stop before anything they hand input to goes.
    ServiceHost m_services;
};
