/*
 * Sends MIDI control changes from a virtual JACK port that RtMidi opens in this process.
 */
#include "JackMIDISource.h"

#include <rtmidi/RtMidi.h>
#include <vector>

JackMIDISource::JackMIDISource(const PrivateJackServer &server, const QString &clientName)
    : m_clientName(clientName)
{
    server.useInThisProcess();
    try {
        auto out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, clientName.toStdString());
        out->openVirtualPort("cc");
        // Kept only once the port is open, so a failure leaves m_out null and controlChange()
        // returns early.
        m_out = std::move(out);
    } catch (const RtMidiError &) {
    }
}

JackMIDISource::~JackMIDISource() = default;

void JackMIDISource::controlChange(int channel, int number, int value)
{
    if (!m_out)
        return;
    // Channels count from 1: channel 1 gives status 0xB0, channel 16 gives 0xBF.
    const std::vector<unsigned char> message { static_cast<unsigned char>(0xB0 + channel - 1),
        static_cast<unsigned char>(number), static_cast<unsigned char>(value) };
    m_out->sendMessage(&message);
}
