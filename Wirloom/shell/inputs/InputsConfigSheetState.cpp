/*
 * Keeps the sheet's selection and drafts, and passes edits on to the app model or the controller.
 * A module section's change enters through applySectionUpdate, which tells by id whether it is
 * meant for a draft or for a document route. The channel table's edits look up the route bound to
 * the channel when they run, and change it, remove it or bind anew. One selected id serves all
 * modules, so the selection is read through selectedRoute, which falls back to the module's first
 * route when the id belongs to another module or to a route that is gone.
 */
#include "InputsConfigSheetState.h"

#include "InputsSheetTexts.h"
#include "ModuleDraftRoutes.h"
#include "SensorChannelBinding.h"
#include "engines/SensorIncomingEvent.h"
#include "shell/AppModel.h"
#include "shell/edits/DestinationEdits.h"

InputsConfigSheetState::InputsConfigSheetState(AppModel &model, InputTab firstTab, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_selectedTab(firstTab)
    , m_draftAudioRoute(ModuleDraftRoutes::draft(SourceKind::audio))
    , m_draftBeatRoute(ModuleDraftRoutes::draft(SourceKind::beatDetector))
    , m_draftLeapRoute(ModuleDraftRoutes::draft(SourceKind::leapMotion))
{
    // Needs the tab and the model set above. A changed() emitted from here finds no listener, as
    // nobody can have connected yet.
    ensureModulePreviewReady(sourceKind(firstTab));
}

ConnectionController &InputsConfigSheetState::controller()
{
    return m_model.controller();
}

void InputsConfigSheetState::setSelectedTab(InputTab tab)
{
    if (tab == m_selectedTab)
        return;
    // Set before the route is chosen, because that step can emit changed() itself and listeners
    // must then see the new tab. A switch may therefore signal twice.
    m_selectedTab = tab;
    ensureModulePreviewReady(sourceKind(tab));
    emit changed();
}

const ConnectionRoute &InputsConfigSheetState::draft(SourceKind kind) const
{
    if (kind == SourceKind::audio)
        return m_draftAudioRoute;
    if (kind == SourceKind::beatDetector)
        return m_draftBeatRoute;
    // Any kind other than audio and beat detection ends here, so an unrelated kind gets the
    // hand-tracking draft too.
    return m_draftLeapRoute;
}

ConnectionRoute *InputsConfigSheetState::draftOf(SourceKind kind)
{
    // Casting const away is valid here: this method is not const and the drafts are plain members,
    // so the lookup need not be written twice.
    return const_cast<ConnectionRoute *>(&draft(kind));
}

QList<ConnectionRoute> InputsConfigSheetState::moduleRoutes(SourceKind kind) const
{
    QList<ConnectionRoute> routes;
    for (const ConnectionRoute &route : m_model.controller().document().routes) {
        if (route.source.kind == kind)
            routes.append(route);
    }
    return routes;
}

std::optional<ConnectionRoute> InputsConfigSheetState::selectedRoute(SourceKind kind) const
{
    const QList<ConnectionRoute> routes = moduleRoutes(kind);
    if (routes.isEmpty())
        return std::nullopt;
    for (const ConnectionRoute &route : routes) {
        if (route.id == m_selectedModuleRouteID)
            return route;
    }
    return routes.first();
}

// Gives a copy, so changing the result reaches neither the document nor the draft; edits go
// through applySectionUpdate.
ConnectionRoute InputsConfigSheetState::shownRoute(SourceKind kind) const
{
    return selectedRoute(kind).value_or(draft(kind));
}

// Goes back to the module's first route even if another of its routes was chosen, and clears the
// selection when it has none. Kinds without a route list leave the selection untouched.
void InputsConfigSheetState::ensureModulePreviewReady(SourceKind kind)
{
    if (!ModuleDraftRoutes::hasRouteList(kind))
        return;
    const QList<ConnectionRoute> routes = moduleRoutes(kind);
    setSelectedModuleRouteID(
        routes.isEmpty() ? std::nullopt : std::optional<QUuid>(routes.first().id));
}

void InputsConfigSheetState::setSelectedModuleRouteID(const std::optional<QUuid> &routeID)
{
    if (routeID == m_selectedModuleRouteID)
        return;
    m_selectedModuleRouteID = routeID;
    emit changed();
}

void InputsConfigSheetState::selectRoute(const QUuid &routeID)
{
    setSelectedModuleRouteID(routeID);
    m_model.setSelectedRouteIDs({ routeID });
}

bool InputsConfigSheetState::updateRoute(const QUuid &routeID, const RouteMutation &mutation)
{
    return m_model.updateRoute(routeID, mutation);
}

// A change to a draft stays in this object and writes no document, except where the hand-tracking
// draft is promoted below.
void InputsConfigSheetState::applySectionUpdate(
    SourceKind kind, const QUuid &routeID, const RouteMutation &mutation)
{
    ConnectionRoute *draft = draftOf(kind);
    if (routeID != draft->id) {
        updateRoute(routeID, mutation);
        return;
    }
    // Taken before the mutation, which overwrites the draft's address in place.
    const QString addressBefore = draft->primaryDestination().address;
    mutation(*draft);
    emit changed();
    // The promoted route is a copy with a new id. The draft keeps its own id and edits, so later
    // changes sent to that id still land in the draft.
    if (kind == SourceKind::leapMotion && draft->primaryDestination().address != addressBefore)
        promoteDraftToRoute(*draft, kind);
}

void InputsConfigSheetState::addModuleInteraction(SourceKind kind)
{
    if (!ModuleDraftRoutes::hasRouteList(kind))
        return;
    // Starts from the draft with the edits made in it so far, but its destinations are replaced
    // below by a single new one.
    ConnectionRoute route = draft(kind);
    if (kind == SourceKind::audio)
        route.source.deviceID = InputsSheetTexts::firstAudioDeviceName(controller().audioDevices());
    route.destinations = { ModuleDraftRoutes::addedDestination(kind, controller().document()) };
    appendRoute(route, kind);
}

void InputsConfigSheetState::promoteDraftToRoute(const ConnectionRoute &route, SourceKind kind)
{
    // Works on a copy because the route passed in can be the draft itself, which must not pick up
    // the target filled in here.
    ConnectionRoute copy = route;
    const ConnectionDocument document = controller().document();
    // Fills in a target just where the first destination has none: with targets A and B it gets A,
    // and without targets it stays unset.
    if (!copy.destinations.isEmpty() && !copy.destinations.first().targetID
        && !document.targets.isEmpty())
        copy.destinations.first().targetID = document.targets.first().id;
    appendRoute(copy, kind);
}

void InputsConfigSheetState::appendRoute(ConnectionRoute route, SourceKind kind)
{
    // The new id has to be set before the route is added, so that the same id can be selected
    // afterwards. Keeping the draft's id would make applySectionUpdate take later edits of the
    // document route for edits of the draft.
    route.id = QUuid::createUuid();
    m_model.addModuleRoute(route, kind);
    selectRoute(route.id);
}

// Removes what selectedRoute resolves to, which may be the module's first route rather than one
// that was clicked. With A, B and C listed and B removed, A is chosen next.
void InputsConfigSheetState::removeSelectedRoute(SourceKind kind)
{
    const std::optional<ConnectionRoute> selected = selectedRoute(kind);
    if (!selected)
        return;
    m_model.removeRoute(selected->id);
    ensureModulePreviewReady(kind);
}

void InputsConfigSheetState::setRouteEnabled(const QUuid &routeID, bool enabled)
{
    updateRoute(routeID, [enabled](ConnectionRoute &route) { route.isEnabled = enabled; });
}

void InputsConfigSheetState::setModuleEnabled(InputTab tab, bool enabled)
{
    m_model.setInputModuleEnabled(sourceKind(tab), enabled);
}

// Moves a channel without a device: it builds a sensor event with the value for the slider's
// fraction and gives it to the controller. The kind's short badge serves as both device id and
// name.
void InputsConfigSheetState::scrubChannel(const SensorChannelDescriptor &channel, double fraction)
{
    SensorIncomingEvent event;
    event.kind = channel.kind;
    event.deviceID = shortBadge(channel.kind);
    event.deviceName = event.deviceID;
    event.path = channel.path;
    event.value = SensorChannelBinding::scrubValue(channel, fraction);
    controller().handleSensorEvent(event);
}

// Hands out the id rather than the route, so that each edit finds the route in the document again.
std::optional<QUuid> InputsConfigSheetState::boundRouteID(
    const SensorChannelDescriptor &channel) const
{
    const std::optional<ConnectionRoute> bound
        = SensorChannelBinding::boundRoute(m_model.controller().document(), channel);
    return bound ? std::optional<QUuid>(bound->id) : std::nullopt;
}

// On a bound channel just the primary target changes, and the address stays. An unbound one is
// bound with the fixed address below, since a target alone gives no address to send to.
void InputsConfigSheetState::pickChannelTarget(
    const SensorChannelDescriptor &channel, const QUuid &targetID)
{
    if (const std::optional<QUuid> bound = boundRouteID(channel)) {
        updateRoute(*bound, [&targetID](ConnectionRoute &route) {
            DestinationEdits::setPrimaryTarget(route, targetID);
        });
        return;
    }
    controller().bindSensorChannel(
        channel, std::nullopt, std::nullopt, QStringLiteral("/setCurrentToolSize"), targetID);
}

void InputsConfigSheetState::pickChannelParameter(const SensorChannelDescriptor &channel,
    const QString &serverName, const OSCQueryParameter &parameter)
{
    // Passes the server and parameter and leaves address and target empty; the calls for a typed
    // address or a picked target do the reverse.
    const QUuid routeID = controller().bindSensorChannel(
        channel, serverName, parameter, std::nullopt, std::nullopt);
    m_model.setSelectedRouteIDs({ routeID });
}

void InputsConfigSheetState::commitChannelAddress(
    const SensorChannelDescriptor &channel, const QString &address)
{
    const std::optional<ConnectionRoute> bound
        = SensorChannelBinding::boundRoute(controller().document(), channel);
    if (address.isEmpty()) {
        if (bound)
            m_model.removeRoute(bound->id);
        return;
    }
    // Hands the bound route's present target on with the new address; an unbound channel passes
    // none.
    const std::optional<QUuid> targetID
        = bound ? bound->primaryDestination().targetID : std::nullopt;
    const QUuid routeID
        = controller().bindSensorChannel(channel, std::nullopt, std::nullopt, address, targetID);
    m_model.setSelectedRouteIDs({ routeID });
}

// Without a bound route the rate is dropped, not kept for a later binding.
void InputsConfigSheetState::setChannelSendRate(
    const SensorChannelDescriptor &channel, SendFrequencyHz rate)
{
    if (const std::optional<QUuid> bound = boundRouteID(channel))
        updateRoute(*bound, [rate](ConnectionRoute &route) { route.sendRateHz = rate; });
}

void InputsConfigSheetState::removeChannelBinding(const SensorChannelDescriptor &channel)
{
    if (const std::optional<QUuid> bound = boundRouteID(channel))
        m_model.removeRoute(*bound);
}
