// Start-up and shutdown of the servers and engines, and their synchronisation with the document.
#include "ConnectionController.h"
#include "EnvironmentPort.h"
#include "model/Localization.h"
#include "protocols/http/HTTPServer.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/osc/OSCUDPServer.h"
#include "protocols/oscquery/MDNSOSCQueryDiscovery.h"

#include <QCoreApplication>
#include <algorithm>

template <typename Action> void ConnectionController::postToMainThread(Action action)
{
    // Queued to this object: a task still waiting when the controller is destroyed is dropped
    // with it. The destructor stops every server and engine first, so no thread posts after that.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void ConnectionController::startServicesAtLaunch()
{
    const quint16 controlPort = environmentPort("WIRLOOM_OSC_IN_PORT", kWirloomDefaultOSCInPort);
    const quint16 apiPort = environmentPort("WIRLOOM_API_PORT", kWirloomDefaultHTTPPort);
    startRoutingOSCServer(m_startupRoutingPort);
    startControlOSCServer(controlPort);
    startHTTPServer(apiPort);
    startMIDIEngine();
    startSensorAndGamepadEngines();
    startOSCQueryDiscovery();
}

void ConnectionController::routingServerMustListenOn(quint16 port)
{
    if (m_startServices && (!m_routingOSCServer || m_requestedRoutingPort != port))
        startRoutingOSCServer(port);
}

std::unique_ptr<OSCUDPServer> ConnectionController::makeOSCServer(
    quint16 port, bool fromControlPort)
{
    // The receivers deliver on this thread, through its event loop. Between two batches of input
    // the pacer sends what has come due, sparing its timer a wake.
    auto server = std::make_unique<OSCUDPServer>(
        port, [this, fromControlPort](const OSCCodec::Message &message) {
            handleIncomingOSCMessage(message, fromControlPort);
        });
    server->setBatchEndHandler([this] { m_sendPacer.serveOpenWindows(); });
    return server;
}

void ConnectionController::startRoutingOSCServer(quint16 port)
{
    if (m_routingOSCServer)
        m_routingOSCServer->stop();
    m_routingOSCServer.reset();
    if (ConfigurationSlot *slot = activeSlot())
        slot->document.oscInputPort = port;
    m_requestedRoutingPort = port;

    auto server = makeOSCServer(port, false);
    if (server->start()) {
        setStatusMessage(
            L(QStringLiteral("Routage OSC actif sur UDP :") + QString::number(server->port()),
                QStringLiteral("OSC routing active on UDP :") + QString::number(server->port())));
    } else {
        server = makeOSCServer(0, false);
        server->start();
    }
    m_routingOSCServer = std::move(server);
    emit servicesChanged();
}

void ConnectionController::startControlOSCServer(quint16 port)
{
    if (m_controlOSCServer)
        m_controlOSCServer->stop();
    m_controlOSCServer.reset();
    auto server = makeOSCServer(port, true);
    if (server->start()) {
        m_controlOSCPort = server->port();
        m_controlOSCServer = std::move(server);
    } else {
        // Never advertise a port nobody listens on.
        m_controlOSCPort = 0;
        const QString portText = QString::number(port);
        setStatusMessage(L(QStringLiteral("Port de contrôle OSC indisponible : UDP :") + portText,
            QStringLiteral("Control OSC port unavailable: UDP :") + portText));
    }
    emit servicesChanged();
}

std::unique_ptr<HTTPServer> ConnectionController::makeHTTPServer()
{
    // Each request is answered on the main thread, pictures in their turn. The task is queued to
    // the application, not to us, so that a request outliving the controller still gets its
    // answer.
    return std::make_unique<HTTPServer>(
        [self = QPointer(this)](const HTTPRequest &request, const HTTPServer::Responder &respond) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, request, respond] {
                    if (self)
                        self->answerHTTPRequest(request, respond);
                    else
                        respond(HTTPResponse::error(QStringLiteral("shutting down"), 503));
                },
                Qt::QueuedConnection);
        });
}

void ConnectionController::startHTTPServer(quint16 port)
{
    if (m_httpServer)
        m_httpServer->stop();
    m_httpServer.reset();
    auto server = makeHTTPServer();
    if (server->start(port) || server->start(0)) {
        m_httpPort = server->port();
        m_httpServer = std::move(server);
    }
    emit servicesChanged();
}

