#pragma once

#include "AlertInfo.h"
#include "InputTab.h"
#include "InspectorTab.h"
#include "KeyDown.h"
#include "RouteListPresentation.h"
#include "RouteSortMode.h"
#include "ShellServices.h"
#include "SidebarFilter.h"
#include "SnapshotRequest.h"
#include "address/OSCAddressCandidates.h"
#include "controller/ConnectionController.h"
#include "controller/DrawnPicture.h"
#include "files/ConnectionExportFormat.h"
#include "inputs/AudioInputControls.h"
#include "model/AppLanguage.h"
#include "model/ConnectionExchange.h"
#include "model/SendFrequencyHz.h"
#include "protocols/oscquery/OSCQueryParser.h"
#include "updater/Updater.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

// The one view model of the application: the interface state that is not part of a document
// (panes and sheets shown, filters and searches, the route selection, the pending alert, export
// choices, recent files, the transient message) and every command of the main window. It owns the
// routing controller and the self-updater for the life of the process. Main thread only; it links
// no Qt Gui or Widgets, so that it runs and is tested without a window.
//
// Observing it: every field below has its own change signal, emitted after the new value is in
// place and only when the value changed. The route list is kept current synchronously:
// `visibleRoutes()` always equals a fresh computation, `visibleRoutesChanged` fires only when the
// visible routes or their order change, and `routesChanged(ids)` names routes whose content (live
// values aside) or presentation changed while the list kept its order. A flush of live values
// alone emits neither: live widgets watch the controller's `telemetry(route)` objects. Derived
// values (`inspectedRoute`, `hasOpenSheet`, `filteredOSCQueryParameters`) follow the signals of
// the fields and controller state they are computed from.
//
// Platform effects (palette window, window frame, clipboard, file choosers, addresses) go through
// the injected `ShellServices`; without one they do nothing. The palette and the window frame are
// touched only in a run with persistence (the window run).
class AppModel : public QObject {
    Q_OBJECT
public:
    using SidebarFilter = ::SidebarFilter;
    using RouteSortMode = ::RouteSortMode;
    using InspectorTab = ::InspectorTab;
    using AlertInfo = ::AlertInfo;
    using SectionTitle = DestinationSectionTitle;
    // A row of the OSCQuery browser: a server's name and one of its parameters.
    using ParameterRow = OSCQueryParser::SearchPair;

    static constexpr int flashDurationMs = 3200;

    // A window run passes true twice; headless runs false twice. Without services the controller
    // starts no server or engine; without persistence no recent file is written and no start-up
    // document is opened.
    AppModel(bool startServices, bool persistEnabled, QObject *parent = nullptr);
    // `options` go to the controller (tests choose private ports there); `persistEnabled` as
    // above.
    AppModel(const ConnectionController::Options &options, bool persistEnabled,
        std::shared_ptr<ShellServices> services = nullptr, QObject *parent = nullptr);
    // What tests change of the updater: its keys, and the machine it believes it runs on (clock,
    // settings, install tree, temporary folder). Absent keys: the ones built in.
    struct UpdaterSetup {
        std::optional<QStringList> publicKeys;
        Updater::Environment environment;
    };
    AppModel(const ConnectionController::Options &options, bool persistEnabled,
        std::shared_ptr<ShellServices> services, const UpdaterSetup &updater,
        QObject *parent = nullptr);
    ~AppModel() override;

    ConnectionController &controller() { return *m_controller; }
    const ConnectionController &controller() const { return *m_controller; }
    // What the OSC address fields offer, shared by all of them.
    OSCAddressCandidates &addressCandidates() { return *m_addressCandidates; }
    bool persistEnabled() const { return m_persistEnabled; }
    // The one self-updater of the process. It checks by itself at launch only in a run with
    // services, and only when its own setting and schedule allow.
    Updater &updater() { return *m_updater; }
    const Updater &updater() const { return *m_updater; }
    // How the updater is built for this application: the product, its identifier and release
    // repository, the running version and build, the feed and keys of the build.
    static Updater::Configuration updaterConfiguration(bool startAutoCheck);
    ShellServices &shellServices() { return *m_services; }
    // None puts back the services that do nothing.
    void setShellServices(std::shared_ptr<ShellServices> services);

