#pragma once

#include "EventLoopWait.h"
#include "TestRecords.h"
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
