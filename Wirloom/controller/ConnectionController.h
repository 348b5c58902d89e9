#pragma once

#include "controller/DrawnPicture.h"
#include "controller/ExchangeLog.h"
#include "controller/LearnSession.h"
#include "controller/RouteIndex.h"
#include "controller/RouteLiveTelemetry.h"
#include "controller/RouteSendPacer.h"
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

class MIDIEngine;
class OSCUDPServer;
class APIRequestMembers;
class HTTPServer;
class SnapshotQueue;

// The one controller at the centre of the running system: it owns the setlist and, through it,
// the active document, the undo history, the servers and input engines, the live values of the
// routes and the console log, and it turns every incoming event into routed OSC. It lives on the
// main thread; servers and engines reach it only through queued tasks.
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

    // State, document edits and undo.
    const QList<ConfigurationSlot> &setlist() const { return m_setlist; }
    void setSetlist(const QList<ConfigurationSlot> &setlist);
    QUuid activeSlotID() const { return m_activeSlotID; }
    void setActiveSlotID(const QUuid &slotID);
    ConnectionDocument document() const;
    // The active document changes in two ways. An edit (an operator's gesture, an API call, an
    // OSC command) is one undo step when it changes something, and makes the document differ
    // from the one last saved. A system update (what discovery learns of the network) is
    // neither: it holds in the active document and in every document of its history, so that
    // undo never takes it back, and `systemUpdateApplied` hands it to whoever keeps the saved
    // document, so that it never reads as an unsaved change. The next save writes it.
    using DocumentMutation = std::function<void(ConnectionDocument &)>;
    void setDocument(const ConnectionDocument &document);
    void edit(const DocumentMutation &mutation);
    void applySystemUpdate(const DocumentMutation &update);
    bool undo();
    bool redo();
    void clearUndoHistory();
    // One undo step for a whole gesture (a drag): inside it the first document write that
    // changes something records the document as it was before the gesture, later writes record
    // nothing; every write still takes effect at once. A gesture that ends where it began leaves
    // no step. Undo, redo, a history reset and a configuration switch end an open gesture.
    void beginEditGesture();
    void endEditGesture();
    bool isInEditGesture() const { return m_editGesture.has_value(); }
    const QList<ConnectionDocument> &undoStack() const { return m_undoStack; }
    const QList<ConnectionDocument> &redoStack() const { return m_redoStack; }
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
        return m_sendPacer.nanosecondsToNextSend();
    }
    void setEnergySaverMode(bool on);
    bool startsServices() const { return m_startServices; }
    // Set by the view model while its simulated stage rig is loaded.
    bool isSimulatedRigActive() const { return m_isSimulatedRigActive; }
    void setSimulatedRigActive(bool active);

    const QString &statusMessage() const { return m_statusMessage; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QString> lastOSCMessage() const;
    qint64 routedPacketCount() const { return m_routedPacketCount; }

    // Services.
    void startRoutingOSCServer(quint16 port);
    void startControlOSCServer(quint16 port);
    // Waits for the listener, up to 2 s per attempt.
    void startHTTPServer(quint16 port);
    // Returns at once: the listener is bound on the server's thread, and `httpPort` and
    // `servicesChanged` follow when it is. Neither port bound: no HTTP server runs and `httpPort`
    // keeps its value.
    void restartHTTPServer(quint16 port);
    void stopAllServices();
    void syncInputEnginesWithDocument();
    // The routing receiver's bound port, or the document's port when none runs.
    quint16 routingPort() const;
    bool hasRoutingOSCServer() const;
    bool hasControlOSCServer() const;
    bool hasHTTPServer() const;
    quint16 controlOSCPort() const { return m_controlOSCPort; }
    quint16 httpPort() const { return m_httpPort; }

    // Input engines and what they report.
    GameControllerEngine &gameControllerEngine() { return *m_gameControllerEngine; }
    LeapMotionEngine &leapMotionEngine() { return *m_leapMotionEngine; }
    AudioInputEngine &audioInputEngine() { return *m_audioInputEngine; }
    const QList<ConnectedGamepadDescriptor> &connectedGamepads() const
    {
        return m_connectedGamepads;
    }
    const QList<AudioInputDeviceDescriptor> &audioDevices() const { return m_audioDevices; }
    const AudioSpectrumLevels &audioLevels() const { return m_audioLevels; }
    const LeapMotionFrameState &leapFrame() const { return m_leapFrame; }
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

    // Live route telemetry.
    RouteLiveTelemetry *telemetry(const ConnectionRoute &route);
    void commitTelemetryUpdate(const ConnectionDocument &working, bool forceImmediate);
    void syncLiveTelemetryIntoActiveDocument();
    bool hasPendingTelemetryFlush() const { return m_uiTelemetryFlushTimer.isActive(); }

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
    void triggerAudioTestPulse();
    void triggerLeapTestGesture(LeapHandSelection hand, LeapInputJoint joint);
    // Moves one joint of the simulated hand (a drag in the hand stage): the engine routes it like
    // tracked input, and the frame shown and the tracker's state follow at once.
    void moveInteractiveHand(
        LeapHandSelection hand, LeapInputJoint joint, const LeapVector3 &position);

    // What the engines say of the services they lean on: a service lost while running, and its
    // return, are told in the status line.
    void reportMIDIServiceReachable(bool reachable);
    void reportAudioCaptureFailed(const LocalizedError &error);
    void reportAudioCaptureStarted(const AudioInputDeviceDescriptor &device);
    void takeAudioDevices(const QList<AudioInputDeviceDescriptor> &devices);

    // Learn mode. Turning it on forgets the last capture; turning it off or on again keeps it.
    bool isLearning() const { return m_isLearning; }
    void setLearning(bool on);
    std::optional<QUuid> learnTargetRouteID() const { return m_learnTargetRouteID; }
    void setLearnTargetRouteID(std::optional<QUuid> routeID);
    std::optional<ConnectionSource> lastLearnedSource() const { return m_lastLearnedSource; }
    std::optional<QString> lastLearnedDeviceName() const { return m_lastLearnedDeviceName; }
    std::optional<double> lastLearnedValue() const { return m_lastLearnedValue; }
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
        bool bypassRateLimit);
    void appendExchange(const ConnectionExchange &exchange);
    const QList<ConnectionExchange> &exchanges() const { return m_exchangeLog.entries(); }
    // Replaces the whole log (the newest entries when the list is over capacity).
    void setExchanges(const QList<ConnectionExchange> &exchanges);
    bool isMonitorPaused() const { return m_isMonitorPaused; }
    void setMonitorPaused(bool paused);

    // Presets.
    bool recallSnapshot(const QUuid &snapshotID, std::optional<bool> sendValues = std::nullopt);
    bool recallSnapshot(const QString &matching, std::optional<bool> sendValues = std::nullopt);
    void captureCurrentValuesIntoActiveSnapshot();
    void addSnapshot(const QString &name, const std::optional<QString> &oscTriggerAddress);

    // Built-in control commands, on both OSC ports and for messages a route sends to us.
    bool handleBuiltInControlOSC(const OSCCodec::Message &message);
    bool applyModuleControlOSC(
        const QString &moduleName, const QString &action, std::optional<bool> explicitValue);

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
    using SnapshotRenderer = std::function<std::optional<DrawnPicture>(const QString &view)>;
    void setSnapshotRenderer(SnapshotRenderer renderer)
    {
        m_snapshotRenderer = std::move(renderer);
    }
    QJsonObject buildStateJSON() const;
    // Answers one request at once, pictures included (drawn and encoded here).
    HTTPResponse handleHTTPRequest(const HTTPRequest &request);
    // Answers one request as the HTTP server hands it over: a picture waits its turn and is
    // encoded off the main thread, so `respond` may run later and on another thread.
    void answerHTTPRequest(
        const HTTPRequest &request, const std::function<void(const HTTPResponse &)> &respond);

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
    // The live values of the routes that played were copied into the active document; the rest
    // of the setlist is unchanged.
    void liveValuesFlushed();
    void oscQueryServersChanged();
    // A system update of the slot's document, sent before `setlistChanged` so that a listener
    // can apply it to its own copies (the saved document) first.
    void systemUpdateApplied(
        const QUuid &slotID, const ConnectionController::DocumentMutation &update);