    // Interface language. Every write is handed to the process-wide setting, which stores it.
    AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage language);

    // Panes.
    bool showSidebar() const { return m_showSidebar; }
    void setShowSidebar(bool shown);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool shown);
    bool showConsoleDrawer() const { return m_showConsoleDrawer; }
    void setShowConsoleDrawer(bool shown);
    InspectorTab inspectorTab() const { return m_inspectorTab; }
    void setInspectorTab(InspectorTab tab);
    // The editor window's frame remembered when energy-saver mode shrank it.
    std::optional<QRectF> savedEditorWindowFrame() const { return m_savedEditorWindowFrame; }
    void setSavedEditorWindowFrame(const std::optional<QRectF> &frame);

    // Route list filter, search and order.
    const SidebarFilter &sidebarFilter() const { return m_sidebarFilter; }
    void setSidebarFilter(const SidebarFilter &filter);
    RouteSortMode routeSortMode() const { return m_routeSortMode; }
    void setRouteSortMode(RouteSortMode mode);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Each increment asks the route search field to take the keyboard focus.
    int searchFocusRequest() const { return m_searchFocusRequest; }
    void requestSearchFocus();

    // OSCQuery browser: its search and its server filter ("ALL" or a server's name).
    const QString &oscQuerySearchText() const { return m_oscQuerySearchText; }
    void setOSCQuerySearchText(const QString &text);
    const QString &selectedOSCQueryServer() const { return m_selectedOSCQueryServer; }
    void setSelectedOSCQueryServer(const QString &server);

    // Selection. It may hold routes the filter hides and identifiers of routes that are gone.
    const QSet<QUuid> &selectedRouteIDs() const { return m_selectedRouteIDs; }
    void setSelectedRouteIDs(const QSet<QUuid> &ids);
    // The anchor of shift-click ranges.
    std::optional<QUuid> lastClickedRouteID() const { return m_lastClickedRouteID; }
    void setLastClickedRouteID(const std::optional<QUuid> &id);

    // Console drawer: none shows every direction.
    std::optional<ConnectionExchange::Direction> consoleDirectionFilter() const
    {
        return m_consoleDirectionFilter;
    }
    void setConsoleDirectionFilter(const std::optional<ConnectionExchange::Direction> &direction);

    // The palette's window, beside whatever sheet is shown.
    bool showOSCQueryPalette() const { return m_showOSCQueryPalette; }
    void setShowOSCQueryPalette(bool shown);

    // The sheets over the main window, one at a time: asking for one replaces the one shown. The
    // window closes its sheet when the value leaves it, and clears the value when the sheet closes.
    enum class Sheet {
        none,
        inputsConfig,
        addRoute,
        addTarget,
        addPreset,
        reassignDevice,
        exportRoutes,
        oscGuide,
        shortcuts,
        help,
        about,
        updater,
    };
    Sheet sheet() const { return m_sheet; }
    void showSheet(Sheet sheet);
    // Closes `sheet` if it is the one shown; any other stays.
    void closeSheet(Sheet sheet);
    // The tab the inputs sheet opens on.
    InputTab selectedInputTab() const { return m_selectedInputTab; }
    void setSelectedInputTab(InputTab tab);
    // Opens the update sheet and starts a visible check: the menu, the preferences and the
    // About sheet ask for updates this one way.
    void checkForUpdates();
    // A sheet is open; the key commands then leave keys to it.
    bool hasOpenSheet() const;

    // The alert waiting for the main window; a later failure replaces a pending one.
    const std::optional<AlertInfo> &alert() const { return m_alert; }
    void setAlert(const std::optional<AlertInfo> &alert);

    // Export choices.
    ConnectionExportFormat exportFormat() const { return m_exportFormat; }
    void setExportFormat(ConnectionExportFormat format);
    // Export only the visible routes instead of all.
    bool exportVisibleOnly() const { return m_exportVisibleOnly; }
    void setExportVisibleOnly(bool visibleOnly);

    // Recent files, newest first.
    const QList<QUrl> &recentURLs() const { return m_recentURLs; }
    // Puts a file at the front of the list and stores it; does nothing without persistence.
    void recordRecentURL(const QUrl &url);
    void clearRecentURLs();

    // The transient status message, cleared 3.2 s after the newest one was shown.
    const std::optional<QString> &flashMessage() const { return m_flashMessage; }
    void flash(const QString &message);

    // Unsaved edits: a slot is modified while its document differs (live values aside) from the
    // one last opened or saved there. Slots of the simulated rig never count; slots the rig set
    // aside do.
    bool isModified() const { return m_isModified; }
    bool hasUnsavedEdits() const { return m_hasUnsavedEdits; }
    // The modified slots, of the setlist and of the set-aside one, in that order.
    QList<QUuid> modifiedSlotIDs() const;

    // Route list presentation.
    const QList<ConnectionRoute> &visibleRoutes() const { return m_visibleRoutes; }
    QString destinationSectionKey(const ConnectionRoute &route) const;
    SectionTitle destinationSectionTitle(const ConnectionRoute &route) const;
    // The first selected route in document order; with nothing selected the first visible route,
    // else the document's first.
    std::optional<ConnectionRoute> inspectedRoute() const;
    // The route a bind goes to: the first selected one in document order, none without one.
    std::optional<QUuid> firstSelectedRouteID() const;
    // Stores an edited route back in place of the route with its id (one undo step).
    void setInspectedRoute(const std::optional<ConnectionRoute> &route);
    // Applies an in-place change to the active document's route with that id, as it is now, and
    // stores the document (one undo step, or none inside the controller's edit gesture). False,
    // and nothing written, when the document has no such route.
    bool updateRoute(const QUuid &routeID, const std::function<void(ConnectionRoute &)> &mutation);
    QList<ParameterRow> filteredOSCQueryParameters() const;
    void resetViewToDefault();
    void zoomToFitAll();

    // Selection and route editing; each edit is at most one undo step.
    // Shift extends a range from the anchor, Ctrl toggles.
    void handleRowSelection(const QUuid &routeID, Qt::KeyboardModifiers modifiers);
    void toggleRouteCheckbox(const QUuid &routeID);
    void setSelectedRoutesEnabled(bool enabled);
    void setSelectedRoutesTarget(const QUuid &targetID);
    void setSelectedRoutesSendRate(SendFrequencyHz rate);
    void deleteSelectedRoutes();
    void duplicateSelectedRoute();
    void addQuickRoute(SourceKind kind);

    // The document edits the sheets, bars and sections make, so that no view writes the document
    // itself; each is at most one undo step.
    // A destination server, numbered after the highest number among the document's; the target
    // as added.
    OSCTarget addTarget(OSCTarget target);
    // Inserts the route at the top of the list and selects it alone.
    void addRouteAtTop(const ConnectionRoute &route);
    // Appends a module's route and switches that module on, together.
    void addModuleRoute(const ConnectionRoute &route, SourceKind module);
    // False, and nothing written, when the document has no such route.
    bool removeRoute(const QUuid &routeID);
    // The switch of the sensor module that reads `kind`; nothing for MIDI and OSC.
    void setInputModuleEnabled(SourceKind kind, bool on);
    // Routing on or off: the document's `oscInputEnabled`.
    void setRoutingEnabled(bool on);
    // The audio input's settings and live controls.
    AudioInputControls &audioInput() { return *m_audioInput; }

    // Learn, palette, energy saver and keys.
    // Without a route: global learn with the palette; with one: learning for that route.
    void toggleLearn(const std::optional<QUuid> &routeID = std::nullopt);
    void toggleOSCQueryPalette();
    // The palette closing itself (Escape, a bind that does not keep it open): learn mode off, the
    // flag cleared so that the next toggle opens it again, and its window closed.
    void closePaletteFromInside();
    // The palette's window closed by its title bar: the flag follows, learn mode stays as it is.
    void paletteWindowClosed();
    void toggleEnergySaverMode();
    void applyEnergySaverWindowGeometry();
    // Pauses or resumes routing: the document's `oscInputEnabled`, inverted as one undo step.
    void toggleRouting();
    // The controller's undo and redo, with a message when a step was taken.
    void undo();
    void redo();
    // Whether `handleKeyDown` would take the key; asks without acting, so that a window can
    // claim the key before its menus' shortcuts see it.
    bool handlesKey(const KeyDown &key) const;
    // True when the key was handled and is to be swallowed.
    bool handleKeyDown(const KeyDown &key);

    // Files.
    void openFilePanel(bool addToSetlist);
    // Adds the file as a slot or replaces the active one; a file that cannot be read raises the
    // alert and changes nothing.
    void open(const QUrl &url, bool addAsNewSlot);
    void saveFilePanel();
    // Saves one slot (of the setlist or set aside) to its own document file, or to a chosen one
    // when it has none, without switching or an undo step. False when cancelled or failed.
    bool saveSlot(const QUuid &slotID);
    void copyExport();
    void saveExport();

    // The simulated stage rig. Loading sets the open setlist aside; stopping brings it back.
    void toggleSimulatedRig();
    void loadSimulatedRig();

    // Off-screen pictures. The drawing needs widgets, which this library does not link: the
    // executable installs the one renderer of the process before any model exists. Every model
    // hands its controller a renderer for the HTTP API that holds the model weakly.
    // The renderer draws on the calling (main) thread and leaves the encoding to the caller.
    using SnapshotRenderer = std::function<std::optional<DrawnPicture>(
        AppModel &model, const SnapshotRequest &request)>;
    static void setSnapshotRenderer(SnapshotRenderer renderer);
    // The PNG of a view of this model, none without a renderer or when drawing fails.
    std::optional<QByteArray> renderSnapshot(const SnapshotRequest &request);
    // What the HTTP API answers, not yet encoded: views that prepare a state are drawn on a
    // scratch model, so that a picture never changes the running application.
    std::optional<DrawnPicture> renderSnapshotForAPI(const QString &view);
    // What the renderer keeps between this model's pictures (the window's content, built once).
    std::unique_ptr<QObject> &keptSnapshotView() { return m_keptSnapshotView; }

