#pragma once

#include "engines/AudioInputDeviceDescriptor.h"
#include "engines/AudioInputEngine.h"
#include "engines/AudioSpectrumLevels.h"
#include "engines/ConnectedGamepadDescriptor.h"
#include "engines/GameControllerEngine.h"
#include "engines/LeapMotionEngine.h"
#include "engines/LeapMotionFrameState.h"
#include "engines/SensorIncomingEvent.h"
#include "model/ConnectionDocument.h"
#include "model/LocalizedError.h"
#include "protocols/http/HTTPRequest.h"
#include "protocols/http/HTTPResponse.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "protocols/midi/MIDIIncomingEvent.h"
#include "protocols/osc/OSCCodec.h"
#include "protocols/oscquery/OSCQueryDiscovery.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class HTTPServer;
class MIDIEngine;
class OSCUDPServer;

// The servers and input engines of the running system: the routing and control OSC receivers,
// the local HTTP server, the MIDI, game controller, hand-tracking and audio engines and the
// OSCQuery discovery; their start, restart and stop, and what they say of themselves (ports,
// devices, a service lost and back). Whatever they receive is handed to the handlers on the main
// thread: servers and engines post it there from their own threads, and a task still waiting
// when the host is destroyed is dropped with it.
class ServiceHost : public QObject {
    Q_OBJECT
public:
    // Each runs on the main thread; an empty one drops what it would have received.
    struct Handlers {
        std::function<void(const OSCCodec::Message &, bool fromControlPort)> oscMessage;
        // After each batch of datagrams a receiver handed over.
        std::function<void()> oscBatchEnd;
        // Answers one request through `respond`, at once or later, from any thread.
        std::function<void(const HTTPRequest &, const std::function<void(const HTTPResponse &)> &)>
            httpRequest;
        std::function<void(const MIDIIncomingEvent &)> midiEvent;
        std::function<void(const QList<MIDIDeviceDescriptor> &)> midiDevices;
        std::function<void(const SensorIncomingEvent &)> sensorEvent;
        std::function<void(bool connected)> handTrackingStatus;
        // The newest frame at once, as the engine reports it, then again in the event loop's
        // turn: a frame's channel events come before the frame itself.
        std::function<void(const LeapMotionFrameState &)> handFrameArrived;
        std::function<void(const LeapMotionFrameState &)> handFrame;
        std::function<void(const AudioSpectrumLevels &)> audioLevels;
        std::function<void(const QList<AudioInputDeviceDescriptor> &)> audioDevices;
        std::function<void(const QString &name, const QString &host, quint16 httpPort)>
            oscQueryResolved;
        std::function<void(const QString &name)> oscQueryRemoved;
    };
    struct Options {
        // Without services no server or engine runs, unless asked one by one, and the running
        // engines never follow the document.
        bool startServices = false;
        // The network side of OSCQuery discovery; none: Avahi's.
        std::function<std::unique_ptr<OSCQueryDiscovery>()> makeDiscovery;
    };

    ServiceHost(const Options &options, Handlers handlers, QObject *parent = nullptr);
    // Stops every server and engine first: they call back from their own threads.
    ~ServiceHost() override;

    bool startsServices() const { return m_startServices; }

    // Listens at `port`, or at a port of the system's choosing when that one is taken.
    void startRoutingOSCServer(quint16 port);
    // Rebinds the routing receiver when the document names another port than the one last
    // asked for; a fall-back port is not followed by another rebind on every edit.
    void followRoutingPort(quint16 port);
    // Taken: no control receiver runs and its port reads 0, never one nobody listens on.
    void startControlOSCServer(quint16 port);
    // Waits for the listener, up to 2 s per attempt.
    void startHTTPServer(quint16 port);
    // Returns at once: the listener is bound on the server's thread, and `httpPort` and
    // `servicesChanged` follow when it is. Neither port bound: no HTTP server runs and `httpPort`
    // keeps its value.
    void restartHTTPServer(quint16 port);
    void startMIDIEngine();
    // Hands the engines' reports over and asks for the audio inputs; which engines run follows
    // the document (`followDocument`).
    void startInputEngines();
    void startOSCQueryDiscovery();
    void stopAll();

    // The routing receiver's bound port; none when none runs.
    std::optional<quint16> routingPort() const;
    bool hasRoutingOSCServer() const { return m_routingOSCServer != nullptr; }
    bool hasControlOSCServer() const { return m_controlOSCServer != nullptr; }
    bool hasHTTPServer() const { return m_httpServer != nullptr; }
    quint16 controlOSCPort() const { return m_controlOSCPort; }
    quint16 httpPort() const { return m_httpPort; }

    GameControllerEngine &gameControllerEngine() { return *m_gameControllerEngine; }
    LeapMotionEngine &leapMotionEngine() { return *m_leapMotionEngine; }
    AudioInputEngine &audioInputEngine() { return *m_audioInputEngine; }
    const QList<ConnectedGamepadDescriptor> &connectedGamepads() const
    {
        return m_connectedGamepads;
    }
    const QList<AudioInputDeviceDescriptor> &audioDevices() const { return m_audioDevices; }

    // The audio analysis settings from the document, always; with services, also which engines
    // run. Returns whether the audio input stopped.
    bool followDocument(const ConnectionDocument &document, bool energySaver);
    void followAudioSettings(const ConnectionDocument &document, bool energySaver);
    // A new list of audio inputs: the input the document names can be matched now.
    void takeAudioDevices(const QList<AudioInputDeviceDescriptor> &devices,
        const ConnectionDocument &document, bool energySaver);

    // What the engines say of the services they lean on: a service lost while running, and its
    // return, are told in `statusMessage`.
    void reportMIDIServiceReachable(bool reachable);
    void reportAudioCaptureFailed(const LocalizedError &error);
    void reportAudioCaptureStarted(const AudioInputDeviceDescriptor &device);

signals:
    void servicesChanged();
    // The connected game controllers or the audio inputs changed.
    void devicesChanged();
    // A line for the status bar.
    void statusMessage(const QString &message);

private:
    template <typename Action> void postToMainThread(Action action);
    std::unique_ptr<OSCUDPServer> makeOSCServer(quint16 port, bool fromControlPort);
    std::unique_ptr<HTTPServer> makeHTTPServer();
    bool followRunningEngines(const ConnectionDocument &document);

    const bool m_startServices;
    const std::function<std::unique_ptr<OSCQueryDiscovery>()> m_makeDiscovery;
    const Handlers m_handlers;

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
    std::unique_ptr<OSCQueryDiscovery> m_discovery;
    QList<ConnectedGamepadDescriptor> m_connectedGamepads;
    QList<AudioInputDeviceDescriptor> m_audioDevices;
    // The audio input ran since it was last started; and it stopped by itself since.
    bool m_audioInputRan = false;
    bool m_audioInputLost = false;
};