void ConnectionController::restartHTTPServer(quint16 port)
{
    if (!m_httpServer)
        m_httpServer = makeHTTPServer();
    HTTPServer *server = m_httpServer.get();
    server->startInBackground(port, this, [this, server](std::optional<quint16> bound) {
        // A later restart has replaced this server: its own outcome will tell.
        if (m_httpServer.get() != server)
            return;
        if (bound)
            m_httpPort = *bound;
        else
            m_httpServer.reset();
        emit servicesChanged();
    });
}

void ConnectionController::startMIDIEngine()
{
    m_midiEngine = std::make_unique<MIDIEngine>(
        [this](const MIDIIncomingEvent &event) {
            postToMainThread([this, event] { handleMIDIEvent(event); });
        },
        [this](const QList<MIDIDeviceDescriptor> &devices) {
            postToMainThread([this, devices] { mergeDetectedMIDIDevices(devices); });
        });
    m_midiEngine->setServiceHandler([this](bool reachable) {
        postToMainThread([this, reachable] { reportMIDIServiceReachable(reachable); });
    });
    m_midiEngine->start();
}

void ConnectionController::startSensorAndGamepadEngines()
{
    m_gameControllerEngine->onControllersChanged
        = [this](const QList<ConnectedGamepadDescriptor> &gamepads) {
              postToMainThread([this, gamepads] {
                  m_connectedGamepads = gamepads;
                  emit liveStateChanged();
              });
          };
    m_gameControllerEngine->onEvent = [this](const SensorIncomingEvent &event) {
        postToMainThread([this, event] { handleSensorEvent(event); });
    };
    m_leapMotionEngine->onStatusChanged = [this](bool connected) {
        postToMainThread([this, connected] {
            m_isLeapMotionConnected = connected;
            emit liveStateChanged();
        });
    };
    m_leapMotionEngine->onFrameChanged = [this](const LeapMotionFrameState &frame) {
        // This engine calls on the main thread, and a tracking frame's channel events come
        // before the frame itself: held at once, the frame is there when its events are routed.
        m_newestLeapFrame = frame;
        postToMainThread([this, frame] {
            if (!m_isEnergySaverMode) {
                m_leapFrame = frame;
                emit liveStateChanged();
            }
        });
    };
    m_leapMotionEngine->onEvent = [this](const SensorIncomingEvent &event) {
        postToMainThread([this, event] { handleSensorEvent(event); });
    };
    m_audioInputEngine->onInputDevicesChanged
        = [this](const QList<AudioInputDeviceDescriptor> &devices) {
              postToMainThread([this, devices] { takeAudioDevices(devices); });
          };
    m_audioInputEngine->onCaptureFailed = [this](const LocalizedError &error) {
        postToMainThread([this, error] { reportAudioCaptureFailed(error); });
    };
    m_audioInputEngine->onCaptureStarted = [this](const AudioInputDeviceDescriptor &device) {
        postToMainThread([this, device] { reportAudioCaptureStarted(device); });
    };
    // The list comes back later: listing can wait on the audio server.
    m_audioInputEngine->refreshInputDevices();
    m_audioInputEngine->onLevelsChanged = [this](const AudioSpectrumLevels &levels) {
        postToMainThread([this, levels] {
            const InputSourcesConfiguration input = document().inputConfig;
            if (!input.enableAudio && !input.enableBeatDetector)
                return;
            if (!m_isEnergySaverMode) {
                m_audioLevels = levels;
                emit liveStateChanged();
            }
            handleAudioSpectrumUpdate(levels);
        });
    };
    m_audioInputEngine->onEvent = [this](const SensorIncomingEvent &event) {
        postToMainThread([this, event] { handleSensorEvent(event); });
    };
    syncInputEnginesWithDocument();
}

void ConnectionController::startOSCQueryDiscovery()
{
    m_bonjourDiscovery = m_makeOSCQueryDiscovery ? m_makeOSCQueryDiscovery()
                                                 : std::make_unique<MDNSOSCQueryDiscovery>();
    m_bonjourDiscovery->onResolved = [this](
                                         const QString &name, const QString &host, quint16 port) {
        postToMainThread(
            [this, name, host, port] { probeOSCQueryServer(name, host, port, std::nullopt); });
    };
    m_bonjourDiscovery->onRemoved = [this](const QString &name) {
        postToMainThread([this, name] {
            const qsizetype removed = m_oscQueryServers.removeIf([&](const OSCQueryServer &server) {
                // A server that renamed itself is still known by the name it was announced under.
                return !server.isSimulated && (server.name == name || server.announcedName == name);
            });
            if (removed > 0)
                emit oscQueryServersChanged();
        });
    };
    m_bonjourDiscovery->start();
}

