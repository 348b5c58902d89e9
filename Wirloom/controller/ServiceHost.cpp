#include "ServiceHost.h"

#include "HandTrackingEndpoint.h"
#include "model/Localization.h"
#include "protocols/http/HTTPServer.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/osc/OSCUDPServer.h"
#include "protocols/oscquery/MDNSOSCQueryDiscovery.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

ServiceHost::ServiceHost(const Options &options, Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_startServices(options.startServices)
    , m_makeDiscovery(options.makeDiscovery)
    , m_handlers(std::move(handlers))
    , m_gameControllerEngine(std::make_unique<GameControllerEngine>())
    , m_leapMotionEngine(std::make_unique<LeapMotionEngine>(handTrackingEndpoint()))
    , m_audioInputEngine(std::make_unique<AudioInputEngine>())
    // A run without services never asks the platform for its audio inputs: listing them opens
    // audio clients. A run with services lists them when its engines start.
    , m_audioDevices({ AudioInputDevices::fallbackDevice() })
{
}

ServiceHost::~ServiceHost()
{
    // Quietly: whoever listens may be going away with us.
    const QSignalBlocker quiet(this);
    stopAll();
}

template <typename Action> void ServiceHost::postToMainThread(Action action)
{
    // Queued to this object: a task still waiting when the host is destroyed is dropped with it.
    // The destructor stops every server and engine first, so no thread posts after that.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

std::unique_ptr<OSCUDPServer> ServiceHost::makeOSCServer(quint16 port, bool fromControlPort)
{
    // The receivers deliver on this thread, through its event loop.
    auto server = std::make_unique<OSCUDPServer>(
        port, [this, fromControlPort](const OSCCodec::Message &message) {
            if (m_handlers.oscMessage)
                m_handlers.oscMessage(message, fromControlPort);
        });
    // The routing port's messages may be routed within widget work (the controller sees to what
    // that allows); the control port's are commands, which wait for a turn of the loop.
    server->setReadWithinWidgetWork(!fromControlPort);
    server->setBatchEndHandler([this] {
        if (m_handlers.oscBatchEnd)
            m_handlers.oscBatchEnd();
    });
    return server;
}

void ServiceHost::startRoutingOSCServer(quint16 port)
{
    if (m_routingOSCServer)
        m_routingOSCServer->stop();
    m_routingOSCServer.reset();
    m_requestedRoutingPort = port;

    auto server = makeOSCServer(port, false);
    if (server->start()) {
        emit statusMessage(
            L(QStringLiteral("Routage OSC actif sur UDP :") + QString::number(server->port()),
                QStringLiteral("OSC routing active on UDP :") + QString::number(server->port())));
    } else {
        server = makeOSCServer(0, false);
        server->start();
    }
    m_routingOSCServer = std::move(server);
    emit servicesChanged();
}

void ServiceHost::followRoutingPort(quint16 port)
{
    if (m_startServices && (!m_routingOSCServer || m_requestedRoutingPort != port))
        startRoutingOSCServer(port);
}

void ServiceHost::startControlOSCServer(quint16 port)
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
        emit statusMessage(L(QStringLiteral("Port de contrôle OSC indisponible : UDP :") + portText,
            QStringLiteral("Control OSC port unavailable: UDP :") + portText));
    }
    emit servicesChanged();
}

std::unique_ptr<HTTPServer> ServiceHost::makeHTTPServer()
{
    // Each request is answered on the main thread, pictures in their turn. The task is queued to
    // the application, not to us, so that a request outliving the host still gets its answer.
    return std::make_unique<HTTPServer>(
        [self = QPointer(this)](const HTTPRequest &request, const HTTPServer::Responder &respond) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, request, respond] {
                    if (self && self->m_handlers.httpRequest)
                        self->m_handlers.httpRequest(request, respond);
                    else
                        respond(HTTPResponse::error(QStringLiteral("shutting down"), 503));
                },
                Qt::QueuedConnection);
        });
}

void ServiceHost::startHTTPServer(quint16 port)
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

void ServiceHost::restartHTTPServer(quint16 port)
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

void ServiceHost::startMIDIEngine()
{
    m_midiEngine = std::make_unique<MIDIEngine>(
        [this](const MIDIIncomingEvent &event) {
            postToMainThread([this, event] {
                if (m_handlers.midiEvent)
                    m_handlers.midiEvent(event);
            });
        },
        [this](const QList<MIDIDeviceDescriptor> &devices) {
            postToMainThread([this, devices] {
                if (m_handlers.midiDevices)
                    m_handlers.midiDevices(devices);
            });
        });
    m_midiEngine->setServiceHandler([this](bool reachable) {
        postToMainThread([this, reachable] { reportMIDIServiceReachable(reachable); });
    });
    m_midiEngine->start();
}

