// Every parsed MIDI event, learn mode for MIDI sources, and the list of known MIDI devices.
#include "ConnectionController.h"
#include "model/Format.h"
#include "model/Localization.h"

namespace {
// The upper bound of the input range a learned route takes for an event of this kind.
double learnRangeUpper(SourceKind kind)
{
    // A learned MIDI route takes 0 to 127 for these kinds, so a control change of 64 lands near
    // the middle. A kind that falls to the default takes 0 to 1. The lower bound is not chosen
    // here: assignLearnedSource sets it to 0.
    switch (kind) {
    case SourceKind::midiCC:
    case SourceKind::midiNote:
    case SourceKind::midiProgramChange:
        return 127;
    default:
        return 1;
    }
}

ConnectionSource sourceForEvent(const MIDIIncomingEvent &event, const QString &oscAddress)
{
    return ConnectionSource::make(
        event.kind, event.deviceID, event.channel, event.number, oscAddress);
}

QString midiEventPath(const MIDIIncomingEvent &event)
{
    // The address is only there to fill the argument; the path comes from the event's kind,
    // device, channel and number as the source model spells them.
    return sourceForEvent(event, QStringLiteral("/fader/1")).oscEquivalentPath();
}

QString aliasFor(
    const QMap<QString, QString> &aliases, const QString &deviceID, const QString &name)
{
    // An entry under the device's id wins even when its text is empty; the name is looked up only
    // when the id has no entry. Neither found gives an empty string, which callers read as "no
    // alias".
    if (const auto it = aliases.constFind(deviceID); it != aliases.constEnd())
        return *it;
    return aliases.value(name);
}
} // namespace

MIDIDeviceDescriptor *ConnectionController::findMIDIDevice(
    const QString &deviceID, const QString &deviceName)
{
    for (MIDIDeviceDescriptor &device : m_midiDevices) {
        // Either the id or the name is enough, and the first entry in list order wins. The pointer
        // leads into m_midiDevices, so it must not be kept across an append or a reassignment of
        // that list.
        if (device.id == deviceID || device.name == deviceName)
            return &device;
    }
    return nullptr;
}

void ConnectionController::handleMIDIEvent(const MIDIIncomingEvent &event)
{
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const ConnectionDocument current = document();
    QString alias = aliasFor(current.deviceAliases, event.deviceID, event.deviceName);

    if (MIDIDeviceDescriptor *device = findMIDIDevice(event.deviceID, event.deviceName)) {
        // A disabled device is cut off before its counters, learn mode and the router, and no
        // change signal goes out for it.
        if (!device->isEnabled)
            return;
        device->messageCount += 1;
        device->lastSeenTimestamp = now;
        // A device heard from is present, whatever the last rescan said.
        device->isOnline = true;
        // The alias stored in the document comes first; the one in the device list only fills a
        // gap.
        if (alias.isEmpty())
            alias = device->alias;
    } else {
        // A device that no rescan has listed yet enters the list with its first event, already
        // counted as one message.
        m_midiDevices.append(MIDIDeviceDescriptor(
            event.deviceID, event.deviceName, QString(), alias, true, true, 1, now));
    }
    emit midiDevicesChanged();

    // Learning comes before the input switch is tested, so a source can be learned while routing
    // is off. The same event then goes on to the router.
    if (isLearning())
        learnMIDISource(event, alias);

    if (!document().oscInputEnabled)
        return;
    const QString name = alias.isEmpty() ? event.deviceName : alias;
    const QString sourceDescription
        = name + QStringLiteral(" Ch ") + QString::number(event.channel);
    if (m_router.routeMIDIEvent(event, alias, sourceDescription))
        return;
    // The value is handed over as a function, so its text need not be built unless the log asks
    // for it.
    if (!m_router.isMonitorPaused())
        m_router.logUnassigned(ConnectionExchange::Direction::incomingMIDI, name,
            midiEventPath(event), [&] { return Format::number(event.value); });
}

QString ConnectionController::learnMIDISource(const MIDIIncomingEvent &event, const QString &alias)
{
    // The event's own path serves as the source's address, so the gesture key below tells apart
    // two controls of one device.
    const ConnectionSource learned = sourceForEvent(event, midiEventPath(event));
    // Touching a controller is a gesture: every event captures.
    m_learnSession.gesture(QStringLiteral("midi|") + event.deviceID + u'|' + learned.oscAddress);
    m_learnSession.take(learned, alias.isEmpty() ? event.deviceName : alias, event.value);
    const QString title = learned.displayTitle({});
    // This succeeds only when the session has a target route, whose destinations then all get the
    // input range. Otherwise the capture stays in the session, and the status message asks for
    // outputs.
    if (assignLearnedSource(learned, learnRangeUpper(event.kind))) {
        setStatusMessage(L(QStringLiteral("Source MIDI apprise : ") + title,
            QStringLiteral("Learned MIDI source: ") + title));
        return title;
    }
    emit learnStateChanged();
    const QString device = m_learnSession.lastDeviceName().value_or(QStringLiteral("MIDI"));
    setStatusMessage(L(QStringLiteral("Capturé : ") + title + QStringLiteral(" (") + device
            + QStringLiteral(") — choisir une ou plusieurs sorties OSCQuery"),
        QStringLiteral("Captured: ") + title + QStringLiteral(" (") + device
            + QStringLiteral(") — choose one or more OSCQuery outputs")));
    return title;
}

void ConnectionController::mergeDetectedMIDIDevices(const QList<MIDIDeviceDescriptor> &detected)
{
    const QMap<QString, QString> aliases = document().deviceAliases;
    QList<MIDIDeviceDescriptor> merged = m_midiDevices;
    // One flag per entry of merged, at the same index; both lists must grow together. With A and B
    // known and B and C detected, the flags end as false, true, true, and only A goes offline.
    QList<bool> present(merged.size(), false);
    for (const MIDIDeviceDescriptor &device : detected) {
        const auto entry
            = std::find_if(merged.begin(), merged.end(), [&](const MIDIDeviceDescriptor &known) {
                  return known.id == device.id || known.name == device.name;
              });
        if (entry != merged.end()) {
            entry->isOnline = true;
            // A detection without a manufacturer must not wipe the one already known.
            if (!device.manufacturer.isEmpty())
                entry->manufacturer = device.manufacturer;
            present[entry - merged.begin()] = true;
            continue;
        }
        MIDIDeviceDescriptor added = device;
        const QString stored = aliasFor(aliases, device.id, device.name);
        // The operator's stored alias replaces the detected one, but an empty one leaves it alone.
        if (!stored.isEmpty())
            added.alias = stored;
        merged.append(added);
        present.append(true);
    }
    // A device the rescan no longer reports is gone: it stays listed, with its alias, enable flag
    // and counters, until it comes back.
    for (qsizetype index = 0; index < merged.size(); ++index) {
        if (!present.at(index))
            merged[index].isOnline = false;
    }
    m_midiDevices = merged;
    emit midiDevicesChanged();
}
