// The menu bar as data: titles and keys in both languages, enabling rules, live titles, the
// setlist, presets and recent files, and what the items do.
#include "AppModelTestSupport.h"
#include "BuildInfo.h"
#include "files/ConnectionDocumentFile.h"
#include "shell/AppCommands.h"

namespace {
// Switches the interface language for the length of a scope. The setting is global, so leaving the
// scope puts English back for the tests that follow, even when an assertion ends the test early.
struct FrenchInterface {
    FrenchInterface() { Localization::setCurrent(AppLanguage::fr); }
    ~FrenchInterface() { Localization::setCurrent(AppLanguage::en); }
};

struct MenuFixture : AppModelFixture {
    int quitRequests = 0;
    int settingsRequests = 0;

    // Builds the menus anew on each call, so titles and enabled flags reflect the model at that
    // moment. A list obtained earlier does not follow later changes. The first hook is for the
    // settings and the second for quitting, and both just count.
    QList<Menu> menus()
    {
        return appCommands(*model, { [this] { ++settingsRequests; }, [this] { ++quitRequests; } });
    }
    // The item with this id, anywhere in the menus.
    MenuItem item(const QString &id)
    {
        for (const Menu &menu : menus()) {
            if (const std::optional<MenuItem> found = find(menu.items, id))
                return *found;
        }
        // A misspelt or removed id fails the test here, and the empty item lets the remaining
        // checks run.
        ADD_FAILURE() << "no menu item " << id.toStdString();
        return {};
    }
    QList<MenuItem> submenu(const QString &id) { return item(id).children; }

    // Searches depth first, going through an item's children before its next sibling. It returns a
    // copy, so the result stays valid after the menus it came from are gone.
    static std::optional<MenuItem> find(const QList<MenuItem> &items, const QString &id)
    {
        for (const MenuItem &candidate : items) {
            if (candidate.id == id)
                return candidate;
            if (const std::optional<MenuItem> child = find(candidate.children, id))
                return child;
        }
        return std::nullopt;
    }
};

// One line per entry: "Menu › Title [keys]", separators as "—", submenus with their entries.
void describe(const QList<MenuItem> &items, const QString &path, QStringList &lines)
{
    for (const MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::separator) {
            lines.append(path + QStringLiteral(" › —"));
            // A separator has no title, keys or children to add.
            continue;
        }
        QString line = path + QStringLiteral(" › ") + item.title;
        if (!item.shortcuts.isEmpty())
            line += QStringLiteral(" [") + item.shortcuts.join(QStringLiteral(", ")) + ']';
        lines.append(line);
        // Children follow their parent's line and carry its title in their path, which gives File
        // › Open Recent and then File › Open Recent › No Recent Files.
        describe(item.children, path + QStringLiteral(" › ") + item.title, lines);
    }
}

// Joins the lines of the menus in menu bar order. A menu's own title appears just as the start of
// its entries' lines, so a menu without entries leaves no trace.
QStringList describe(const QList<Menu> &menus)
{
    QStringList lines;
    for (const Menu &menu : menus)
        describe(menu.items, menu.title, lines);
    return lines;
}

const QString website = QString::fromUtf8(BuildInfo::website);
} // namespace

