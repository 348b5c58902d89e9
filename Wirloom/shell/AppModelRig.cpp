// The simulated stage rig in the view model. Loading sets the operator's setlist aside in memory;
// stopping brings it back as it was, so that trying the rig never costs a configuration.
#include "AppModel.h"
#include "SimulatedRig.h"
#include "model/Localization.h"
#include "protocols/oscquery/SimulatedOSCQueryCatalog.h"

// The controller's flag decides the direction. The early return keeps a stop from being followed
// at once by a new load.
void AppModel::toggleSimulatedRig()
{
    if (m_controller->isSimulatedRigActive()) {
        stopSimulatedRig();
        flash(L(QStringLiteral("Plateau simulé arrêté"),
            QStringLiteral("Simulated stage rig stopped")));
        return;
    }
    loadSimulatedRig();
    flash(L(QStringLiteral("Plateau simulé chargé (Velisse · 2 Korg + Kinevo / Millumin / LiDAR)"),
        QStringLiteral(
            "Simulated stage rig loaded (Velisse · 2 Korg + Kinevo / Millumin / LiDAR)")));
}

// The slots that are not the rig's join the setlist set aside; a second load keeps the first
// load's active slot.
void AppModel::setAsideForRig()
{
    // Example: the first load sets A and B aside. If slot C is added while the rig runs and the
    // rig is loaded again, C is the only slot that is not the rig's, and the list set aside
    // becomes A, B, C.
    QList<ConfigurationSlot> own;
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        if (!m_rigSlotIDs.contains(slot.id))
            own.append(slot);
    }
    if (m_setAside)
        m_setAside->setlist.append(own);
    else
        m_setAside = SetAsideSetlist { own, m_controller->activeSlotID() };
}

void AppModel::loadSimulatedRig()
{
    // Must come before m_rigSlotIDs is refilled: it uses the ids of the previous load to tell the
    // rig's slots from the operator's.
    setAsideForRig();
    const QList<ConfigurationSlot> setlist = SimulatedRig::makeSetlist();
    m_rigSlotIDs.clear();
    for (const ConfigurationSlot &slot : setlist)
        m_rigSlotIDs.insert(slot.id);
    ConnectionController &controller = *m_controller;
    controller.setSetlist(setlist);
    // Relies on makeSetlist returning at least one slot.
    controller.setActiveSlotID(setlist.first().id);
    controller.setMIDIDevices(SimulatedRig::makeMIDIDevices());
    controller.setOSCQueryServers(SimulatedOSCQueryCatalog::defaultServers());
    controller.setSimulatedRigActive(true);
    const QList<ConnectionRoute> &routes = setlist.first().document.routes;
    // Stays empty when the first slot has no routes; the selection is then left untouched below.
    const std::optional<QUuid> firstRoute
        = routes.isEmpty() ? std::nullopt : std::optional(routes.first().id);
    controller.setExchanges(SimulatedRig::makeConsoleLines(firstRoute));
    controller.clearUndoHistory();
    // Comes after the setlist and the active slot are in place, since they determine which
    // document is the active one.
    controller.applyActiveDocument();
    if (firstRoute)
        setSelectedRouteIDs({ *firstRoute });
}

void AppModel::stopSimulatedRig()
{
    QList<ConfigurationSlot> restored;
    QUuid activeID;
    if (m_setAside) {
        restored = m_setAside->setlist;
        activeID = m_setAside->activeSlotID;
    }
    // Slots added while the rig was running are kept, behind those set aside: A and B set aside
    // plus C added gives A, B, C. This needs the rig's ids, so they are cleared afterwards.
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        if (!m_rigSlotIDs.contains(slot.id))
            restored.append(slot);
    }
    m_setAside.reset();
    m_rigSlotIDs.clear();
    // At least one slot is guaranteed from here on, which the call to first() below depends on.
    if (restored.isEmpty()) {
        ConfigurationSlot untitled;
        untitled.title = ConnectionDocument::untitledName();
        restored = { untitled };
    }
    // The remembered slot is made active again if it is in the restored list; otherwise the first
    // slot takes its place, as when nothing had been set aside.
    const bool keepsActive = std::any_of(restored.cbegin(), restored.cend(),
        [&](const ConfigurationSlot &slot) { return slot.id == activeID; });
    ConnectionController &controller = *m_controller;
    controller.setSimulatedRigActive(false);
    controller.setSetlist(restored);
    controller.setActiveSlotID(keepsActive ? activeID : restored.first().id);
    controller.clearUndoHistory();
    controller.applyActiveDocument();
    setSelectedRouteIDs({});
}
