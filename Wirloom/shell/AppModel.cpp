// The view model's state and lifecycle: creation, the start-up document, recent files, the
// transient message, the language and the plain interface fields.
#include "AppModel.h"

#include "AppVersion.h"
#include "BuildInfo.h"
#include "RecentFileList.h"
#include "files/ConnectionDocumentFile.h"
#include "model/Localization.h"

#include <QFileInfo>

// Fills the controller's options from the two flags and copies the port from a default-built
// Options, so the port's default stays in one place. `persistEnabled` goes both to the controller
// and to the model, and the null services become the ones that do nothing.
AppModel::AppModel(bool startServices, bool persistEnabled, QObject *parent)
    : AppModel(ConnectionController::Options { startServices, persistEnabled,
                   ConnectionController::Options {}.startupRoutingPort },
        persistEnabled, nullptr, parent)
{
}

AppModel::AppModel(const ConnectionController::Options &options, bool persistEnabled,
    std::shared_ptr<ShellServices> services, QObject *parent)
    : AppModel(options, persistEnabled, std::move(services), UpdaterSetup {}, parent)
{
}

// The other constructors all end here. The order of the body matters: the controller comes before
// the objects built on a reference to it, its signals are connected before the first refresh, and
// the start-up document comes last because it walks `m_recentURLs`.
AppModel::AppModel(const ConnectionController::Options &options, bool persistEnabled,
    std::shared_ptr<ShellServices> services, const UpdaterSetup &updater, QObject *parent)
    : QObject(parent)
    , m_persistEnabled(persistEnabled)
    , m_services(services ? std::move(services) : std::make_shared<ShellServices>())
    , m_language(Localization::current())
{
    m_controller = std::make_unique<ConnectionController>(options);
    Updater::Configuration configuration = updaterConfiguration(options.startServices);
    // Absent and empty differ here: an optional that holds an empty list still replaces the
    // built-in keys.
    if (updater.publicKeys)
        configuration.publicKeys = *updater.publicKeys;
    m_updater = std::make_unique<Updater>(std::move(configuration), updater.environment);
    m_addressCandidates = std::make_unique<OSCAddressCandidates>(*m_controller);
    m_audioInput = std::make_unique<AudioInputControls>(*m_controller);
    m_flashTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5%, which is 160 ms of the 3200.
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    m_flashTimer.setInterval(flashDurationMs);
    // The `{}` is an optional without a value, so readers see no message rather than a blank one.
    connect(&m_flashTimer, &QTimer::timeout, this,
        [this] { assign(m_flashMessage, {}, &AppModel::flashMessageChanged); });
    connectController();
    installSnapshotRenderer();
    refreshRoutes(false);
    refreshUnsavedEdits();
    // Read even without persistence; such a run knows the stored list but does not write to it.
    m_recentURLs = RecentFileList::load();
    if (m_persistEnabled)
        loadInitialConfigurationIfAvailable();
}

// Members go in reverse order of declaration, so the address candidates and audio controls are
// gone before the controller they were built on.
AppModel::~AppModel() = default;

Updater::Configuration AppModel::updaterConfiguration(bool startAutoCheck)
{
    const AppVersion &version = AppVersion::current();
    Updater::Configuration configuration;
    configuration.appName = QStringLiteral("Wirloom");
    configuration.bundleID = QStringLiteral(WIRLOOM_APPLICATION_ID);
    configuration.githubRepo = QString::fromUtf8(BuildInfo::releaseRepository);
    configuration.currentVersion = version.version;
    configuration.currentBuild = version.buildNumber();
    configuration.startAutoCheck = startAutoCheck;
    configuration.buildFeedURL = QString::fromUtf8(BuildInfo::updateFeedURL);
    // Keys are separated by semicolons and empty pieces are dropped: "a;;b;" gives two keys, a and
    // b.
    configuration.publicKeys
        = QString::fromUtf8(BuildInfo::updatePublicKeys).split(u';', Qt::SkipEmptyParts);
    return configuration;
}

void AppModel::connectController()
{
    // Connected before any view can connect, so the route list is current when views hear.
    // Connected first, so that the browser reads the new servers' index.
    connect(m_controller.get(), &ConnectionController::oscQueryServersChanged, this,
        [this] { m_oscQueryIndex.reset(); });
    connect(m_controller.get(), &ConnectionController::setlistChanged, this,
        &AppModel::controllerSetlistChanged);
    connect(m_controller.get(), &ConnectionController::midiDevicesChanged, this,
        &AppModel::controllerDevicesChanged);
    connect(m_controller.get(), &ConnectionController::systemUpdateApplied, this,
        &AppModel::applySystemUpdateToSavedDocument);
}

