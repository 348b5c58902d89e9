#pragma once

// A JACK MIDI source of the test's own: a virtual output port of this process on the private
// server, which a running Wirloom finds and listens to like any device.
#include "PrivateJackServer.h"

#include <memory>

class RtMidiOut;

class JackMIDISource {
public:
    JackMIDISource(const PrivateJackServer &server, const QString &clientName);
    ~JackMIDISource();
    JackMIDISource(const JackMIDISource &) = delete;
    JackMIDISource &operator=(const JackMIDISource &) = delete;

    // The port's full name, as JACK and Wirloom's device list name it.
    QString portName() const { return m_clientName + QStringLiteral(":cc"); }
    // Nothing is sent when the port could not be opened.
    void controlChange(int channel, int number, int value);

private:
    QString m_clientName;
    std::unique_ptr<RtMidiOut> m_out;
};
