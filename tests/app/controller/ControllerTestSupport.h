#pragma once

#include "EventLoopWait.h"
#include "controller/ConnectionController.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"
#include "protocols/osc/OSCCodec.h"
#include "protocols/osc/OSCFastSender.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

// A target on 127.0.0.1 that records every OSC message sent to it.
class OSCSink {
public:
    OSCSink() { m_socket.bind(QHostAddress::LocalHost, 0); }

    quint16 port() const { return m_socket.localPort(); }

    const QList<OSCCodec::Message> &messages()
    {
        while (m_socket.hasPendingDatagrams())
            m_messages.append(OSCCodec::decode(m_socket.receiveDatagram().data()));
        return m_messages;
    }
    bool waitForCount(qsizetype count, int timeoutMs = 5000)
    {
        return waitUntil([&] { return messages().size() >= count; }, timeoutMs);
    }
    // Lets stray datagrams arrive before a check that nothing more was sent.
    const QList<OSCCodec::Message> &settle(int milliseconds = 150)
    {
        runEventLoopFor(milliseconds);
        return messages();
    }

private:
    QUdpSocket m_socket;
    QList<OSCCodec::Message> m_messages;
};

inline OSCTarget localTarget(quint16 port, const QString &name = QStringLiteral("Sink"))
{
    OSCTarget target;
    target.index = 1;
    target.name = name;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    return target;
}

inline ConnectionDestination oscDestination(const OSCTarget &target, const QString &address,
    OutputValueType type = OutputValueType::float_, double inMin = 0, double inMax = 1,
    double outMin = 0, double outMax = 1)
{
    ConnectionDestination destination;
    destination.targetID = target.id;
    destination.address = address;
    destination.outputType = type;
    destination.inMin = inMin;
    destination.inMax = inMax;
    destination.outMin = outMin;
    destination.outMax = outMax;
    return destination;
}

inline ConnectionRoute makeRoute(
    const ConnectionSource &source, QList<ConnectionDestination> destinations)
{
    ConnectionRoute route;
    route.source = source;
    route.destinations = std::move(destinations);
    return route;
}

inline ConnectionSource oscSource(const QString &address, int argumentIndex = 0)
{
    ConnectionSource source
        = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, address);
    source.oscArgumentIndex = argumentIndex;
    return source;
}

inline ConnectionSource ccSource(
    int channel, int controller, const QString &device = QStringLiteral("*"))
{
    return ConnectionSource::make(
        SourceKind::midiCC, device, channel, controller, QStringLiteral("/fader/1"));
}

inline ConnectionDocument documentWith(QList<OSCTarget> targets, QList<ConnectionRoute> routes)
{
    ConnectionDocument document;
    document.name = QStringLiteral("Test");
    document.targets = std::move(targets);
    document.routes = std::move(routes);
    return document;
}

inline OSCCodec::Message oscMessage(const QString &address, QList<OSCCodec::Value> arguments = {})
{
    return OSCCodec::Message { address, std::move(arguments) };
}

inline MIDIIncomingEvent midiEvent(SourceKind kind, int channel, int number, double value,
    const QString &device = QStringLiteral("nanoKONTROL2"))
{
    MIDIIncomingEvent event;
    event.deviceID = device;
    event.deviceName = device;
    event.kind = kind;
    event.channel = channel;
    event.number = number;
    event.value = value;
    return event;
}

// A controller whose servers listen on ports the system picks, so that tests never collide.
inline ConnectionController::Options servicesOnPrivatePorts()
{
    qputenv("WIRLOOM_OSC_IN_PORT", "0");
    qputenv("WIRLOOM_API_PORT", "0");
    return ConnectionController::Options { true, false, 0 };
}

// Inherited first, so that the interface is in English before any member controller is built.
struct EnglishInterface {
    EnglishInterface() { Localization::setCurrent(AppLanguage::en); }
};