signals:
    void languageChanged();
    void showSidebarChanged();
    void showInspectorChanged();
    void showConsoleDrawerChanged();
    void inspectorTabChanged();
    void savedEditorWindowFrameChanged();
    void sidebarFilterChanged();
    void routeSortModeChanged();
    void searchTextChanged();
    void searchFocusRequestChanged();
    void oscQuerySearchTextChanged();
    void selectedOSCQueryServerChanged();
    void selectedRouteIDsChanged();
    void lastClickedRouteIDChanged();
    void consoleDirectionFilterChanged();
    void showOSCQueryPaletteChanged();
    void sheetChanged();
    void selectedInputTabChanged();
    void alertChanged();
    void exportFormatChanged();
    void exportVisibleOnlyChanged();
    void recentURLsChanged();
    void flashMessageChanged();
    void isModifiedChanged();
    void hasUnsavedEditsChanged();
    void visibleRoutesChanged();
    void routesChanged(const QList<QUuid> &routeIDs);

private:
    // What a recomputation of the route list has to announce.
    struct RouteListChange {
        bool orderChanged = false;
        QList<QUuid> changedRouteIDs;
    };
    // The setlist the simulated rig replaced.
    struct SetAsideSetlist {
        QList<ConfigurationSlot> setlist;
        QUuid activeSlotID;
    };

    template <typename T> void assign(T &field, const T &value, void (AppModel::*changed)())
    {
        if (field == value)
            return;
        field = value;
        (this->*changed)();
    }
    // The route list is brought up to date before anyone hears of the new field, so that a
    // reader woken by the field's signal already sees the new list.
    template <typename T>
    void assignRouteListInput(T &field, const T &value, void (AppModel::*changed)())
    {
        if (field == value)
            return;
        field = value;
        const RouteListChange change = recomputeRoutes(false);
        (this->*changed)();
        announce(change);
    }

    void loadInitialConfigurationIfAvailable();
    void connectController();
    void installSnapshotRenderer();
    void controllerSetlistChanged();
    void controllerDevicesChanged();

    RouteListChange recomputeRoutes(bool presentationChanged);
    void announce(const RouteListChange &change);
    void refreshRoutes(bool presentationChanged);

    bool isSlotModified(const ConfigurationSlot &slot) const;
    void applySystemUpdateToSavedDocument(
        const QUuid &slotID, const ConnectionController::DocumentMutation &update);
    void rememberSavedDocument(const QUuid &slotID, const ConnectionDocument &document);
    void refreshUnsavedEdits();

    enum class KeyCommand { toggleEnergySaver, resetView, zoomToFit, undo, redo };
    std::optional<KeyCommand> keyCommand(const KeyDown &key) const;

    template <typename Edit> int editSelectedRoutes(Edit edit);
    void presentPalette(bool shown);

    void showAlert(const QString &title, const QString &message);
    void replaceActiveSlot(const QString &path, const ConnectionDocument &loaded);
    void addSlot(const QString &path, const ConnectionDocument &loaded);
    const ConfigurationSlot *findSlot(const QUuid &slotID) const;
    std::optional<QString> chooseDocumentFile(const ConnectionDocument &document);
    void announceSaved(const QString &path);
    QString exportText() const;

    void stopSimulatedRig();
    void setAsideForRig();

    const bool m_persistEnabled;
    std::unique_ptr<ConnectionController> m_controller;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<OSCAddressCandidates> m_addressCandidates;
    std::unique_ptr<AudioInputControls> m_audioInput;
    std::shared_ptr<ShellServices> m_services;

    AppLanguage m_language;
    bool m_showSidebar = true;
    bool m_showInspector = true;
    bool m_showConsoleDrawer = false;
    InspectorTab m_inspectorTab = InspectorTab::oscQuery;
    std::optional<QRectF> m_savedEditorWindowFrame;
    SidebarFilter m_sidebarFilter = SidebarFilter::all();
    RouteSortMode m_routeSortMode = RouteSortMode::byDestination;
    QString m_searchText;
    QString m_oscQuerySearchText;
    QString m_selectedOSCQueryServer = QStringLiteral("ALL");
    // Every server's parameters, prepared for the browser's search once per change of the
    // servers rather than at each keystroke.
    const OSCQueryParser::SearchIndex &oscQueryIndex() const;
    mutable std::optional<OSCQueryParser::SearchIndex> m_oscQueryIndex;
    QSet<QUuid> m_selectedRouteIDs;
    std::optional<QUuid> m_lastClickedRouteID;
    std::optional<ConnectionExchange::Direction> m_consoleDirectionFilter;
    int m_searchFocusRequest = 0;
    bool m_showOSCQueryPalette = false;
    Sheet m_sheet = Sheet::none;
    InputTab m_selectedInputTab = InputTab::audio;
    std::optional<AlertInfo> m_alert;
    ConnectionExportFormat m_exportFormat = ConnectionExportFormat::txt;
    bool m_exportVisibleOnly = false;
    QList<QUrl> m_recentURLs;
    std::optional<QString> m_flashMessage;
    QTimer m_flashTimer;

    // The ids and names of the MIDI devices the route list was last computed with.
    QList<std::pair<QString, QString>> m_deviceNames;
    // The route list as last computed, and the document it was computed from.
    QList<ConnectionRoute> m_visibleRoutes;
    ConnectionDocument m_shownDocument;

    // The document each slot held when it was last opened or saved, by slot id.
    QHash<QUuid, ConnectionDocument> m_savedDocuments;
    bool m_isModified = false;
    bool m_hasUnsavedEdits = false;

    QSet<QUuid> m_rigSlotIDs;
    std::optional<SetAsideSetlist> m_setAside;
    // Last, so that it goes first: its widgets read the rest of the model.
    std::unique_ptr<QObject> m_keptSnapshotView;
};
