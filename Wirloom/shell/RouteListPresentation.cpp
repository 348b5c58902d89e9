/*
 * Turns a document's routes into the list on screen: each route is filtered and searched, the
 * survivors get a SortEntry, the entries are sorted, and the routes are copied out by index. The
 * section key is also the first sort key by destination, so routes of one section end up next to
 * each other. destinationSectionKey and destinationSectionTitle test the same conditions in the
 * same order and have to change together, or a header would stand over the wrong routes.
 */
#include "RouteListPresentation.h"

#include "files/LocalizedStandardCompare.h"
#include "files/StableMergeSort.h"
#include "model/Localization.h"

namespace {
const QString presetSectionTag = QStringLiteral("reglagelum");

// A route can name its device by identifier, by "*", or by the device's name. With a known device
// of id "nanoKONTROL2 #1" and name "nanoKONTROL2 SLIDER/KNOB", a route naming the latter passes
// the filter for the former, but only while that device is in the list.
bool admitsDevice(const QString &deviceID, const ConnectionRoute &route,
    const QList<MIDIDeviceDescriptor> &devices)
{
    if (!isMIDI(route.source.kind))
        return false;
    const QString &routeDevice = route.source.deviceID;
    if (routeDevice == deviceID || routeDevice == QLatin1String("*"))
        return true;
    // Identifier and name must match on the same device; a name shared by two devices admits the
    // route under either filter.
    return std::any_of(devices.cbegin(), devices.cend(), [&](const MIDIDeviceDescriptor &device) {
        return device.id == deviceID && device.name == routeDevice;
    });
}

bool sendsToTarget(const QUuid &targetID, const ConnectionRoute &route)
{
    // Looks at all destinations, whereas sections and sorting use the first one, so a route let
    // through here may appear under another target's section.
    return std::any_of(route.destinations.cbegin(), route.destinations.cend(),
        [&](const ConnectionDestination &destination) { return destination.targetID == targetID; });
}

// The route's first destination, read in place: the list is built for hundreds of routes.
const ConnectionDestination &primaryOf(const ConnectionRoute &route)
{
    static const ConnectionDestination none;
    return route.destinations.isEmpty() ? none : route.destinations.first();
}

// Search words and searched text both pass through here: an "é" typed as "e" plus a combining
// accent then equals the single character. Dropping it on one side would lose such matches.
QString normalisedLowerCase(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toLower();
}

// The target the route's primary destination names; none when it names none.
std::optional<OSCTarget> primaryTarget(
    const ConnectionRoute &route, const ConnectionDocument &document)
{
    const std::optional<QUuid> &targetID = primaryOf(route).targetID;
    return targetID ? document.target(targetID) : std::nullopt;
}

QString searchableText(const ConnectionRoute &route, const ConnectionDocument &document)
{
    const ConnectionDestination &primary = primaryOf(route);
    const std::optional<OSCTarget> target = primaryTarget(route, document);
    const QStringList parts { route.source.oscEquivalentPath(), route.source.displayTitle({}),
        route.source.deviceID, primary.address, primary.memo, route.label,
        target ? target->displayTitle().toLower() : QString() };
    // Words are split at blanks, so the blank between two parts keeps a word from matching across
    // them.
    return normalisedLowerCase(parts.join(QLatin1Char(' ')));
}

// A route's position in the document with the keys it is sorted by, computed once: the section
// key or the kind's raw value, the lower-cased primary address (by destination only), the MIDI
// number and channel.
struct SortEntry {
    // Fetches the route after sorting, so the document's route list must not change in between.
    qsizetype index;
    QString groupKey;
    QString address;
    int number;
    int channel;
};

// Number before channel: control 7 on channel 2 comes before control 16 on channel 1. Equal pairs
// answer false both ways, which leaves their order to the stable sort.
bool comesBeforeByNumber(const SortEntry &left, const SortEntry &right)
{
    if (left.number != right.number)
        return left.number < right.number;
    return left.channel < right.channel;
}

// Section keys compare as plain text, which is why the index is padded: "02_" sorts before "10_",
// where "2_" would not. Addresses decide only within a section, and number and channel only
// between equal addresses.
bool comesBeforeByDestination(const SortEntry &left, const SortEntry &right)
{
    if (left.groupKey != right.groupKey)
        return left.groupKey < right.groupKey;
    if (const int order = localizedStandardCompare(left.address, right.address); order != 0)
        return order < 0;
    return comesBeforeByNumber(left, right);
}

// Kinds are ordered by the text of their raw value, not by their place in the enum.
bool comesBeforeByInput(const SortEntry &left, const SortEntry &right)
{
    if (left.groupKey != right.groupKey)
        return left.groupKey < right.groupKey;
    return comesBeforeByNumber(left, right);
}

SortEntry sortEntry(const ConnectionDocument &document, qsizetype index, RouteSortMode sortMode)
{
    const ConnectionRoute &route = document.routes.at(index);
    SortEntry entry { index, {}, {}, route.source.midiNumber, route.source.midiChannel };
    // By input, the address stays empty because comesBeforeByInput does not read it.
    if (sortMode == RouteSortMode::byInput) {
        entry.groupKey = rawValue(route.source.kind);
    } else {
        entry.groupKey = RouteListPresentation::destinationSectionKey(route, document);
        entry.address = primaryOf(route).address.toLower();
    }
    return entry;
}
} // namespace

