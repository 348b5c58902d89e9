// What the servers and engines hand over, and the services' start with the document's port.
#include "ConnectionController.h"
#include "EnvironmentPort.h"
#include "protocols/osc/UrgentReads.h"

ServiceHost::Handlers ConnectionController::serviceHandlers()
{
    ServiceHost::Handlers handlers;
    handlers.oscMessage = [this](const OSCCodec::Message &message, bool fromControlPort) {
        handleIncomingOSCMessage(message, fromControlPort);
    };
    // Between two batches of input the pacer sends what has come due, sparing its timer a wake.
    handlers.oscBatchEnd = [this] {
        if (!UrgentReads::isServingWithinWidgetWork()) {
            m_router.serveOpenWindows();
        } else if (m_oscAwaitingTurn.isEmpty() && !m_router.isBusy()) {
            // Within widget work as the batch's messages were; behind a message that waits for
            // its turn, the pacer's own wake serves them.
            const Router::NoticeDeferral deferral(m_router);
            m_router.serveOpenWindows();
        }
    };
    handlers.httpRequest = [this](const HTTPRequest &request,
                               const std::function<void(const HTTPResponse &)> &respond) {
        answerHTTPRequest(request, respond);
    };
    handlers.midiEvent = [this](const MIDIIncomingEvent &event) { handleMIDIEvent(event); };
    handlers.midiDevices
        = [this](const QList<MIDIDeviceDescriptor> &devices) { mergeDetectedMIDIDevices(devices); };
    handlers.sensorEvent = [this](const SensorIncomingEvent &event) { handleSensorEvent(event); };
    handlers.handTrackingStatus = [this](bool connected) {
        m_isLeapMotionConnected = connected;
        emit liveStateChanged();
    };
    // Kept in every mode: vector outputs read it while the drawn frame rests in energy-saver mode.
    handlers.handFrameArrived
        = [this](const LeapMotionFrameState &frame) { m_newestLeapFrame = frame; };
    handlers.handFrame = [this](const LeapMotionFrameState &frame) {
        if (m_isEnergySaverMode)
            return;
        m_leapFrame = frame;
        emit liveStateChanged();
    };
    handlers.audioLevels = [this](const AudioSpectrumLevels &levels) {
        const InputSourcesConfiguration input = document().inputConfig;
        if (!input.enableAudio && !input.enableBeatDetector)
            return;
        if (!m_isEnergySaverMode)
            setAudioLevels(levels);
        handleAudioSpectrumUpdate(levels);
    };
    handlers.audioDevices
        = [this](const QList<AudioInputDeviceDescriptor> &devices) { takeAudioDevices(devices); };
    handlers.oscQueryResolved = [this](const QString &name, const QString &host, quint16 port) {
        probeOSCQueryServer(name, host, port, std::nullopt);
    };
    handlers.oscQueryRemoved = [this](const QString &name) {
        const qsizetype removed = m_oscQueryServers.removeIf([&](const OSCQueryServer &server) {
            // A server that renamed itself is still known by the name it was announced under.
            return !server.isSimulated && (server.name == name || server.announcedName == name);
        });
        if (removed > 0)
            emit oscQueryServersChanged();
    };
    return handlers;
}

void ConnectionController::startServicesAtLaunch()
{
    const quint16 controlPort = environmentPort("WIRLOOM_OSC_IN_PORT", kWirloomDefaultOSCInPort);
    const quint16 apiPort = environmentPort("WIRLOOM_API_PORT", kWirloomDefaultHTTPPort);
    startRoutingOSCServer(m_startupRoutingPort);
    m_services.startControlOSCServer(controlPort);
    m_services.startHTTPServer(apiPort);
    m_services.startMIDIEngine();
    m_services.startInputEngines();
    syncInputEnginesWithDocument();
    m_services.startOSCQueryDiscovery();
}

void ConnectionController::startRoutingOSCServer(quint16 port)
{
    // The receiver's port is the document's, but moving it is no edit.
    if (ConfigurationSlot *slot = activeSlot())
        slot->document.oscInputPort = port;
    m_services.startRoutingOSCServer(port);
}

quint16 ConnectionController::routingPort() const
{
    return m_services.routingPort().value_or(document().oscInputPort);
}

void ConnectionController::syncInputEnginesWithDocument()
{
    if (!m_services.followDocument(document(), m_isEnergySaverMode))
        return;
    setAudioLevels(m_services.audioInputEngine().currentLevels());
}