// The device list changes with every MIDI message (its counters); the route list reads only the
// devices' ids and names, and is not sorted again for a count.
void AppModel::controllerDevicesChanged()
{
    // Order counts in the comparison as well: the same devices listed in another order refresh the
    // routes, as does a new name under an old id. A message counter going from 10 to 11 leaves the
    // pairs equal and ends at the return below.
    QList<std::pair<QString, QString>> names;
    for (const MIDIDeviceDescriptor &device : m_controller->midiDevices())
        names.append({ device.id, device.name });
    if (names == m_deviceNames)
        return;
    m_deviceNames = names;
    refreshRoutes(false);
}

void AppModel::controllerSetlistChanged()
{
    refreshRoutes(false);
    refreshUnsavedEdits();
}

// The former services are released here unless someone else shares them, so don't keep a reference
// from `shellServices()` across this call.
void AppModel::setShellServices(std::shared_ptr<ShellServices> services)
{
    m_services = services ? std::move(services) : std::make_shared<ShellServices>();
}

// The newest recent file that still loads becomes the whole setlist. Files that fail are
// skipped without a word: nothing is shown at start-up.
void AppModel::loadInitialConfigurationIfAvailable()
{
    for (const QUrl &url : std::as_const(m_recentURLs)) {
        const QString path = url.toLocalFile();
        if (!QFileInfo::exists(path))
            continue;
        const Result<ConnectionDocument> loaded = ConnectionDocumentFile::load(path);
        if (!loaded)
            continue;
        ConfigurationSlot slot;
        slot.title = loaded.value().name;
        slot.filePath = path;
        slot.document = loaded.value();
        // The baseline is recorded before the slot enters the setlist, because a setlist change
        // makes `controllerSetlistChanged` compare slots with their saved documents. Set later, it
        // would be missing from that comparison.
        rememberSavedDocument(slot.id, slot.document);
        m_controller->setSetlist({ slot });
        m_controller->setActiveSlotID(slot.id);
        m_controller->applyActiveDocument();
        // The guard is needed because `first()` must not be called on an empty list.
        if (!slot.document.routes.isEmpty())
            setSelectedRouteIDs({ slot.document.routes.first().id });
        // This can replace `m_recentURLs`, the list being walked and the one `url` refers into, so
        // the function has to return right after it without touching either again.
        recordRecentURL(url);
        return;
    }
}

void AppModel::setLanguage(AppLanguage language)
{
    // Set before the routes are recomputed, so that the recomputation runs under the new language.
    // It also comes before the equality check, so the process-wide setting is written even when
    // this model already holds the language.
    Localization::setCurrent(language);
    if (m_language == language)
        return;
    m_language = language;
    // Passes true because the wording can change while the routes themselves do not. The list is
    // current before `languageChanged`, and its own changes are announced after it, the same order
    // as in `assignRouteListInput`.
    const RouteListChange change = recomputeRoutes(true);
    emit languageChanged();
    announce(change);
}

void AppModel::recordRecentURL(const QUrl &url)
{
    if (!m_persistEnabled)
        return;
    QStringList paths;
    for (const QUrl &recent : std::as_const(m_recentURLs))
        paths.append(recent.toLocalFile());
    // `url` may be an element of `m_recentURLs`, as it is at start-up, so it is read here, before
    // the list is replaced below.
    paths = RecentFileList::recorded(paths, url.toLocalFile());
    RecentFileList::store(paths);
    QList<QUrl> urls;
    for (const QString &path : std::as_const(paths))
        urls.append(QUrl::fromLocalFile(path));
    // When the resulting list equals the old one there is no signal, though the paths were stored
    // again.
    assign(m_recentURLs, urls, &AppModel::recentURLsChanged);
}

// Without persistence only the list in memory is emptied; the stored one stays.
void AppModel::clearRecentURLs()
{
    if (m_persistEnabled)
        RecentFileList::remove();
    assign(m_recentURLs, {}, &AppModel::recentURLsChanged);
}

// Doesn't use `assign`, so repeating the same text signals again. With one message at 0 ms and
// another at 2000 ms, the clearing comes at 5200 ms, not at 3200.
void AppModel::flash(const QString &message)
{
    m_flashMessage = message;
    emit flashMessageChanged();
    // Restarting cancels the clearing of an older message: the newest gets its full time.
    m_flashTimer.start();
}

bool AppModel::hasOpenSheet() const
{
    return m_sheet != Sheet::none;
}

// An alert equal to the pending one raises no new signal, because `setAlert` compares first.
void AppModel::showAlert(const QString &title, const QString &message)
{
    AlertInfo alert;
    alert.title = title;
    alert.message = message;
    setAlert(alert);
}

