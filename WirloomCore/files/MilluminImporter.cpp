/*
 * Turns an archived project into a ConnectionDocument in one run of MilluminImport, whose steps
 * fill shared lists in a fixed order. Devices come first, since they supply the targets and the
 * API port from which the Millumin target is made. Object names are indexed before interactions,
 * because an output is addressed by the name filed under its object's uid. Interactions then fill
 * the routes and group names, and presets() derives the snapshots from both. Archive and file
 * errors are returned, while an unusable device or interaction is skipped.
 */
#include "FileAccess.h"
#include "ImportedDocument.h"
#include "KeyedArchive.h"
#include "OSCulatorImporter.h"

#include <QHash>
#include <algorithm>
#include <limits>

// Millumin projects: OSC devices become targets, Millumin itself a target on its API port, MIDI
// interactions driving the master video, a layer or a light become routes, and interaction
// groups become presets.
namespace {
constexpr quint16 defaultAPIPort = 5000;
constexpr quint16 kinevoQueryPort = 2338;

int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(
        value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Values outside the range are pinned, not wrapped: 70000 gives 65535.
quint16 clampedPort(qint64 value)
{
    return quint16(std::clamp<qint64>(value, 0, 65535));
}

bool equalsIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct NamedObject {
    QString className;
    QString displayName;
};

// Where an interaction's output goes on the Millumin target.
struct OutputAddress {
    QString address;
    QString memo;
    QString tag;
};

class MilluminImport {
public:
    explicit MilluminImport(const KeyedArchive &archive)
        : m_archive(archive)
    {
    }

    ConnectionDocument run(const QString &name)
    {
        readDevices();
        const QUuid milluminTarget = ensureMilluminTarget();
        readObjectNames();
        readInteractions(milluminTarget);
        ConnectionDocument document;
        document.version = 1;
        document.name = name;
        document.oscInputPort = kWirloomDefaultRoutingOSCPort;
        document.oscInputEnabled = true;
        document.targets = m_targets;
        document.routes = m_routes;
        document.snapshots = presets();
        // presets() starts its list with the default preset, so first() has an element here even
        // for a project without interactions.
        document.activeSnapshotID = document.snapshots.first().id;
        document.deviceAliases = ImportedDocument::deviceAliases();
        document.inputConfig = InputSourcesConfiguration {};
        return document;
    }

private:
    QString displayName(PlistNode object) const
    {
        // An edited name wins whenever the archive holds one, even an empty one; "name" is
        // consulted only when it is missing.
        if (const auto edited = m_archive.resolveString(object.value("editedName")))
            return *edited;
        return m_archive.resolveString(object.value("name")).value_or(QString());
    }

    void readDevices()
    {
        const PlistNode manager = m_archive.resolveObject(m_archive.root().value("deviceManager"));
        for (PlistNode device : m_archive.resolveArray(manager.value("devices"))) {
            const QString deviceClass = m_archive.className(device);
            if (deviceClass == QLatin1String("FCAPIManager"))
                readAPIManager(device);
            else if (deviceClass == QLatin1String("FCOSCDevice"))
                readOSCDevice(device);
        }
    }

    void readAPIManager(PlistNode manager)
    {
        // A missing port falls back to the default, zero or a negative value leaves m_apiPort as
        // it is, and larger values stop at 65535.
        const auto port = manager.value("listenPort").integer();
        if (!port)
            m_apiPort = defaultAPIPort;
        else if (*port > 0)
            m_apiPort = quint16(std::min<qint64>(*port, 65535));
    }

    void readOSCDevice(PlistNode device)
    {
        const QString name
            = m_archive.resolveString(device.value("name")).value_or(QString()).trimmed();
        QString host = m_archive.resolveString(device.value("sendMachine"))
                           .value_or(QStringLiteral("127.0.0.1"))
                           .trimmed();
        const qint64 port = device.value("sendPort").integer().value_or(0);
        // Names are compared without case, and the first device of a name wins. The test on the
        // port keeps negatives out before clampedPort could turn them into 0.
        if (name.isEmpty() || port <= 0 || equalsIgnoringCase(name, QStringLiteral("OSCulator"))
            || equalsIgnoringCase(name, QStringLiteral("MilluSelf")) || targetNamed(name))
            return;
        if (host.isEmpty())
            host = QStringLiteral("127.0.0.1");
        std::optional<quint16> queryPort;
        if (equalsIgnoringCase(name, QStringLiteral("Kinevo")))
            queryPort = kinevoQueryPort;
        m_targets.append(OSCTarget { QUuid::createUuid(), m_targets.size() + 1, name, host,
            clampedPort(port), queryPort, QString(), true });
    }

    // The pointer leads into m_targets, so it must not be kept across an append or prepend.
    const OSCTarget *targetNamed(const QString &name) const
    {
        for (const OSCTarget &target : m_targets) {
            if (equalsIgnoringCase(target.name, name))
                return &target;
        }
        return nullptr;
    }

    // A device already named Millumin is reused with its own port. Otherwise a local target goes
    // to the front and every index is renumbered: devices at 1 and 2 move to 2 and 3. Needs
    // readDevices() first, for both the names and m_apiPort.
    QUuid ensureMilluminTarget()
    {
        if (const OSCTarget *found = targetNamed(QStringLiteral("Millumin")))
            return found->id;
        m_targets.prepend(OSCTarget { QUuid::createUuid(), 1, QStringLiteral("Millumin"),
            QStringLiteral("127.0.0.1"), m_apiPort, m_apiPort, QString(), true });
        for (qsizetype i = 0; i < m_targets.size(); ++i)
            m_targets[i].index = i + 1;
        return m_targets.first().id;
    }

    // Every archived object with a uid, by uid; a stage light is known by its shared name.
    void readObjectNames()
    {
        for (qsizetype i = 0; i < m_archive.objectCount(); ++i) {
            const PlistNode entry = m_archive.object(i);
            const auto uid = entry.value("uid").integer();
            if (!entry.isDictionary() || !uid)
                continue;
            const QString entryClass = m_archive.className(entry);
            const QString name = displayName(entry);
            if (!name.isEmpty())
                m_objectNames.insert(*uid, { entryClass, name });
            // Runs after the insert above, so that the shared name replaces the light's own under
            // the same uid.
            if (entryClass == QLatin1String("FCStageLight"))
                readSharedLightName(entry, *uid);
        }
    }

    void readSharedLightName(PlistNode light, qint64 uid)
    {
        const PlistNode shared = m_archive.resolveObject(light.value("sharedProperties"));
        const auto sharedUid = shared.value("uid").integer();
        const QString sharedName
            = m_archive.resolveString(shared.value("name")).value_or(QString());
        if (!sharedUid || sharedName.isEmpty())
            return;
        // Both uids get the name and the light's class, so an output finds the light, and
        // propertyAddress sees it as one, whichever of the two it refers to.
        const NamedObject named { QStringLiteral("FCStageLight"), sharedName };
        m_objectNames.insert(*sharedUid, named);
        m_objectNames.insert(uid, named);
    }

    void readInteractions(const QUuid &milluminTarget)
    {
        const PlistNode manager
            = m_archive.resolveObject(m_archive.root().value("interactionManager"));
        for (PlistNode interaction : m_archive.resolveArray(manager.value("interactions"))) {
            if (interaction.isDictionary())
                readInteraction(interaction, milluminTarget);
        }
    }

    // Control 7 on channel 2 becomes "/midi/cc7/2". A note's address carries the channel alone,
    // "/midi/note/2", and its number is passed to make() separately. Missing keys read as channel
    // 1 and number 0.
    static ConnectionSource midiSource(PlistNode input, bool isNote)
    {
        const qint64 channel = input.value("channel").integer().value_or(1);
        const qint64 note = input.value("note").integer().value_or(0);
        const QString address = isNote ? QStringLiteral("/midi/note/%1").arg(channel)
                                       : QStringLiteral("/midi/cc%1/%2").arg(note).arg(channel);
        return ConnectionSource::make(isNote ? SourceKind::midiNote : SourceKind::midiCC,
            ImportedDocument::controllerForChannel(channel), clampedToInt(channel),
            clampedToInt(note), address);
    }

    // Also records the group in m_groups, in order of first appearance; presets() makes one preset
    // per entry. An ungrouped interaction gives an empty text and records nothing.
    QString groupName(PlistNode interaction)
    {
        const PlistNode group = m_archive.resolveObject(interaction.value("group"));
        const QString name
            = m_archive.resolveString(group.value("name")).value_or(QString()).trimmed();
        if (!name.isEmpty() && !m_groups.contains(name))
            m_groups.append(name);
        return name;
    }

    std::optional<OutputAddress> outputAddress(PlistNode output) const
    {
        const QString outputClass = m_archive.className(output);
        if (outputClass == QLatin1String("FCInteractionMasterVideoOutput"))
            return OutputAddress { QStringLiteral("/masterVideo"), QStringLiteral("Master Video"),
                QStringLiteral("#video") };
        if (outputClass == QLatin1String("FCSetPropertyOutput"))
            return propertyAddress(output);
        return std::nullopt;
    }

    // Needs readObjectNames() to have run. The name comes from the index by uid, then from the
    // object itself, and last falls back to "target"; an object without a uid gives no address at
    // all.
    std::optional<OutputAddress> propertyAddress(PlistNode output) const
    {
        QString property
            = m_archive.resolveString(output.value("property")).value_or(QStringLiteral("opacity"));
        const PlistNode object = m_archive.resolveObject(output.value("object"));
        const auto uid = object.value("uid").integer();
        if (!uid)
            return std::nullopt;
        const auto named = m_objectNames.constFind(*uid);
        const bool known = named != m_objectNames.constEnd();
        QString name = known ? named->displayName : QString();
        if (!known) {
            name = m_archive.resolveString(object.value("editedName"))
                       .value_or(m_archive.resolveString(object.value("name"))
                                     .value_or(QStringLiteral("target")));
        }
        // Any one sign is enough: the object's own class, the class filed under its uid, or a
        // property naming a dimmer or intensity. So a property can make a light of an object whose
        // class says nothing.
        const bool isLight = m_archive.className(object).contains(QLatin1String("StageLight"))
            || (known && named->className.contains(QLatin1String("StageLight")))
            || property.contains(QLatin1String("Dimmer"))
            || property.contains(QLatin1String("Intensity"));
        if (isLight) {
            // For a light called Spot, "___Dimmer" becomes "dimmer", giving "/light:Spot/dimmer"
            // and the memo "Spot (dimmer)". Layer properties keep their spelling.
            property = property.remove(QStringLiteral("___")).toLower();
            return OutputAddress { QStringLiteral("/light:%1/").arg(name) + property,
                name + QStringLiteral(" (") + property + u')', QStringLiteral("#lumiere") };
        }
        return OutputAddress { QStringLiteral("/layer:%1/").arg(name) + property,
            name + QStringLiteral(" (") + property + u')', QStringLiteral("#video") };
    }

    void readInteraction(PlistNode interaction, const QUuid &milluminTarget)
    {
        const PlistNode input = m_archive.resolveObject(interaction.value("input"));
        const PlistNode output = m_archive.resolveObject(interaction.value("output"));
        if (input.isNull() || output.isNull()
            || m_archive.className(input) != QLatin1String("FCInteractionMIDIInput"))
            return;
        // Types 144 and 128 are read as notes; every other value, and a missing type, as a control
        // change.
        const qint64 type = input.value("type").integer().value_or(176);
        const ConnectionSource source = midiSource(input, type == 144 || type == 128);
        // Called before the output is checked, so a group gets its preset even when none of its
        // outputs can be addressed.
        const QString group = groupName(interaction);
        const auto address = outputAddress(output);
        if (!address)
            return;
        const qint64 channel = input.value("channel").integer().value_or(1);
        QStringList tags { QStringLiteral("#millumin"), ImportedDocument::controllerTag(channel) };
        // The lowercase group tag is what ties the route to its preset, see belongsTo().
        if (!group.isEmpty())
            tags.append(u'#' + group.toLower());
        tags.append(address->tag);

        ConnectionDestination d;
        d.actionKind = RouteActionKind::oscMessage;
        d.targetID = milluminTarget;
        d.address = address->address;
        d.memo = address->memo;
        d.outputType = OutputValueType::float_;
        d.inMin = input.value("minimum").real().value_or(0);
        d.inMax = input.value("maximum").real().value_or(127);
        d.cap = true;
        d.outMin = output.value("minimum").real().value_or(0);
        d.outMax = output.value("maximum").real().value_or(1);
        d.curve = ScalingCurve::linear;
        // Only ungrouped routes start enabled; the others wait for their group's preset.
        addDestination(source, tags.join(u' '), d, group.isEmpty());
    }

    // Interactions of one input and one label share a route.
    void addDestination(const ConnectionSource &source, const QString &label,
        const ConnectionDestination &destination, bool enabled)
    {
        // The label includes the group tag, so one control used in two differently named groups
        // gives two routes, which their presets can switch separately.
        for (ConnectionRoute &route : m_routes) {
            if (route.source == source && route.label == label) {
                route.destinations.append(destination);
                return;
            }
        }
        ConnectionRoute route;
        route.isEnabled = enabled;
        route.label = label;
        route.source = source;
        route.destinations = { destination };
        m_routes.append(route);
    }

    // Reads membership back from the label tags, where readInteraction wrote the group in
    // lowercase, hence the conversion here.
    bool belongsTo(const ConnectionRoute &route, const QString &group) const
    {
        return route.tags().contains(group.toLower());
    }

    bool belongsToAnyGroup(const ConnectionRoute &route) const
    {
        return std::any_of(m_groups.cbegin(), m_groups.cend(),
            [&](const QString &group) { return belongsTo(route, group); });
    }

    static QString capitalized(const QString &text)
    {
        if (text.isEmpty())
            return text;
        // A character outside the basic plane takes two units, which must go to toUpper()
        // together. "reglageLum" becomes "ReglageLum", so its preset gets the address
        // "/setPresetReglageLum".
        const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        return text.left(firstLength).toUpper() + text.mid(firstLength);
    }

    QList<ConnectionSnapshot> presets() const
    {
        ConnectionSnapshot defaults;
        defaults.name = QStringLiteral("Default Mapping");
        defaults.oscTriggerAddress = QStringLiteral("/setPresetDefault");
        defaults.sendValuesOnRecall = false;
        // The default preset names every route and enables those in no group, so it also carries
        // an explicit off for each grouped route.
        for (const ConnectionRoute &route : m_routes)
            defaults.routeOverrides.insert(route.id, { !belongsToAnyGroup(route), {}, {} });
        QList<ConnectionSnapshot> result { defaults };
        for (const QString &group : m_groups) {
            ConnectionSnapshot preset;
            preset.name
                = group == QLatin1String("reglageLum") ? QStringLiteral("Réglage Lumière") : group;
            preset.oscTriggerAddress = QStringLiteral("/setPreset") + capitalized(group);
            preset.sendValuesOnRecall = false;
            // Only the group's own routes are listed, each switched on; the preset says nothing
            // about the others.
            for (const ConnectionRoute &route : m_routes) {
                if (belongsTo(route, group))
                    preset.routeOverrides.insert(route.id, { true, {}, {} });
            }
            result.append(preset);
        }
        return result;
    }

    // A reference, so the archive must outlive the import; importMillumin holds it until run() has
    // returned.
    const KeyedArchive &m_archive;
    quint16 m_apiPort = defaultAPIPort;
    QList<OSCTarget> m_targets;
    QHash<qint64, NamedObject> m_objectNames;
    QStringList m_groups;
    QList<ConnectionRoute> m_routes;
};
} // namespace

namespace OSCulatorImporter {
Result<ConnectionDocument> importMillumin(const QByteArray &data, const QString &name)
{
    const auto archive = KeyedArchive::open(data);
    if (!archive)
        return archive.error();
    return MilluminImport(archive.value()).run(name);
}

Result<ConnectionDocument> importMilluminFile(const QString &path)
{
    const auto bytes = FileAccess::readAll(path);
    if (!bytes)
        return bytes.error();
    return importMillumin(bytes.value(), FileAccess::documentName(path));
}
} // namespace OSCulatorImporter