namespace RouteListPresentation {
bool passesFilter(const SidebarFilter &filter, const ConnectionRoute &route,
    const QList<MIDIDeviceDescriptor> &devices)
{
    const SourceKind kind = route.source.kind;
    switch (filter.which()) {
    case SidebarFilter::Case::all:
        return true;
    case SidebarFilter::Case::midiOnly:
        return isMIDI(kind);
    case SidebarFilter::Case::sensorsOnly:
        return isSensorOrGamepad(kind);
    case SidebarFilter::Case::oscOnly:
        return kind == SourceKind::osc;
    case SidebarFilter::Case::kind:
        return kind == filter.sourceKind();
    case SidebarFilter::Case::device:
        return admitsDevice(filter.text(), route, devices);
    case SidebarFilter::Case::target:
        return sendsToTarget(filter.targetID(), route);
    case SidebarFilter::Case::tag:
        // Only the filter's word is lower-cased here, so a match depends on the route's tags being
        // lower-case already.
        return route.tags().contains(filter.text().toLower());
    }
    // Reached only by a value outside the enum's cases, which then hides nothing.
    return true;
}

QStringList searchWords(const QString &searchText)
{
    // Runs of blanks yield no empty words: "  Korg   CC " becomes "korg" and "cc". A text of
    // blanks alone yields an empty list, which matches every route.
    return normalisedLowerCase(searchText.trimmed()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool matchesSearch(
    const QStringList &words, const ConnectionRoute &route, const ConnectionDocument &document)
{
    // The result would be the same without this return; it avoids building the searchable text of
    // each route when nothing is searched.
    if (words.isEmpty())
        return true;
    const QString text = searchableText(route, document);
    // Words may occur in any order and inside longer words, but none may be absent.
    return std::all_of(
        words.cbegin(), words.cend(), [&](const QString &word) { return text.contains(word); });
}

QList<ConnectionRoute> visibleRoutes(const ConnectionDocument &document,
    const SidebarFilter &filter, const QString &searchText, RouteSortMode sortMode,
    const QList<MIDIDeviceDescriptor> &devices)
{
    const QStringList words = searchWords(searchText);
    QList<SortEntry> entries;
    for (qsizetype index = 0; index < document.routes.size(); ++index) {
        const ConnectionRoute &route = document.routes.at(index);
        // The filter runs first, so the text for the search is built only for routes that pass it.
        if (passesFilter(filter, route, devices) && matchesSearch(words, route, document))
            entries.append(sortEntry(document, index, sortMode));
    }
    // The comparator must belong to the mode given to sortEntry, since it reads the keys filled in
    // for that mode.
    stableMergeSort(entries,
        sortMode == RouteSortMode::byDestination ? comesBeforeByDestination : comesBeforeByInput);
    QList<ConnectionRoute> routes;
    routes.reserve(entries.size());
    for (const SortEntry &entry : std::as_const(entries))
        routes.append(document.routes.at(entry.index));
    return routes;
}

QString destinationSectionKey(const ConnectionRoute &route, const ConnectionDocument &document)
{
    // The tag wins over the target: a tagged route to target 1 still lands in the preset section.
    if (route.tags().contains(presetSectionTag))
        return QStringLiteral("99_reglagelum");
    const std::optional<OSCTarget> target = primaryTarget(route, document);
    if (!target)
        return QStringLiteral("90_other");
    // Index 2 and name "Millumin" give "02_millumin".
    return QStringLiteral("%1").arg(target->index, 2, 10, QLatin1Char('0')) + QLatin1Char('_')
        + target->name.toLower();
}

DestinationSectionTitle destinationSectionTitle(
    const ConnectionRoute &route, const ConnectionDocument &document)
{
    if (route.tags().contains(presetSectionTag)) {
        return { QStringLiteral("PRESET"),
            L(QStringLiteral("Millumin · Réglage Lumière DMX"),
                QStringLiteral("Millumin · DMX Light Setup")),
            L(QStringLiteral("Actif dans le preset « Réglage Lumière » (/setPresetReglageLum)"),
                QStringLiteral("Active in preset “Réglage Lumière” (/setPresetReglageLum)")),
            true };
    }
    const std::optional<OSCTarget> target = primaryTarget(route, document);
    if (!target) {
        return { QStringLiteral("OSC"),
            L(QStringLiteral("Autres destinations"), QStringLiteral("Other Destinations")), {},
            false };
    }
    return { QString::number(target->index) + QStringLiteral(" ➛ ") + target->name, target->name,
        target->host + QLatin1Char(':') + QString::number(target->port), false };
}
} // namespace RouteListPresentation