void ServiceHost::startInputEngines()
{
    const auto sensorEvent = [this](const SensorIncomingEvent &event) {
        postToMainThread([this, event] {
            if (m_handlers.sensorEvent)
                m_handlers.sensorEvent(event);
        });
    };
    m_gameControllerEngine->onControllersChanged
        = [this](const QList<ConnectedGamepadDescriptor> &gamepads) {
              postToMainThread([this, gamepads] {
                  m_connectedGamepads = gamepads;
                  emit devicesChanged();
              });
          };
    m_gameControllerEngine->onEvent = sensorEvent;
    m_leapMotionEngine->onStatusChanged = [this](bool connected) {
        postToMainThread([this, connected] {
            if (m_handlers.handTrackingStatus)
                m_handlers.handTrackingStatus(connected);
        });
    };
    m_leapMotionEngine->onFrameChanged = [this](const LeapMotionFrameState &frame) {
        // This engine calls on the main thread, and a tracking frame's channel events come
        // before the frame itself: held at once, the frame is there when its events are routed.
        if (m_handlers.handFrameArrived)
            m_handlers.handFrameArrived(frame);
        postToMainThread([this, frame] {
            if (m_handlers.handFrame)
                m_handlers.handFrame(frame);
        });
    };
    m_leapMotionEngine->onEvent = sensorEvent;
    m_audioInputEngine->onInputDevicesChanged
        = [this](const QList<AudioInputDeviceDescriptor> &devices) {
              postToMainThread([this, devices] {
                  if (m_handlers.audioDevices)
                      m_handlers.audioDevices(devices);
              });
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
            if (m_handlers.audioLevels)
                m_handlers.audioLevels(levels);
        });
    };
    m_audioInputEngine->onEvent = sensorEvent;
}

void ServiceHost::startOSCQueryDiscovery()
{
    m_discovery = m_makeDiscovery ? m_makeDiscovery() : std::make_unique<MDNSOSCQueryDiscovery>();
    m_discovery->onResolved = [this](const QString &name, const QString &host, quint16 port) {
        postToMainThread([this, name, host, port] {
            if (m_handlers.oscQueryResolved)
                m_handlers.oscQueryResolved(name, host, port);
        });
    };
    m_discovery->onRemoved = [this](const QString &name) {
        postToMainThread([this, name] {
            if (m_handlers.oscQueryRemoved)
                m_handlers.oscQueryRemoved(name);
        });
    };
    m_discovery->start();
}

void ServiceHost::stopAll()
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
    if (m_discovery)
        m_discovery->stop();
    emit servicesChanged();
}

std::optional<quint16> ServiceHost::routingPort() const
{
    return m_routingOSCServer ? std::optional(m_routingOSCServer->port()) : std::nullopt;
}

bool ServiceHost::followDocument(const ConnectionDocument &document, bool energySaver)
{
    followAudioSettings(document, energySaver);
    return m_startServices && followRunningEngines(document);
}

void ServiceHost::followAudioSettings(const ConnectionDocument &document, bool energySaver)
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
    const int floor = energySaver ? 30 : 120;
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

bool ServiceHost::followRunningEngines(const ConnectionDocument &document)
{
    const InputSourcesConfiguration &input = document.inputConfig;
    bool audioStopped = false;
    if (input.enableAudio || input.enableBeatDetector) {
        if (!m_audioInputEngine->isStarted())
            m_audioInputEngine->start();
    } else if (m_audioInputEngine->isStarted()) {
        m_audioInputEngine->stop();
        m_audioInputRan = false;
        audioStopped = true;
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
    return audioStopped;
}

void ServiceHost::takeAudioDevices(const QList<AudioInputDeviceDescriptor> &devices,
    const ConnectionDocument &document, bool energySaver)
{
    m_audioDevices = devices;
    // A document names its input, which can only be matched once the inputs are listed.
    followAudioSettings(document, energySaver);
    emit devicesChanged();
}

void ServiceHost::reportMIDIServiceReachable(bool reachable)
{
    emit statusMessage(reachable
            ? L(QStringLiteral("Service MIDI rétabli : appareils MIDI en ligne"),
                QStringLiteral("MIDI service back: MIDI devices online"))
            : L(QStringLiteral("Service MIDI perdu : appareils MIDI hors ligne"),
                QStringLiteral("MIDI service lost: MIDI devices offline")));
}

void ServiceHost::reportAudioCaptureFailed(const LocalizedError &error)
{
    // An input that never ran is the engine's own business (its captureError()); one that ran
    // and stopped by itself went away under the show.
    if (!m_audioInputRan)
        return;
    m_audioInputRan = false;
    m_audioInputLost = true;
    emit statusMessage(error.message());
}

void ServiceHost::reportAudioCaptureStarted(const AudioInputDeviceDescriptor &device)
{
    m_audioInputRan = true;
    if (!std::exchange(m_audioInputLost, false))
        return;
    emit statusMessage(L(QStringLiteral("Entrée audio rétablie : ") + device.name,
        QStringLiteral("Audio input back: ") + device.name));
}
