#pragma once

#include "model/ConnectionRoute.h"
#include "model/SendFrequencyHz.h"
#include "model/SensorChannelDescriptor.h"
#include "protocols/oscquery/OSCQueryParameter.h"
#include "shell/InputTab.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

class AppModel;
class ConnectionController;

// What one opening of the inputs sheet holds and does, without widgets: the tab shown, the module
// route chosen in the list, the three module drafts, and every edit the sheet makes. Edits find
// their route by id in the document as it is when they run, so an open sheet never writes a
// stale copy, and a route deleted meanwhile gets nothing. Each document write is one undo step.
class InputsConfigSheetState : public QObject {
    Q_OBJECT
public:
    using RouteMutation = std::function<void(ConnectionRoute &)>;

    // Fresh drafts, an empty selection, and the first tab's first route chosen.
    InputsConfigSheetState(AppModel &model, InputTab firstTab, QObject *parent = nullptr);

    AppModel &model() { return m_model; }
    ConnectionController &controller();
    InputTab selectedTab() const { return m_selectedTab; }
    // Chooses the new tab's first route; the view model's tab is left alone.
    void setSelectedTab(InputTab tab);
    const std::optional<QUuid> &selectedModuleRouteID() const { return m_selectedModuleRouteID; }
    const ConnectionRoute &draft(SourceKind kind) const;

    // The document's routes of the module, in document order.
    QList<ConnectionRoute> moduleRoutes(SourceKind kind) const;
    // The chosen route of the module, else its first; none without routes.
    std::optional<ConnectionRoute> selectedRoute(SourceKind kind) const;
    // The selected route, else the module's draft.
    ConnectionRoute shownRoute(SourceKind kind) const;

    void ensureModulePreviewReady(SourceKind kind);
    // A click on a row: chosen here and in the main window.
    void selectRoute(const QUuid &routeID);
    bool updateRoute(const QUuid &routeID, const RouteMutation &mutation);
    // What a module section's change does: the draft of that id takes it (the hand-tracking
    // draft becomes a document route when its address changes), else the document's route.
    void applySectionUpdate(SourceKind kind, const QUuid &routeID, const RouteMutation &mutation);
    void addModuleInteraction(SourceKind kind);
    void promoteDraftToRoute(const ConnectionRoute &route, SourceKind kind);
    void removeSelectedRoute(SourceKind kind);
    void setRouteEnabled(const QUuid &routeID, bool enabled);
    void setModuleEnabled(InputTab tab, bool enabled);

    // The channel table's gestures.
    void scrubChannel(const SensorChannelDescriptor &channel, double fraction);
    void pickChannelTarget(const SensorChannelDescriptor &channel, const QUuid &targetID);
    void pickChannelParameter(const SensorChannelDescriptor &channel, const QString &serverName,
        const OSCQueryParameter &parameter);
    // A non-empty address binds; an empty one removes the channel's route.
    void commitChannelAddress(const SensorChannelDescriptor &channel, const QString &address);
    void setChannelSendRate(const SensorChannelDescriptor &channel, SendFrequencyHz rate);
    void removeChannelBinding(const SensorChannelDescriptor &channel);

signals:
    // The tab, the chosen route or a draft changed (document changes come from the controller).
    void changed();

private:
    ConnectionRoute *draftOf(SourceKind kind);
    void appendRoute(ConnectionRoute route, SourceKind kind);
    std::optional<QUuid> boundRouteID(const SensorChannelDescriptor &channel) const;
    void setSelectedModuleRouteID(const std::optional<QUuid> &routeID);

    AppModel &m_model;
    InputTab m_selectedTab;
    std::optional<QUuid> m_selectedModuleRouteID;
    ConnectionRoute m_draftAudioRoute;
    ConnectionRoute m_draftBeatRoute;
    ConnectionRoute m_draftLeapRoute;
};