void ConnectionController::stopAllServices()
{
    if (m_routingOSCServer)
        m_routingOSCServer->stop();
    m_routingOSCServer.reset();
    if (m_controlOSCServer)
        m_controlOSCServer->stop();
    m_controlOSCServer.reset();
    if (m_httpServer)
        m_httpServer->stop();
    m_httpServer.reset();
    if (m_midiEngine)
        m_midiEngine->stop();
    m_midiEngine.reset();
    m_gameControllerEngine->stop();
    m_leapMotionEngine->stop();
    m_audioInputEngine->stop();
    if (m_bonjourDiscovery)
        m_bonjourDiscovery->stop();
    emit servicesChanged();
}

quint16 ConnectionController::routingPort() const
{
    return m_routingOSCServer ? m_routingOSCServer->port() : document().oscInputPort;
}

bool ConnectionController::hasRoutingOSCServer() const
{
    return m_routingOSCServer != nullptr;
}

bool ConnectionController::hasControlOSCServer() const
{
    return m_controlOSCServer != nullptr;
}

bool ConnectionController::hasHTTPServer() const
{
    return m_httpServer != nullptr;
}

void ConnectionController::syncInputEnginesWithDocument()
{
    const ConnectionDocument document = this->document();
    syncAudioEngineSettings(document);
    if (m_startServices)
        syncRunningEngines(document);
}

void ConnectionController::syncAudioEngineSettings(const ConnectionDocument &document)
{
    const InputSourcesConfiguration &input = document.inputConfig;
    AudioInputEngine &audio = *m_audioInputEngine;
    audio.setGain(input.audioGain);
    audio.setSmoothing(input.audioSmoothing);
    audio.setThreshold(input.audioThreshold);
    audio.setBeatSensitivity(input.beatSensitivity);
    audio.setBeatSilenceThreshold(input.beatSilenceThreshold);
    audio.setBeatAlgorithm(input.beatAlgorithm);
    audio.setEnableNeuralAudio(input.enableNeuralAudio);
    audio.setEmitSpectrumEvents(input.enableAudio);
    audio.setEmitBeatEvents(input.enableBeatDetector);

    int highestRate = 0;
    for (const ConnectionRoute &route : document.routes) {
        if (route.isEnabled
            && (route.source.kind == SourceKind::audio
                || route.source.kind == SourceKind::beatDetector))
            highestRate = std::max(highestRate, hertz(route.sendRateHz));
    }
    const int floor = m_isEnergySaverMode ? 30 : 120;
    audio.setTargetMaxHz(std::max(highestRate > 0 ? highestRate : 60, floor));

    const auto audioRoute = std::find_if(document.routes.cbegin(), document.routes.cend(),
        [](const ConnectionRoute &route) { return route.source.kind == SourceKind::audio; });
    if (audioRoute == document.routes.cend())
        return;
    audio.setSelectedChannel(audioRoute->source.audioChannel);
    const QString &deviceID = audioRoute->source.deviceID;
    if (deviceID == QLatin1String("*"))
        return;
    // Devices come and go and their numbers shift: a name is matched before a number.
    if (const auto device = AudioInputDevices::matching(m_audioDevices, deviceID))
        audio.selectDevice(device->audioDeviceID);
}

void ConnectionController::syncRunningEngines(const ConnectionDocument &document)
{
    const InputSourcesConfiguration &input = document.inputConfig;
    if (input.enableAudio || input.enableBeatDetector) {
        if (!m_audioInputEngine->isStarted())
            m_audioInputEngine->start();
    } else if (m_audioInputEngine->isStarted()) {
        m_audioInputEngine->stop();
        m_audioInputRan = false;
        m_audioLevels = m_audioInputEngine->currentLevels();
        emit liveStateChanged();
    }
    if (input.enableLeapMotion) {
        if (!m_leapMotionEngine->isRunning())
            m_leapMotionEngine->start();
    } else if (m_leapMotionEngine->isRunning()) {
        m_leapMotionEngine->stop();
    }
    if (input.enableGamepads)
        m_gameControllerEngine->start();
    else
        m_gameControllerEngine->stop();
}