// The menu bar of an empty document, outside every mode, in English.
TEST_F(MenuFixture, EnglishTitlesAndLinuxKeys)
{
    // Compared as a whole and in order, so an item that is added, moved, renamed or given another
    // key fails the test. The numbered lines come from the single slot and the single preset that
    // a new document starts with.
    const QStringList expected = {
        "Wirloom › About Wirloom",
        "Wirloom › Check for Updates…",
        "Wirloom › —",
        "Wirloom › Settings… [Ctrl+,]",
        "Wirloom › —",
        "Wirloom › Quit Wirloom [Ctrl+Q]",
        "File › New MIDI / OSC Route… [Ctrl+N]",
        "File › Add OSC / OSCQuery Target Software…",
        "File › New Preset / Snapshot…",
        "File › —",
        "File › Open (.wirloom or .osc3)… [Ctrl+O]",
        "File › Pin Configuration to Setlist… [Ctrl+Shift+O]",
        "File › Open Recent",
        "File › Open Recent › No Recent Files",
        "File › —",
        "File › Save Configuration (.wirloom)… [Ctrl+S]",
        "File › Export Routing Sheet… [Ctrl+E]",
        "File › —",
        "File › Load Simulated Stage Rig (Velisse)",
        "Edit › Undo [Ctrl+Z]",
        "Edit › Redo [Ctrl+Shift+Z]",
        "Edit › —",
        "Edit › Duplicate Route [Ctrl+D]",
        "Edit › Delete Selected Route [Ctrl+Backspace]",
        "Edit › Select All [Ctrl+A]",
        "Edit › —",
        "Edit › Filter Routes [Ctrl+F]",
        "View › Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E) [Ctrl+Shift+E, Alt+Tab]",
        "View › —",
        "View › Reset View and Filters (Z)",
        "View › Frame All Routes (Shift+Z)",
        "View › —",
        "View › Hide Sidebar [Ctrl+Alt+S]",
        "View › Hide OSCQuery Inspector [Ctrl+Alt+I]",
        "View › Show MIDI & OSC Monitor [Ctrl+Alt+L]",
        "View › —",
        "View › OSC, OSCQuery, HTTP & MCP Guide…",
        "Routing & Presets › OSCQuery & Learn Palette (word filter + multi-select)… [Ctrl+K]",
        "Routing & Presets › Inputs & Sensors (Millumin Audio, Gamepads, Leap Motion, "
        "MediaPipe)… [Ctrl+I]",
        "Routing & Presets › Enable Learn Mode + OSCQuery Palette [Ctrl+L]",
        "Routing & Presets › Pause Routing Engine [Ctrl+.]",
        "Routing & Presets › —",
        "Routing & Presets › Capture Current Values into Active Preset",
        "Routing & Presets › Switch Configuration (Setlist)",
        "Routing & Presets › Switch Configuration (Setlist) › 1 — Untitled [Ctrl+1]",
        "Routing & Presets › Recall Preset / Snapshot",
        "Routing & Presets › Recall Preset / Snapshot › 1 — Default Mapping [Ctrl+Shift+1]",
        "Routing & Presets › —",
        "Routing & Presets › Manage / Reassign MIDI Controllers… [Ctrl+Shift+M]",
        "Help › Wirloom Help [Ctrl+?]",
        "Help › —",
        "Help › Keyboard Shortcuts [Ctrl+/]",
        "Help › OSC, OSCQuery & MCP Guide",
        "Help › —",
        "Help › Tamsel Apps Website (" + website + ")",
    };
    EXPECT_EQ(describe(menus()), expected);
}