// Like the other setters built on `assign`, it stays silent when the value is already held, so a
// view that writes back what it was just told does not start a loop.
void AppModel::setShowSidebar(bool shown)
{
    assign(m_showSidebar, shown, &AppModel::showSidebarChanged);
}

void AppModel::setShowInspector(bool shown)
{
    assign(m_showInspector, shown, &AppModel::showInspectorChanged);
}

void AppModel::setShowConsoleDrawer(bool shown)
{
    assign(m_showConsoleDrawer, shown, &AppModel::showConsoleDrawerChanged);
}

void AppModel::setInspectorTab(InspectorTab tab)
{
    assign(m_inspectorTab, tab, &AppModel::inspectorTabChanged);
}

void AppModel::setSavedEditorWindowFrame(const std::optional<QRectF> &frame)
{
    // Qt compares QRectF values approximately, so a frame that differs only by rounding is neither
    // stored nor announced.
    assign(m_savedEditorWindowFrame, frame, &AppModel::savedEditorWindowFrameChanged);
}

// The filter, the sort mode and the search text shape the route list, so their setters recompute
// it. A plain `assign` would leave `visibleRoutes()` stale.
void AppModel::setSidebarFilter(const SidebarFilter &filter)
{
    assignRouteListInput(m_sidebarFilter, filter, &AppModel::sidebarFilterChanged);
}

void AppModel::setRouteSortMode(RouteSortMode mode)
{
    assignRouteListInput(m_routeSortMode, mode, &AppModel::routeSortModeChanged);
}

void AppModel::setSearchText(const QString &text)
{
    assignRouteListInput(m_searchText, text, &AppModel::searchTextChanged);
}

void AppModel::requestSearchFocus()
{
    // A counter rather than a flag, so that each request is a new value: a second one goes from 1
    // to 2, where a flag already set could show no change.
    ++m_searchFocusRequest;
    emit searchFocusRequestChanged();
}

void AppModel::setOSCQuerySearchText(const QString &text)
{
    assign(m_oscQuerySearchText, text, &AppModel::oscQuerySearchTextChanged);
}

void AppModel::setSelectedOSCQueryServer(const QString &server)
{
    assign(m_selectedOSCQueryServer, server, &AppModel::selectedOSCQueryServerChanged);
}

// Identifiers are not checked against the document, and the shift-click anchor is left where it
// was.
void AppModel::setSelectedRouteIDs(const QSet<QUuid> &ids)
{
    assign(m_selectedRouteIDs, ids, &AppModel::selectedRouteIDsChanged);
}

void AppModel::setLastClickedRouteID(const std::optional<QUuid> &id)
{
    assign(m_lastClickedRouteID, id, &AppModel::lastClickedRouteIDChanged);
}

void AppModel::setConsoleDirectionFilter(
    const std::optional<ConnectionExchange::Direction> &direction)
{
    assign(m_consoleDirectionFilter, direction, &AppModel::consoleDirectionFilterChanged);
}

void AppModel::setShowOSCQueryPalette(bool shown)
{
    // Changes the flag and signals it; the window itself is not touched here.
    assign(m_showOSCQueryPalette, shown, &AppModel::showOSCQueryPaletteChanged);
}

void AppModel::showSheet(Sheet sheet)
{
    assign(m_sheet, sheet, &AppModel::sheetChanged);
}

// The check protects a newer sheet from a late close: if the updater has replaced help, help's
// closing finds `updater` in the field and leaves it open.
void AppModel::closeSheet(Sheet sheet)
{
    if (m_sheet == sheet)
        showSheet(Sheet::none);
}

void AppModel::setSelectedInputTab(InputTab tab)
{
    assign(m_selectedInputTab, tab, &AppModel::selectedInputTabChanged);
}

// The sheet first, so that it is there to show the check's progress.
void AppModel::checkForUpdates()
{
    showSheet(Sheet::updater);
    m_updater->checkForUpdates(false);
}

// Passing no value clears the pending alert.
void AppModel::setAlert(const std::optional<AlertInfo> &alert)
{
    assign(m_alert, alert, &AppModel::alertChanged);
}

// Held in memory by this setter; a new model starts again with `txt`.
void AppModel::setExportFormat(ConnectionExportFormat format)
{
    assign(m_exportFormat, format, &AppModel::exportFormatChanged);
}

void AppModel::setExportVisibleOnly(bool visibleOnly)
{
    assign(m_exportVisibleOnly, visibleOnly, &AppModel::exportVisibleOnlyChanged);
}
