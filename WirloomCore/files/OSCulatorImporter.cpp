/*
 * Walks an archived configuration and builds a ConnectionDocument, passing Millumin projects on to
 * importMillumin. In OSC3Import::run() targets are read first, because destinations look up their
 * ids by position in the archived list. Rows of the first preset then become routes and are
 * sorted, and its snapshots become presets. Rows that recall a preset are first read as routes, so
 * that a preset can take its trigger address from them, and are removed only afterwards. Inputs of
 * MIDI sources are scaled by 127 on the way.
 */
#include "OSCulatorImporter.h"

#include "FileAccess.h"
#include "ImportedDocument.h"
#include "KeyedArchive.h"
#include "LocalizedStandardCompare.h"
#include "StableMergeSort.h"
#include "model/ScalingCurve.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

// OSCulator configurations: targets, one route per mapped row (one destination per OSC event of
// the row), presets with their stored values and a "Default Mapping" preset.
namespace {
constexpr quint16 kinevoPort = 2337;
constexpr quint16 kinevoQueryPort = 2338;
constexpr int oscIntegerTypeTag = 105; // 'i'

// With scale 1000 three decimals are kept, so 0.12345 gives 0.123. A product that is infinite or
// not a number would spoil the result, so the value then comes back unrounded.
double roundedTo(double value, double scale)
{
    const double scaled = value * scale;
    return std::isfinite(scaled) ? std::round(scaled) / scale : value;
}

int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(
        value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Blanks only: spaces and tabs, not line breaks.
QString trimmedOfBlanks(const QString &text)
{
    auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The first four bytes as a little-endian float or signed integer, when there are four.
std::optional<double> littleEndianValue(const std::optional<QByteArray> &bytes, bool isInteger)
{
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    if (isInteger)
        return double(qFromLittleEndian<qint32>(bytes->constData()));
    return double(qFromLittleEndian<float>(bytes->constData()));
}

double inputScale(const ConnectionSource &source)
{
    return source.kind == SourceKind::midiCC || source.kind == SourceKind::midiNote ? 127.0 : 1.0;
}

// The scaling keys an action carries for its event.
struct Scaling {
    double inMin = 0;
    double inMax = 1;
    bool cap = false;
    double outMin = 0;
    double outMax = 1;
    bool integral = false;

    static Scaling read(PlistNode object)
    {
        // The values are positional and must follow the order of the members. An absent key gives
        // the same default as the member, so an action without scaling keys maps 0 to 1 onto 0 to
        // 1, uncapped.
        return { object.value("OSCActionInputMin").real().value_or(0),
            object.value("OSCActionInputMax").real().value_or(1),
            object.value("OSCActionInputCap").boolean().value_or(false),
            object.value("OSCActionOutputMin").real().value_or(0),
            object.value("OSCActionOutputMax").real().value_or(1),
            object.value("requireIntegralInputScalingsFormatting").boolean().value_or(false) };
    }
};

// Pairs an event with the scaling of whatever carried it: the row for its own event, the context
// action for the others.
struct Action {
    Scaling scaling;
    PlistNode eventSource;
};

class OSC3Import {
public:
    OSC3Import(const KeyedArchive &archive, bool includeUnassignedRows)
        : m_archive(archive)
        , m_includeUnassigned(includeUnassignedRows)
    {
    }

    ConnectionDocument run(const QString &name)
    {
        const PlistNode root = m_archive.root();
        ConnectionDocument document;
        document.version = 1;
        document.name = name;
        document.oscInputPort = routingPort(root.value("LibloHandlerPort").integer());
        // Zero or a missing key enables the input; any other integer disables it.
        document.oscInputEnabled = root.value("OSCInputLocked").integer().value_or(0) == 0;
        readTargets(root);
        document.targets = m_targets;
        const PlistNode preset = firstPreset(root);
        QList<ConnectionRoute> routes = readRoutes(preset);
        stableMergeSort(routes, osc3Before);
        // The recall routes must still be in the list here: triggerAddress searches them in sorted
        // order and takes the first match. The default preset is built after their removal, so it
        // stores no values on their behalf.
        QList<ConnectionSnapshot> presets = readPresets(preset, routes);
        routes.removeIf([](const ConnectionRoute &route) { return isRecall(route); });
        addDefaultPreset(presets, routes);
        document.routes = routes;
        document.snapshots = presets;
        // addDefaultPreset leaves at least one preset, so first() is valid. It is the new "Default
        // Mapping", or the first archived preset when one of that name already existed.
        document.activeSnapshotID = presets.first().id;
        document.deviceAliases = ImportedDocument::deviceAliases();
        document.inputConfig = InputSourcesConfiguration {};
        return document;
    }

private:
    // An absent port or one below 1 gives the default; 70000 gives 65535.
    static quint16 routingPort(std::optional<qint64> port)
    {
        if (!port || *port < 1)
            return kWirloomDefaultRoutingOSCPort;
        return quint16(std::min<qint64>(*port, 65535));
    }

    // The first destination alone decides, so the order in which actions() lists events matters
    // here.
    static bool isRecall(const ConnectionRoute &route)
    {
        return !route.destinations.isEmpty()
            && route.destinations.first().actionKind == RouteActionKind::recallSnapshot;
    }

    // Not a consistent ordering when different kinds on one side of the MIDI divide meet; the
    // merge sort is safe under it.
    static bool osc3Before(const ConnectionRoute &a, const ConnectionRoute &b)
    {
        if (a.source.kind != b.source.kind)
            return isMIDI(a.source.kind) && !isMIDI(b.source.kind);
        // Control 7 on channel 2 comes before control 10 on channel 1; two sources of any other
        // shared kind are ordered by path.
        if (a.source.kind == SourceKind::midiCC) {
            if (a.source.midiNumber != b.source.midiNumber)
                return a.source.midiNumber < b.source.midiNumber;
            return a.source.midiChannel < b.source.midiChannel;
        }
        return localizedStandardCompare(a.source.oscEquivalentPath(), b.source.oscEquivalentPath())
            < 0;
    }

    // Keys are positions among the archived elements, counting those readTarget rejects, so a
    // rejected element 1 does not shift element 2. The fallback target at position 0 guarantees
    // that m_targets.first() is valid for every later step.
    void readTargets(PlistNode root)
    {
        const QList<PlistNode> elements = m_archive.resolveArray(root.value("oscTargets"));
        for (qsizetype position = 0; position < elements.size(); ++position) {
            if (const auto target = readTarget(elements[position], position)) {
                m_targets.append(*target);
                m_targetByPosition.insert(position, target->id);
            }
        }
        if (m_targets.isEmpty()) {
            m_targets.append(OSCTarget { QUuid::createUuid(), 1, QStringLiteral("Kinevo"),
                QStringLiteral("127.0.0.1"), kinevoPort, kinevoQueryPort, QString(), true });
            m_targetByPosition.insert(0, m_targets.first().id);
        }
    }

    std::optional<OSCTarget> readTarget(PlistNode element, qsizetype position) const
    {
        if (!element.isDictionary())
            return std::nullopt;
        QString name = m_archive.resolveString(element.value("memo")).value_or(QString()).trimmed();
        QString host = m_archive.resolveString(element.value("OSCHostInfoHost"))
                           .value_or(QString())
                           .trimmed();
        const qint64 port = element.value("OSCHostInfoPort").integer().value_or(0);
        if (name.isEmpty() && (host.isEmpty() || port < 1))
            return std::nullopt;
        if (host.isEmpty() || host == QLatin1String("localhost"))
            host = QStringLiteral("127.0.0.1");
        const quint16 udpPort = port <= 0 ? kinevoPort : quint16(std::min<qint64>(port, 65535));
        if (name.isEmpty())
            name = host + u':' + QString::number(udpPort);
        std::optional<quint16> queryPort;
        // Kinevo gets the fixed query port and Millumin its own UDP port; other targets get none.
        if (name.compare(QLatin1String("Kinevo"), Qt::CaseInsensitive) == 0)
            queryPort = kinevoQueryPort;
        else if (name.compare(QLatin1String("Millumin"), Qt::CaseInsensitive) == 0)
            queryPort = udpPort;
        return OSCTarget { QUuid::createUuid(), position + 1, name, host, udpPort, queryPort,
            QString(), true };
    }

    // Only the first preset is imported. A null node stands for none, and readRoutes and
    // readPresets both answer it with an empty list, leaving a document with targets and the
    // default preset.
    PlistNode firstPreset(PlistNode root) const
    {
        const PlistNode manager = m_archive.resolveObject(root.value("OSCPresetManager"));
        const QList<PlistNode> presets
            = m_archive.resolveArray(manager.value("OSCPresetManagerPresets"));
        if (manager.isNull() || presets.isEmpty() || !presets.first().isDictionary())
            return {};
        return presets.first();
    }

    QList<ConnectionRoute> readRoutes(PlistNode preset) const
    {
        QList<ConnectionRoute> routes;
        if (preset.isNull())
            return routes;
        for (PlistNode row : m_archive.resolveArray(preset.value("OSCPresetObjects"))) {
            if (const auto route = readRoute(row))
                routes.append(*route);
        }
        return routes;
    }

    // The row's own event comes before its context actions. That order carries through to the
    // destinations, whose first entry supplies the label, the last output value and the recall
    // test.
    QList<Action> actions(PlistNode row) const
    {
        QList<Action> result;
        const PlistNode own = m_archive.resolveObject(row.value("OSCActionEventSource"));
        if (!own.isNull())
            result.append({ Scaling::read(row), own });
        for (PlistNode action : m_archive.resolveArray(row.value("OSCContextActions"))) {
            const PlistNode event = m_archive.resolveObject(action.value("OSCActionEventSource"));
            if (action.isDictionary() && !event.isNull())
                result.append({ Scaling::read(action), event });
        }
        return result;
    }

    std::optional<ConnectionDestination> destination(
        const Action &action, const ConnectionSource &source) const
    {
        const double scale = inputScale(source);
        const Scaling &s = action.scaling;
        ConnectionDestination d;
        d.inMin = roundedTo(s.inMin * scale, 1000);
        // An input range with equal ends, such as 0 to 0, gets the full scale as its upper end:
        // 127 for MIDI, 1 otherwise. Output bounds are kept as archived, since only inputs are
        // scaled.
        d.inMax = s.inMin != s.inMax ? roundedTo(s.inMax * scale, 1000) : scale;
        d.cap = s.cap;
        d.outMin = s.outMin;
        d.outMax = s.outMax;
        d.curve = ScalingCurve::linear;
        const QString eventClass = m_archive.className(action.eventSource);
        if (eventClass == QLatin1String("OSCRouteEventSource"))
            fillRouteEvent(d, action, source);
        else if (eventClass == QLatin1String("OSCSnapshotRecallEventSource"))
            fillRecallEvent(d, action.eventSource);
        else
            return std::nullopt;
        return d;
    }

    void fillRouteEvent(
        ConnectionDestination &d, const Action &action, const ConnectionSource &source) const
    {
        const PlistNode event = action.eventSource;
        const qint64 position = event.value("targetIdentifier").integer().value_or(0);
        // An absent identifier reads as position 0, and a position without a target falls back to
        // the first target.
        d.targetID = m_targetByPosition.value(position, m_targets.first().id);
        d.memo = m_archive.resolveString(event.value("memo"))
                     .value_or(m_archive.resolveString(event.value("OSCEventSourceName"))
                                   .value_or(QString()));
        // Without a rewrite address the event forwards under the source's own path; with one it
        // becomes a message to that address.
        const QString rewrite
            = m_archive.resolveString(event.value("OSCRouteRewriteAddress")).value_or(QString());
        d.actionKind
            = rewrite.isEmpty() ? RouteActionKind::oscForward : RouteActionKind::oscMessage;
        d.address = rewrite.isEmpty() ? source.oscEquivalentPath() : rewrite;
        d.outputType = action.scaling.integral ? OutputValueType::int_ : OutputValueType::float_;
    }

    void fillRecallEvent(ConnectionDestination &d, PlistNode event) const
    {
        const QString name
            = m_archive.resolveString(event.value("OSCEventSourceName")).value_or(QString());
        // "Recall Intro" leaves "Intro". The address then holds a preset name, not an OSC path,
        // and triggerAddress compares it with the names of the presets. A name that leaves nothing
        // is kept whole.
        const QString preset = trimmedOfBlanks(QString(name).remove(QStringLiteral("Recall ")));
        d.actionKind = RouteActionKind::recallSnapshot;
        d.targetID = std::nullopt;
        d.address = preset.isEmpty() ? name : preset;
        d.memo = name;
        d.outputType = OutputValueType::trigger;
    }

    // Serves rows without a usable event when the caller wants them kept: the source's path is
    // forwarded to the first target, with the row's own scaling.
    ConnectionDestination unassignedDestination(PlistNode row, const ConnectionSource &source) const
    {
        const double scale = inputScale(source);
        const Scaling s = Scaling::read(row);
        ConnectionDestination d;
        d.actionKind = RouteActionKind::oscForward;
        d.targetID = m_targets.first().id;
        d.address = source.oscEquivalentPath();
        d.outputType = OutputValueType::float_;
        d.inMin = s.inMin * scale;
        d.inMax = s.inMax * scale;
        d.cap = s.cap;
        d.outMin = s.outMin;
        d.outMax = s.outMax;
        d.curve = ScalingCurve::linear;
        return d;
    }

    static ConnectionSource rowSource(const QString &actionName, qint64 channel)
    {
        ConnectionSource source
            = ConnectionSource::fromOSCulatorActionName(actionName, clampedToInt(channel));
        // OSCulator cannot tell two controllers on one channel apart: the channel decides.
        if (source.kind == SourceKind::midiCC && source.deviceID == QLatin1String("*"))
            source.deviceID = ImportedDocument::controllerForChannel(source.midiChannel);
        return source;
    }

    std::optional<ConnectionRoute> readRoute(PlistNode row) const
    {
        if (!row.isDictionary())
            return std::nullopt;
        const QString actionName
            = m_archive.resolveString(row.value("OSCActionName")).value_or(QString());
        if (actionName.isEmpty())
            return std::nullopt;
        const bool enabled = row.value("OSCActionEnabled").boolean().value_or(true);
        const ConnectionSource source
            = rowSource(actionName, row.value("OSCActionMidiChannel").integer().value_or(1));
        QList<ConnectionDestination> destinations;
        for (const Action &action : actions(row)) {
            if (const auto d = destination(action, source))
                destinations.append(*d);
        }
        // Unless unassigned rows are wanted, a row must have a destination, and a disabled row on
        // "/test" is dropped as well.
        if (destinations.isEmpty() && !m_includeUnassigned)
            return std::nullopt;
        if (destinations.isEmpty())
            destinations.append(unassignedDestination(row, source));
        if (!enabled && source.oscEquivalentPath() == QLatin1String("/test")
            && !m_includeUnassigned)
            return std::nullopt;
        ConnectionRoute route;
        route.isEnabled = enabled;
        route.source = source;
        route.destinations = destinations;
        // Both calls need the source and at least one destination in place, because they read
        // destinations.first().
        route.label = label(route);
        setLastValues(route, row);
        return route;
    }

    QString label(const ConnectionRoute &route) const
    {
        const ConnectionDestination &first = route.destinations.first();
        // A recall destination has no target id, so this default stands and its route is tagged
        // #kinevo.
        QString targetName = QStringLiteral("kinevo");
        for (const OSCTarget &target : m_targets) {
            if (first.targetID && target.id == *first.targetID) {
                targetName = target.name.toLower();
                break;
            }
        }
        // Tags add up rather than exclude each other: a MIDI control sent to Kinevo at "/light/1"
        // gets #kinevo, #lumiere and a controller tag. The memo serves as label only when no tag
        // applies.
        QStringList tags;
        if (targetName.contains(QLatin1String("kinevo")))
            tags.append(QStringLiteral("#kinevo"));
        if (targetName.contains(QLatin1String("millumin")))
            tags.append(QStringLiteral("#millumin"));
        if (targetName.contains(QLatin1String("lidar")))
            tags.append(QStringLiteral("#lidar"));
        if (targetName.contains(QLatin1String("midi"))
            || targetName.contains(QLatin1String("piano")))
            tags.append(QStringLiteral("#piano"));
        if (first.address.contains(QLatin1String("/light/")))
            tags.append(QStringLiteral("#lumiere"));
        if (first.address.contains(QLatin1String("Tool")))
            tags.append(QStringLiteral("#outil"));
        if (isMIDI(route.source.kind))
            tags.append(ImportedDocument::controllerTag(route.source.midiChannel));
        return tags.isEmpty() ? first.memo : tags.join(u' ');
    }

    // The bytes are read as a float. 0.5 from a MIDI source gives the input 63.5, and the output
    // follows by running it through the first destination's ranges. Missing, short or non-finite
    // data leaves both values unset.
    void setLastValues(ConnectionRoute &route, PlistNode row) const
    {
        const PlistNode argument = m_archive.resolveObject(row.value("inputArgValue"));
        const auto value
            = littleEndianValue(m_archive.resolve(argument.value("bytes")).data(), false);
        if (!value || !std::isfinite(*value))
            return;
        const double input = roundedTo(*value * inputScale(route.source), 100);
        const ConnectionDestination &d = route.destinations.first();
        route.lastInputValue = input;
        route.lastOutputValue
            = ScalingCurves::map(input, d.inMin, d.inMax, d.cap, d.outMin, d.outMax, d.curve);
    }

    QList<ConnectionSnapshot> readPresets(
        PlistNode preset, const QList<ConnectionRoute> &routes) const
    {
        QList<ConnectionSnapshot> presets;
        if (preset.isNull())
            return presets;
        for (PlistNode snapshot : m_archive.resolveArray(preset.value("snapshots"))) {
            if (const auto read = readPreset(snapshot, routes))
                presets.append(*read);
        }
        return presets;
    }

    std::optional<ConnectionSnapshot> readPreset(
        PlistNode snapshot, const QList<ConnectionRoute> &routes) const
    {
        if (!snapshot.isDictionary())
            return std::nullopt;
        // "OSCPresetName" is read only when "name" is missing, not when it is empty. Entries that
        // are blank or just a dash after trimming are skipped.
        const QString name
            = m_archive.resolveString(snapshot.value("name"))
                  .value_or(
                      m_archive.resolveString(snapshot.value("OSCPresetName")).value_or(QString()))
                  .trimmed();
        if (name.isEmpty() || name == QStringLiteral("—"))
            return std::nullopt;
        ConnectionSnapshot preset;
        preset.name = name;
        preset.oscTriggerAddress = triggerAddress(name, routes);
        preset.storedValues = storedValues(snapshot);
        preset.sendValuesOnRecall = true;
        return preset;
    }

    // Takes the first argument of each message, keyed by path; a later message with the same path
    // replaces the earlier one. Elements without a path, an argument or four bytes of data are
    // left out one by one, without failing the preset.
    QMap<QString, double> storedValues(PlistNode snapshot) const
    {
        QMap<QString, double> values;
        for (PlistNode element : m_archive.resolveArray(snapshot.value("elements"))) {
            const PlistNode message = m_archive.resolveObject(element.value("message"));
            const auto path = m_archive.resolveString(message.value("path"));
            const QList<PlistNode> arguments = m_archive.resolveArray(message.value("arguments"));
            if (!path || arguments.isEmpty() || !arguments.first().isDictionary())
                continue;
            const PlistNode argument = arguments.first();
            const bool isInteger = argument.value("type").integer() == oscIntegerTypeTag;
            const auto value
                = littleEndianValue(m_archive.resolve(argument.value("bytes")).data(), isInteger);
            if (!value || !std::isfinite(*value))
                continue;
            // The path is what tells a control change apart here: 0.5 under "/midi/cc7/1" is
            // stored as 63.5, under other paths as 0.5.
            const double scale = path->startsWith(QLatin1String("/midi/cc")) ? 127.0 : 1.0;
            values.insert(*path, roundedTo(*value * scale, 1000));
        }
        return values;
    }

    // Prefers the path of the control that recalls the preset, found by its name without regard to
    // case. Otherwise the address is made from the name's letters and numbers: "Intro 2!" gives
    // "/setPresetIntro2". Going by UCS-4 keeps characters outside the basic plane whole.
    static QString triggerAddress(const QString &name, const QList<ConnectionRoute> &routes)
    {
        for (const ConnectionRoute &route : routes) {
            if (isRecall(route)
                && route.destinations.first().address.compare(name, Qt::CaseInsensitive) == 0)
                return route.source.oscEquivalentPath();
        }
        QString trigger = QStringLiteral("/setPreset");
        for (char32_t c : name.toUcs4()) {
            if (QChar::isLetterOrNumber(c))
                trigger += QString::fromUcs4(&c, 1);
        }
        return trigger;
    }

    // An archived preset of this name is left as it is. Otherwise a new one goes to the front,
    // where run() picks it as active, holding the last input of each control change route, or 64
    // where none was read.
    static void addDefaultPreset(
        QList<ConnectionSnapshot> &presets, const QList<ConnectionRoute> &routes)
    {
        const QString defaultName = QStringLiteral("Default Mapping");
        if (std::any_of(presets.cbegin(), presets.cend(),
                [&](const ConnectionSnapshot &preset) { return preset.name == defaultName; }))
            return;
        ConnectionSnapshot preset;
        preset.name = defaultName;
        preset.oscTriggerAddress = QStringLiteral("/setPresetDefault");
        preset.sendValuesOnRecall = true;
        for (const ConnectionRoute &route : routes) {
            if (route.source.kind == SourceKind::midiCC)
                preset.storedValues.insert(
                    route.source.oscEquivalentPath(), route.lastInputValue.value_or(64));
        }
        presets.prepend(preset);
    }

    const KeyedArchive &m_archive;
    const bool m_includeUnassigned;
    QList<OSCTarget> m_targets;
    // Maps the position in the archived target list, which events refer to, to the id given to the
    // target.
    QHash<qint64, QUuid> m_targetByPosition;
};

// Either sign suffices, the root's class or its interaction manager.
bool isMilluminProject(const KeyedArchive &archive)
{
    return archive.className(archive.root()) == QLatin1String("FCProject")
        || archive.root().contains("interactionManager");
}
} // namespace

namespace OSCulatorImporter {
Result<ConnectionDocument> importOSC3(
    const QByteArray &data, const QString &name, bool includeUnassignedRows)
{
    const auto archive = KeyedArchive::open(data);
    if (!archive)
        return archive.error();
    // The bytes are handed over, not the open archive, so they are parsed a second time;
    // includeUnassignedRows has no effect on this path.
    if (isMilluminProject(archive.value()))
        return importMillumin(data, name);
    return OSC3Import(archive.value(), includeUnassignedRows).run(name);
}

Result<ConnectionDocument> importOSC3File(const QString &path, bool includeUnassignedRows)
{
    const auto bytes = FileAccess::readAll(path);
    if (!bytes)
        return bytes.error();
    return importOSC3(bytes.value(), FileAccess::documentName(path), includeUnassignedRows);
}
} // namespace OSCulatorImporter