TEST_F(MenuFixture, FrenchTitlesWithTheSameKeys)
{
    // Has to exist before the menus are built, because the titles are put into the items at that
    // point.
    const FrenchInterface french;
    const QStringList lines = describe(menus());
    // Separators and the numbered setlist and preset entries are left out, so these lines are
    // looked up one by one and their order is not checked.
    const QStringList expected = {
        "Wirloom › À propos de Wirloom",
        "Wirloom › Rechercher des mises à jour…",
        "Wirloom › Réglages… [Ctrl+,]",
        "Wirloom › Quitter Wirloom [Ctrl+Q]",
        "Fichier › Nouvelle route MIDI / OSC… [Ctrl+N]",
        "Fichier › Ajouter un logiciel cible OSC / OSCQuery…",
        "Fichier › Nouveau Preset / Snapshot…",
        "Fichier › Ouvrir (.wirloom ou .osc3)… [Ctrl+O]",
        "Fichier › Épingler une configuration dans la setlist… [Ctrl+Shift+O]",
        "Fichier › Ouvrir un élément récent › Aucun fichier récent",
        "Fichier › Enregistrer la configuration (.wirloom)… [Ctrl+S]",
        "Fichier › Exporter la fiche de routage… [Ctrl+E]",
        "Fichier › Charger le plateau simulé (Velisse)",
        "Édition › Annuler [Ctrl+Z]",
        "Édition › Rétablir [Ctrl+Shift+Z]",
        "Édition › Dupliquer la route [Ctrl+D]",
        "Édition › Supprimer la route sélectionnée [Ctrl+Backspace]",
        "Édition › Tout sélectionner [Ctrl+A]",
        "Édition › Filtrer les routes [Ctrl+F]",
        "Affichage › Mode Économie d'Énergie Minimaliste (Alt+Tab / Ctrl+Shift+E) "
        "[Ctrl+Shift+E, Alt+Tab]",
        "Affichage › Réinitialiser la vue et les filtres (Z)",
        "Affichage › Cadrer toutes les routes (Shift+Z)",
        "Affichage › Masquer la barre latérale [Ctrl+Alt+S]",
        "Affichage › Masquer l'explorateur OSCQuery [Ctrl+Alt+I]",
        "Affichage › Afficher le moniteur MIDI & OSC [Ctrl+Alt+L]",
        "Affichage › Commandes OSC, OSCQuery, HTTP & MCP…",
        "Routage & Presets › Palette OSCQuery & Learn (filtre par mots + choix multiple)… "
        "[Ctrl+K]",
        "Routage & Presets › Entrées & Capteurs (Audio Millumin, Manettes, Leap Motion, "
        "MediaPipe)… [Ctrl+I]",
        "Routage & Presets › Activer le mode Learn + Palette OSCQuery [Ctrl+L]",
        "Routage & Presets › Mettre le routage en pause [Ctrl+.]",
        "Routage & Presets › Capturer les valeurs actuelles dans le preset actif",
        "Routage & Presets › Basculer la configuration (Setlist)",
        "Routage & Presets › Rappeler un Preset / Snapshot",
        "Routage & Presets › Gérer / Réassigner les contrôleurs MIDI… [Ctrl+Shift+M]",
        "Aide › Aide Wirloom [Ctrl+?]",
        "Aide › Raccourcis clavier [Ctrl+/]",
        "Aide › Guide OSC, OSCQuery & MCP",
        "Aide › Site web Tamsel Apps (" + website + ")",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Goes through all the lines, including those not listed above, since a Mac key symbol must
    // not turn up in any title or shortcut.
    for (const QString &line : lines) {
        for (const char *mac : { "⌘", "⌥", "⇧", "⇥", "⌫", "ProMotion" })
            EXPECT_FALSE(line.contains(QString::fromUtf8(mac))) << line.toStdString();
    }
}

TEST_F(MenuFixture, EnablingRulesFollowTheDocumentAndTheHistory)
{
    // Looks the item up again on every call, so the checks below see the effect of the step just
    // before them.
    const auto enabled = [this](const char *id) { return item(QString::fromUtf8(id)).enabled; };
    EXPECT_FALSE(enabled("file.export"));
    EXPECT_FALSE(enabled("edit.undo"));
    EXPECT_FALSE(enabled("edit.redo"));
    EXPECT_FALSE(enabled("edit.duplicate"));
    EXPECT_FALSE(enabled("edit.delete"));
    // Select All stays enabled even though the document has no route to select yet.
    EXPECT_TRUE(enabled("edit.selectAll"));

    model->addQuickRoute(SourceKind::midiCC);
    EXPECT_TRUE(enabled("file.export"));
    EXPECT_TRUE(enabled("edit.undo"));
    EXPECT_FALSE(enabled("edit.redo"));
    // With the selection emptied, the two route commands part: deleting needs a selected route,
    // while duplicating can use the inspected one.
    model->setSelectedRouteIDs({});
    EXPECT_TRUE(enabled("edit.duplicate")) << "the inspected route falls back to the first";
    EXPECT_FALSE(enabled("edit.delete"));

    // Undoing takes away the document's one route, so there is nothing left to export, and the
    // step becomes available to redo.
    item("edit.undo").action();
    EXPECT_EQ(model->flashMessage(), "Change undone (Ctrl+Z)");
    EXPECT_FALSE(enabled("file.export"));
    EXPECT_TRUE(enabled("edit.redo"));
    item("edit.redo").action();
    EXPECT_EQ(model->flashMessage(), "Change redone (Ctrl+Shift+Z)");
}

// Each live item's title names what choosing it will do, and follows the state it reads.
TEST_F(MenuFixture, LiveTitlesFollowTheirState)
{
    struct LiveTitle {
        const char *id;
        const char *before;
        const char *after;
    };
    const LiveTitle cases[] = {
        { "file.rig", "Load Simulated Stage Rig (Velisse)", "Stop Simulated Stage Rig" },
        { "routing.learn", "Enable Learn Mode + OSCQuery Palette", "Stop MIDI/OSC Learn Mode" },
        { "routing.pause", "Pause Routing Engine", "Resume Routing Engine" },
        { "view.energySaver", "Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E)",
            "Exit Energy-Saver Mode · 120 Hz (Alt+Tab / Ctrl+Shift+E)" },
        { "view.sidebar", "Hide Sidebar", "Show Sidebar" },
        { "view.inspector", "Hide OSCQuery Inspector", "Show OSCQuery Inspector" },
        { "view.monitor", "Show MIDI & OSC Monitor", "Hide MIDI & OSC Monitor" },
    };
    // Each item is chosen twice, which brings its state back to where it began, so one case does
    // not affect the next.
    for (const LiveTitle &live : cases) {
        SCOPED_TRACE(live.id);
        const QString id = QString::fromUtf8(live.id);
        EXPECT_EQ(item(id).title, live.before);
        // The item is fetched afresh for each step, because the title in a copy taken earlier
        // would not change.
        item(id).action();
        EXPECT_EQ(item(id).title, live.after);
        item(id).action();
        EXPECT_EQ(item(id).title, live.before);
    }
}

// The pause is an edit like any other: undoing it resumes routing, and the title follows.
TEST_F(MenuFixture, PausingRoutingIsUndoable)
{
    // The pause is held in the document as oscInputEnabled, which is why the undo history covers
    // it.
    item("routing.pause").action();
    EXPECT_FALSE(controller().document().oscInputEnabled);
    EXPECT_EQ(item("routing.pause").title, "Resume Routing Engine");
    item("edit.undo").action();
    EXPECT_TRUE(controller().document().oscInputEnabled);
    EXPECT_EQ(item("routing.pause").title, "Pause Routing Engine");
}

TEST_F(MenuFixture, TwelveSlotsAndPresetsNumberedWithKeysForTheFirstNine)
{
    // Twelve entries go past the nine that get a digit key, so both sides of that limit are
    // checked.
    QList<ConfigurationSlot> setlist;
    ConnectionDocument document;
    for (int index = 1; index <= 12; ++index) {
        ConfigurationSlot slot;
        slot.title = QStringLiteral("Show %1").arg(index);
        setlist.append(slot);
        ConnectionSnapshot preset;
        // The first name holds an ampersand, which menu toolkits commonly read as the mark of an
        // access key. It has to come out unchanged in the title.
        preset.name = index == 1 ? QStringLiteral("A&B") : QStringLiteral("Look %1").arg(index);
        document.snapshots.append(preset);
    }
    // Given to the first slot once it has all twelve presets. The other slots keep a document
    // without any, which the switch to slot 11 relies on.
    setlist.first().document = document;
    controller().setSetlist(setlist);
    controller().setActiveSlotID(setlist.first().id);

    const QList<MenuItem> slotItems = submenu("routing.setlist");
    const QList<MenuItem> presets = submenu("routing.presets");
    ASSERT_EQ(slotItems.size(), 12);
    ASSERT_EQ(presets.size(), 12);
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        const QString number = QString::number(index + 1);
        EXPECT_EQ(slotItems.at(index).title, number + " — Show " + number);
        // Index 8 is the last with a key, Ctrl+9. Index 9 would need Ctrl+10, so it gets none.
        const QStringList slotKey = index < 9 ? QStringList { "Ctrl+" + number } : QStringList();
        EXPECT_EQ(slotItems.at(index).shortcuts, slotKey);
        const QString presetName = document.snapshots.at(index).name;
        // Past the ninth, presets lose their number while slots keep theirs: index 9 reads Look 10
        // here but 10 — Show 10 in the setlist.
        EXPECT_EQ(presets.at(index).title, index < 9 ? number + " — " + presetName : presetName);
        const QStringList presetKey
            = index < 9 ? QStringList { "Ctrl+Shift+" + number } : QStringList();
        EXPECT_EQ(presets.at(index).shortcuts, presetKey);
    }
    EXPECT_EQ(presets.first().title, "1 — A&B") << "a name's & is plain text";

    // The eleventh slot has no key, but choosing its item still switches to it.
    slotItems.at(10).action();
    EXPECT_EQ(controller().activeSlotID(), setlist.at(10).id);
    EXPECT_TRUE(submenu("routing.presets").isEmpty()) << "slot 11 holds no presets";
    // Back to the slot that holds the presets. The submenu is then built again, since the active
    // document has changed.
    controller().switchConfiguration(setlist.first().id);
    submenu("routing.presets").at(11).action();
    // Comparing with the local document works because its presets kept their identifiers when it
    // was copied into the slot.
    EXPECT_EQ(controller().document().activeSnapshotID, document.snapshots.at(11).id);
}