private:
    // The history as it stood when a gesture made its first change, put back when the gesture
    // ends with nothing changed.
    struct EditGesture {
        bool recorded = false;
        QList<ConnectionDocument> undoStackBefore;
        QList<ConnectionDocument> redoStackBefore;
    };
    // A routed value held back by the route's send rate, sent when its interval has passed.
    struct PendingRouteSend {
        double inputValue = 0;
        QString sourceDescription;
        std::optional<OSCCodec::Message> rawOSCMessage;
    };

    void buildStartupState();
    void recordUndoStep(const ConnectionDocument &current);
    void startServicesAtLaunch();
    void setStatusMessage(const QString &message);
    ConfigurationSlot *activeSlot();
    void startMIDIEngine();
    void startSensorAndGamepadEngines();
    void startOSCQueryDiscovery();
    void syncAudioEngineSettings(const ConnectionDocument &document);
    void syncRunningEngines(const ConnectionDocument &document);
    void routingServerMustListenOn(quint16 port);
    std::unique_ptr<OSCUDPServer> makeOSCServer(quint16 port, bool fromControlPort);
    std::unique_ptr<HTTPServer> makeHTTPServer();
    template <typename Action> void postToMainThread(Action action);
    // The index of the active document, rebuilt on first use after its routes or targets change.
    const RouteIndex &routeIndex();
    void routesChanged() { m_routeIndexValid = false; }

    void applyTelemetryDocument(const ConnectionDocument &working);
    void flushTelemetry();

    void learnOSCMessage(const OSCCodec::Message &message, const QString &address);
    bool learnOSCSource(const QString &address, std::optional<double> value);
    void followLearnedValue(std::optional<double> value);
    void keepLandmarkValue(const OSCCodec::Message &message, const QString &address);
    QString learnMIDISource(const MIDIIncomingEvent &event, const QString &alias);
    bool assignLearnedSource(const ConnectionSource &source, std::optional<double> inputRangeUpper);
    MIDIDeviceDescriptor *findMIDIDevice(const QString &deviceID, const QString &deviceName);
    bool passesSoftTakeover(const ConnectionRoute &route, double value);
    bool passesSensorModuleGate(SourceKind kind) const;
    void storeSensorChannelValue(const QString &path, double value);
    void learnSensorEvent(const SensorIncomingEvent &event, std::optional<double> before);
    void learnSensorSource(const SensorIncomingEvent &event);
    void routeSensorEvent(const SensorIncomingEvent &event);
    void applySyntheticAudioTestFrame(double phaseOffset, double amplitudeScale, bool advanceBeat);
    void publishAudioFrame(const AudioSpectrumLevels &levels);
    void logUnassigned(ConnectionExchange::Direction direction, const QString &sourceLabel,
        const QString &address, const std::function<QString()> &valueSummary);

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

    double smoothedInput(const ConnectionRoute &route, RouteLiveTelemetry *telemetry, double input);
    bool holdBackForRate(const ConnectionRoute &route, RouteLiveTelemetry *telemetry, double value,
        const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage);
    void sendDeferredRoutes(const QList<QUuid> &routeIDs);
    void runDestination(const ConnectionRoute &route, const ConnectionDestination &destination,
        double value, double mapped, ConnectionDocument &working,
        const std::optional<OSCCodec::Message> &rawOSCMessage, QList<ExchangeLine> *lines);
    void sendOSCDestination(const ConnectionRoute &route, const ConnectionDestination &destination,
        double value, double mapped, const ConnectionDocument &working,
        const std::optional<OSCCodec::Message> &rawOSCMessage, QList<ExchangeLine> *lines);
    // The arguments of an OSC destination's message; none when nothing is to be sent.
    std::optional<QList<OSCCodec::Value>> outputArguments(const ConnectionRoute &route,
        const ConnectionDestination &destination, double value, double mapped,
        const std::optional<OSCCodec::Message> &rawOSCMessage) const;
    void toggleGroup(const ConnectionDestination &destination, double mapped,
        ConnectionDocument &working, QList<ExchangeLine> *lines);
    bool isOwnControlPort(const OSCTarget &target) const;
    bool isOwnRoutingPort(const OSCTarget &target) const;
    OSCTarget fallbackTarget() const;
    std::optional<OSCTarget> targetOf(
        const ConnectionDocument &working, const std::optional<QUuid> &targetID);

    bool recallPresetTriggeredBy(const QString &address);
    std::optional<bool> presetOrConfigurationCommand(
        const QString &path, const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> routingCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> beatCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> audioCommand(const QString &lower, const OSCCodec::Message &message);
    std::optional<bool> routeCommand(const QString &lower, const OSCCodec::Message &message);
    bool groupCommand(const QString &tag, const OSCCodec::Message &message);
    void setRoutingEnabled(bool enabled, const QString &status);
    void dropDeferredSends();
    template <typename Edit> void editInputConfig(Edit edit);

    HTTPResponse answerQuery(const HTTPRequest &request);
    HTTPResponse answerCommand(const HTTPRequest &request);
    QJsonObject buildPresetsJSON() const;
    QJsonObject buildRoutesJSON();
    QJsonObject buildOSCQueryJSON(const QString &searchText) const;
    QJsonObject buildDevicesJSON() const;
    HTTPResponse answerSnapshot(const HTTPRequest &request) const;
    std::optional<DrawnPicture> drawSnapshot(const QString &view) const;
    HTTPResponse postPreset(const APIRequestMembers &members);
    HTTPResponse postConfig(const APIRequestMembers &members);
    HTTPResponse loadConfiguration(const QString &path);
    HTTPResponse postTrigger(const APIRequestMembers &members);
    HTTPResponse postRoute(const APIRequestMembers &members);
    HTTPResponse postDevices(const APIRequestMembers &members);

    const bool m_startServices;
    const bool m_persistEnabled;
    const quint16 m_startupRoutingPort;

    QList<ConfigurationSlot> m_setlist;
    QUuid m_activeSlotID;
    QHash<QUuid, RouteLiveTelemetry *> m_routeTelemetryByID;
    QList<ConnectionDocument> m_undoStack;
    QList<ConnectionDocument> m_redoStack;
    bool m_isPerformingUndoRedo = false;
    std::optional<EditGesture> m_editGesture;
    QList<MIDIDeviceDescriptor> m_midiDevices;
    QList<ConnectedGamepadDescriptor> m_connectedGamepads;
    QList<AudioInputDeviceDescriptor> m_audioDevices;
    // The audio input ran since it was last started; and it stopped by itself since.
    bool m_audioInputRan = false;
    bool m_audioInputLost = false;
    AudioSpectrumLevels m_audioLevels;
    LeapMotionFrameState m_leapFrame;
    // Kept in every mode: vector outputs read it while the drawn frame rests in energy-saver mode.
    LeapMotionFrameState m_newestLeapFrame;
    bool m_isLeapMotionConnected = false;
    bool m_isMediaPipeActive = false;
    QHash<QString, double> m_sensorChannelValues;
    QList<OSCQueryServer> m_oscQueryServers;
    const OSCQueryFetch m_fetchOSCQueryServer;
    const std::function<std::unique_ptr<OSCQueryDiscovery>()> m_makeOSCQueryDiscovery;
    bool m_isEnergySaverMode = false;
    bool m_isSimulatedRigActive = false;
    qint64 m_routedPacketCount = 0;
    static constexpr qint64 telemetryFlushDelayMs = 450;
    QTimer m_uiTelemetryFlushTimer;
    QElapsedTimer m_lastTelemetryUpdate;
    // Routes whose live values changed since they were last copied into the document.
    QList<QUuid> m_unflushedRoutes;
    RouteSendPacer m_sendPacer;
    QHash<QUuid, PendingRouteSend> m_pendingRouteSend;
    bool m_isLearning = false;
    std::optional<QUuid> m_learnTargetRouteID;
    std::optional<ConnectionSource> m_lastLearnedSource;
    std::optional<QString> m_lastLearnedDeviceName;
    std::optional<double> m_lastLearnedValue;
    LearnSession m_learnSession;
    bool m_isMonitorPaused = false;
    ExchangeLog m_exchangeLog;
    RouteIndex m_routeIndex;
    bool m_routeIndexValid = false;
    QString m_statusMessage;
    std::optional<QString> m_lastError;
    std::optional<OSCCodec::Message> m_lastOSCMessage;
    SnapshotRenderer m_snapshotRenderer;
    std::unique_ptr<SnapshotQueue> m_snapshotQueue;

    std::unique_ptr<OSCUDPServer> m_routingOSCServer;
    // Compared with the document's port, so that a fall-back to a system-chosen port is not
    // followed by another rebind on every edit.
    std::optional<quint16> m_requestedRoutingPort;
    std::unique_ptr<OSCUDPServer> m_controlOSCServer;
    std::unique_ptr<HTTPServer> m_httpServer;
    quint16 m_httpPort = 17970;
    quint16 m_controlOSCPort = 9170;
    std::unique_ptr<MIDIEngine> m_midiEngine;
    std::unique_ptr<GameControllerEngine> m_gameControllerEngine;
    std::unique_ptr<LeapMotionEngine> m_leapMotionEngine;
    std::unique_ptr<AudioInputEngine> m_audioInputEngine;
    std::unique_ptr<OSCQueryDiscovery> m_bonjourDiscovery;
};