struct PersistentMenuFixture : MenuFixture {
    // Runs after the base fixture is built and puts another model in its place, so menus() and the
    // actions in the test use this one.
    PersistentMenuFixture() { model = makeModel(true); }
};

TEST_F(PersistentMenuFixture, RecentFilesOpenAndClear)
{
    QTemporaryDir folder;
    ConnectionDocument show;
    show.name = QStringLiteral("Show");
    const QString path = folder.filePath("show.wirloom");
    // save() returns an error if there is one, so false means that the file was written.
    ASSERT_FALSE(ConnectionDocumentFile::save(show, path));
    model->open(QUrl::fromLocalFile(path), false);
    // Opening the file has already loaded its document. An empty one replaces it, so that finding
    // the name Show again below proves the recent item opened the file.
    controller().setDocument(ConnectionDocument());

    QList<MenuItem> recent = submenu("file.recent");
    // One file, a separator and the item that clears the list.
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent.at(0).title, "show.wirloom");
    EXPECT_EQ(recent.at(1).kind, MenuItem::Kind::separator);
    EXPECT_EQ(recent.at(2).title, "Clear Menu");
    recent.at(0).action();
    EXPECT_EQ(controller().document().name, "Show");

    // Taken from the list fetched before the file was opened again: an item's action still works
    // after the menus have been rebuilt.
    recent.at(2).action();
    recent = submenu("file.recent");
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.first().title, "No Recent Files");
    // With no files left, the separator and the clearing item go too, and a disabled note takes
    // their place.
    EXPECT_EQ(recent.first().kind, MenuItem::Kind::note);
    EXPECT_FALSE(recent.first().enabled);
}

TEST_F(MenuFixture, SelectAllTakesOnlyTheShownRoutes)
{
    model->addQuickRoute(SourceKind::midiCC);
    model->addQuickRoute(SourceKind::osc);
    // Hides the control change route, leaving one of the two on show. The selection must then hold
    // that one and not the hidden one.
    model->setSidebarFilter(SidebarFilter::oscOnly());
    item("edit.selectAll").action();
    // Stops the test if the filter shows nothing, as first() below needs a route.
    ASSERT_EQ(model->visibleRoutes().size(), 1);
    EXPECT_EQ(model->selectedRouteIDs(), QSet<QUuid> { model->visibleRoutes().first().id });
}

TEST_F(MenuFixture, ItemsReachTheirSheetsHooksAndPage)
{
    // Choosing an item replaces the sheet opened by the one before, so nothing is closed in
    // between. The updater comes last because its state is read right after the loop.
    const struct {
        const char *item;
        AppModel::Sheet sheet;
    } sheets[] = { { "file.newRoute", AppModel::Sheet::addRoute },
        { "routing.inputs", AppModel::Sheet::inputsConfig },
        { "help.shortcuts", AppModel::Sheet::shortcuts },
        { "app.updates", AppModel::Sheet::updater } };
    for (const auto &entry : sheets) {
        item(entry.item).action();
        EXPECT_EQ(model->sheet(), entry.sheet) << entry.item;
    }
    EXPECT_EQ(model->updater().state().kind(), UpdaterState::Kind::checking)
        << "Check for Updates starts a visible check";
    // Neither item acts by itself: each calls the hook handed to appCommands(), and the separate
    // counters would show the two being swapped or called twice.
    item("app.quit").action();
    item("app.settings").action();
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(settingsRequests, 1);
    item("help.website").action();
    // The test services record the address that was asked for, so it can be compared here.
    EXPECT_EQ(services->openedURLs, QList<QUrl> { QUrl("https://" + website) });
}
