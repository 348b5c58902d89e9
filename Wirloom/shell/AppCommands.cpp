/*
 * Builds the application's menus as plain data, from the application menu through to Help, each
 * entry carrying an id, a title, shortcuts, an enabled state and an action. appCommands calls one
 * builder per menu, and those builders assemble their entries from the small item helpers at the
 * top. Titles and enabled states are read from the model and its controller while the list is
 * built, so a caller has to build it again to show a later state. Actions run later and reach the
 * model by reference, so the model has to outlive the menus.
 */
#include "AppCommands.h"

#include "AppModel.h"
#include "BuildInfo.h"
#include "model/Localization.h"

#include <QFileInfo>
#include <QUrl>

namespace {
// Leaves the item's kind untouched, so the default kind of MenuItem has to stand for a plain
// command. With no shortcuts given the entry has no key, and it is enabled unless the caller
// passes a condition.
MenuItem command(const QString &id, const QString &title, const std::function<void()> &action,
    const QStringList &shortcuts = {}, bool enabled = true)
{
    MenuItem item;
    item.id = id;
    item.title = title;
    item.shortcuts = shortcuts;
    item.enabled = enabled;
    item.action = action;
    return item;
}

// Carries no id, title or action, so code that looks entries up by id cannot tell one separator
// from another.
MenuItem separator()
{
    MenuItem item;
    item.kind = MenuItem::Kind::separator;
    return item;
}

// The children are built before this call, so a submenu's content is as old as the menu around it
// and is not filled in when it opens.
MenuItem submenu(const QString &id, const QString &title, const QList<MenuItem> &children)
{
    MenuItem item;
    item.kind = MenuItem::Kind::submenu;
    item.id = id;
    item.title = title;
    item.children = children;
    return item;
}

// A line of text in place of entries, such as the one for an empty list of recent files. It gets
// no action and is disabled, so it cannot be chosen.
MenuItem note(const QString &id, const QString &title)
{
    MenuItem item;
    item.kind = MenuItem::Kind::note;
    item.id = id;
    item.title = title;
    item.enabled = false;
    return item;
}

// "3 — Title": the numbered form of the setlist and preset entries.
QString numbered(qsizetype position, const QString &title)
{
    // Positions count from zero and titles from one: position 2 with "Finale" gives "3 — Finale".
    return QString::number(position + 1) + QStringLiteral(" — ") + title;
}

// Gives the entry at a position its digit key: with "Ctrl+", position 0 gets "Ctrl+1" and position
// 8 gets "Ctrl+9".
QStringList digitShortcut(const QString &modifiers, qsizetype position)
{
    // There are nine digits from 1 to 9. Position 9 would give "Ctrl+10", which is no single key,
    // so it gets an empty list and its entry is reached through the menu alone.
    if (position >= 9)
        return {};
    return { modifiers + QString::number(position + 1) };
}

// Settings and Quit run callbacks from the hooks, while About and the update check go to the
// model. The callbacks are copied into the items, so the hooks need to live no longer than the
// call.
Menu applicationMenu(AppModel &model, const AppCommandHooks &hooks)
{
    return { QStringLiteral("app"), QStringLiteral("Wirloom"),
        {
            command(QStringLiteral("app.about"),
                L(QStringLiteral("À propos de Wirloom"), QStringLiteral("About Wirloom")),
                [&model] { model.setShowAbout(true); }),
            command(QStringLiteral("app.updates"),
                L(QStringLiteral("Rechercher des mises à jour…"),
                    QStringLiteral("Check for Updates…")),
                [&model] { model.checkForUpdates(); }),
            separator(),
            command(QStringLiteral("app.settings"),
                L(QStringLiteral("Réglages…"), QStringLiteral("Settings…")), hooks.showSettings,
                { QStringLiteral("Ctrl+,") }),
            separator(),
            command(QStringLiteral("app.quit"),
                L(QStringLiteral("Quitter Wirloom"), QStringLiteral("Quit Wirloom")), hooks.quit,
                { QStringLiteral("Ctrl+Q") }),
        } };
}

// One entry per recent file in the model's order, then a separator and the entry that clears the
// list. With no recent files, a disabled note stands alone and there is nothing to clear.
QList<MenuItem> recentFiles(AppModel &model)
{
    if (model.recentURLs().isEmpty())
        return { note(QStringLiteral("recent.none"),
            L(QStringLiteral("Aucun fichier récent"), QStringLiteral("No Recent Files"))) };
    QList<MenuItem> items;
    for (const QUrl &url : model.recentURLs()) {
        // The id holds the full path and the title just the file name: show.wirloom in two folders
        // gives two entries with the same title but distinct ids. The URL is captured by value,
        // because the loop variable is gone and the model's list may have changed by the time the
        // entry is chosen.
        items.append(command(QStringLiteral("recent:") + url.toLocalFile(),
            QFileInfo(url.toLocalFile()).fileName(), [&model, url] { model.open(url, false); }));
    }
    items.append(separator());
    items.append(command(QStringLiteral("recent.clear"),
        L(QStringLiteral("Effacer le menu"), QStringLiteral("Clear Menu")),
        [&model] { model.clearRecentURLs(); }));
    return items;
}

// Open and Pin share openFilePanel and differ in its flag: false opens a file, true pins one to
// the setlist.
Menu fileMenu(AppModel &model)
{
    ConnectionController &controller = model.controller();
    // Enables the export of the routing sheet: a document without routes has nothing to list. The
    // flag is as old as the menu, so adding the first route enables the entry once the menus are
    // built again.
    const bool hasRoutes = !controller.document().routes.isEmpty();
    // The title alone depends on whether the rig runs. The entry keeps one id and one action, a
    // toggle, so it acts on the state at the moment it is chosen even if the title has gone stale.
    const QString rigTitle = controller.isSimulatedRigActive()
        ? L(QStringLiteral("Arrêter le plateau simulé"), QStringLiteral("Stop Simulated Stage Rig"))
        : L(QStringLiteral("Charger le plateau simulé (Velisse)"),
            QStringLiteral("Load Simulated Stage Rig (Velisse)"));
    return { QStringLiteral("file"), L(QStringLiteral("Fichier"), QStringLiteral("File")),
        {
            command(QStringLiteral("file.newRoute"),
                L(QStringLiteral("Nouvelle route MIDI / OSC…"),
                    QStringLiteral("New MIDI / OSC Route…")),
                [&model] { model.setShowAddRoute(true); }, { QStringLiteral("Ctrl+N") }),
            command(QStringLiteral("file.addTarget"),
                L(QStringLiteral("Ajouter un logiciel cible OSC / OSCQuery…"),
                    QStringLiteral("Add OSC / OSCQuery Target Software…")),
                [&model] { model.setShowAddTarget(true); }),
            command(QStringLiteral("file.newPreset"),
                L(QStringLiteral("Nouveau Preset / Snapshot…"),
                    QStringLiteral("New Preset / Snapshot…")),
                [&model] { model.setShowAddPreset(true); }),
            separator(),
            command(QStringLiteral("file.open"),
                L(QStringLiteral("Ouvrir (.wirloom ou .osc3)…"),
                    QStringLiteral("Open (.wirloom or .osc3)…")),
                [&model] { model.openFilePanel(false); }, { QStringLiteral("Ctrl+O") }),
            command(QStringLiteral("file.pin"),
                L(QStringLiteral("Épingler une configuration dans la setlist…"),
                    QStringLiteral("Pin Configuration to Setlist…")),
                [&model] { model.openFilePanel(true); }, { QStringLiteral("Ctrl+Shift+O") }),
            submenu(QStringLiteral("file.recent"),
                L(QStringLiteral("Ouvrir un élément récent"), QStringLiteral("Open Recent")),
                recentFiles(model)),
            separator(),
            command(QStringLiteral("file.save"),
                L(QStringLiteral("Enregistrer la configuration (.wirloom)…"),
                    QStringLiteral("Save Configuration (.wirloom)…")),
                [&model] { model.saveFilePanel(); }, { QStringLiteral("Ctrl+S") }),
            command(
                QStringLiteral("file.export"),
                L(QStringLiteral("Exporter la fiche de routage…"),
                    QStringLiteral("Export Routing Sheet…")),
                [&model] { model.setShowExport(true); }, { QStringLiteral("Ctrl+E") }, hasRoutes),
            separator(),
            command(QStringLiteral("file.rig"), rigTitle, [&model] { model.toggleSimulatedRig(); }),
        } };
}

// Each entry that needs something to work on has its own condition: undo and redo a non-empty
// stack, Duplicate an inspected route, Delete at least one selected route. Duplicate and Delete
// can thus differ, with routes selected but none inspected.
Menu editMenu(AppModel &model)
{
    ConnectionController &controller = model.controller();
    return { QStringLiteral("edit"), L(QStringLiteral("Édition"), QStringLiteral("Edit")),
        {
            command(
                QStringLiteral("edit.undo"), L(QStringLiteral("Annuler"), QStringLiteral("Undo")),
                [&model] { model.undo(); }, { QStringLiteral("Ctrl+Z") },
                !controller.undoStack().isEmpty()),
            command(
                QStringLiteral("edit.redo"), L(QStringLiteral("Rétablir"), QStringLiteral("Redo")),
                [&model] { model.redo(); }, { QStringLiteral("Ctrl+Shift+Z") },
                !controller.redoStack().isEmpty()),
            separator(),
            command(
                QStringLiteral("edit.duplicate"),
                L(QStringLiteral("Dupliquer la route"), QStringLiteral("Duplicate Route")),
                [&model] { model.duplicateSelectedRoute(); }, { QStringLiteral("Ctrl+D") },
                model.inspectedRoute().has_value()),
            command(
                QStringLiteral("edit.delete"),
                L(QStringLiteral("Supprimer la route sélectionnée"),
                    QStringLiteral("Delete Selected Route")),
                [&model] { model.deleteSelectedRoutes(); }, { QStringLiteral("Ctrl+Backspace") },
                !model.selectedRouteIDs().isEmpty()),
            command(QStringLiteral("edit.selectAll"),
                L(QStringLiteral("Tout sélectionner"), QStringLiteral("Select All")),
                [&model] {
                    // Collected when the entry is chosen, not when the menu is built, so the
                    // filter in force at that moment decides. Routes it hides are left out of the
                    // new selection, which keeps a following Delete from reaching routes the user
                    // cannot see.
                    QSet<QUuid> visible;
                    for (const ConnectionRoute &route : model.visibleRoutes())
                        visible.insert(route.id);
                    model.setSelectedRouteIDs(visible);
                },
                { QStringLiteral("Ctrl+A") }),
            separator(),
            command(QStringLiteral("edit.filter"),
                L(QStringLiteral("Filtrer les routes"), QStringLiteral("Filter Routes")),
                [&model] { model.requestSearchFocus(); }, { QStringLiteral("Ctrl+F") }),
        } };
}

// One entry per setlist slot, numbered throughout, with a digit key for the first nine: the tenth
// reads "10 — …" and has no key. An empty setlist gives an empty submenu.
QList<MenuItem> setlistItems(AppModel &model)
{
    ConnectionController &controller = model.controller();
    QList<MenuItem> items;
    const QList<ConfigurationSlot> &setlist = controller.setlist();
    for (qsizetype position = 0; position < setlist.size(); ++position) {
        // The action keeps the slot's identifier rather than its position, so a setlist reordered
        // after the menu was built still switches to the slot the title named.
        const QUuid slotID = setlist.at(position).id;
        items.append(command(
            QStringLiteral("slot:") + slotID.toString(),
            numbered(position, setlist.at(position).title),
            [&controller, slotID] { controller.switchConfiguration(slotID); },
            digitShortcut(QStringLiteral("Ctrl+"), position)));
    }
    return items;
}

// Presets from the tenth on have neither number nor key.
QList<MenuItem> presetItems(AppModel &model)
{
    ConnectionController &controller = model.controller();
    QList<MenuItem> items;
    // A list of its own, held for the whole loop, so the reference to each preset taken below
    // stays valid until its entry is built.
    const QList<ConnectionSnapshot> presets = controller.document().snapshots;
    for (qsizetype position = 0; position < presets.size(); ++position) {
        const ConnectionSnapshot &preset = presets.at(position);
        // Copied out because the action outlives both this list and the reference into it.
        // Recalling by identifier also holds when presets are moved after the menu was built.
        const QUuid presetID = preset.id;
        // Ctrl+Shift with a digit recalls a preset where Ctrl with the same digit switches the
        // configuration: the second preset answers to Ctrl+Shift+2, the second slot to Ctrl+2. A
        // change to either prefix has to keep the two apart.
        items.append(command(
            QStringLiteral("preset:") + presetID.toString(),
            position < 9 ? numbered(position, preset.name) : preset.name,
            [&controller, presetID] { controller.recallSnapshot(presetID); },
            digitShortcut(QStringLiteral("Ctrl+Shift+"), position)));
    }
    return items;
}

// Mixes actions on the model, which open panels or toggle modes, with direct calls on the
// controller for capturing values, switching configurations and recalling presets. Both have to
// outlive the menu.
Menu routingMenu(AppModel &model)
{
    ConnectionController &controller = model.controller();
    // Names what the toggle will do next: Stop while learning, Enable otherwise.
    const QString learnTitle = controller.isLearning()
        ? L(QStringLiteral("Arrêter le mode Learn MIDI/OSC"),
            QStringLiteral("Stop MIDI/OSC Learn Mode"))
        : L(QStringLiteral("Activer le mode Learn + Palette OSCQuery"),
            QStringLiteral("Enable Learn Mode + OSCQuery Palette"));
    // The document's oscInputEnabled decides the wording for routing as a whole: true offers
    // Pause, false offers Resume.
    const QString routingTitle = controller.document().oscInputEnabled
        ? L(QStringLiteral("Mettre le routage en pause"), QStringLiteral("Pause Routing Engine"))
        : L(QStringLiteral("Reprendre le routage"), QStringLiteral("Resume Routing Engine"));
    return { QStringLiteral("routing"),
        L(QStringLiteral("Routage & Presets"), QStringLiteral("Routing & Presets")),
        {
            command(QStringLiteral("routing.palette"),
                L(QStringLiteral("Palette OSCQuery & Learn (filtre par mots + choix multiple)…"),
                    QStringLiteral("OSCQuery & Learn Palette (word filter + multi-select)…")),
                [&model] { model.toggleOSCQueryPalette(); }, { QStringLiteral("Ctrl+K") }),
            command(QStringLiteral("routing.inputs"),
                L(QStringLiteral("Entrées & Capteurs (Audio Millumin, Manettes, Leap Motion, "
                                 "MediaPipe)…"),
                    QStringLiteral("Inputs & Sensors (Millumin Audio, Gamepads, Leap Motion, "
                                   "MediaPipe)…")),
                [&model] { model.setShowInputsConfig(true); }, { QStringLiteral("Ctrl+I") }),
            command(QStringLiteral("routing.learn"), learnTitle, [&model] { model.toggleLearn(); },
                { QStringLiteral("Ctrl+L") }),
            command(QStringLiteral("routing.pause"), routingTitle,
                [&model] { model.toggleRouting(); }, { QStringLiteral("Ctrl+.") }),
            separator(),
            command(QStringLiteral("routing.capture"),
                L(QStringLiteral("Capturer les valeurs actuelles dans le preset actif"),
                    QStringLiteral("Capture Current Values into Active Preset")),
                [&controller] { controller.captureCurrentValuesIntoActiveSnapshot(); }),
            submenu(QStringLiteral("routing.setlist"),
                L(QStringLiteral("Basculer la configuration (Setlist)"),
                    QStringLiteral("Switch Configuration (Setlist)")),
                setlistItems(model)),
            submenu(QStringLiteral("routing.presets"),
                L(QStringLiteral("Rappeler un Preset / Snapshot"),
                    QStringLiteral("Recall Preset / Snapshot")),
                presetItems(model)),
            separator(),
            command(QStringLiteral("routing.reassign"),
                L(QStringLiteral("Gérer / Réassigner les contrôleurs MIDI…"),
                    QStringLiteral("Manage / Reassign MIDI Controllers…")),
                [&model] { model.setShowReassignDevice(true); },
                { QStringLiteral("Ctrl+Shift+M") }),
        } };
}

// A pane item titled "Hide …" while the pane shows and "Show …" otherwise.
MenuItem paneToggle(const QString &id, bool shown, const QString &hideTitle,
    const QString &showTitle, const std::function<void()> &toggle, const QString &shortcut)
{
    // The shown state picks the title and nothing else. The callers' toggles read the pane's state
    // again when chosen, so a pane closed by other means in between is still flipped from its real
    // state.
    return command(id, shown ? hideTitle : showTitle, toggle, { shortcut });
}

// Keys in parentheses in the titles are plain text. Reset and Frame All register no shortcut here,
// so Z and Shift+Z have to be handled elsewhere, and a changed key means changing the title too.
Menu viewMenu(AppModel &model)
{
    const QString energySaverTitle = model.controller().isEnergySaverMode()
        ? L(QStringLiteral("Quitter le mode Économie d'Énergie · 120 Hz (Alt+Tab / Ctrl+Shift+E)"),
            QStringLiteral("Exit Energy-Saver Mode · 120 Hz (Alt+Tab / Ctrl+Shift+E)"))
        : L(QStringLiteral("Mode Économie d'Énergie Minimaliste (Alt+Tab / Ctrl+Shift+E)"),
            QStringLiteral("Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E)"));
    return { QStringLiteral("view"), L(QStringLiteral("Affichage"), QStringLiteral("View")),
        {
            // Window managers often keep Alt+Tab for themselves: Ctrl+Shift+E always works.
            command(QStringLiteral("view.energySaver"), energySaverTitle,
                [&model] { model.toggleEnergySaverMode(); },
                { QStringLiteral("Ctrl+Shift+E"), QStringLiteral("Alt+Tab") }),
            separator(),
            command(QStringLiteral("view.reset"),
                L(QStringLiteral("Réinitialiser la vue et les filtres (Z)"),
                    QStringLiteral("Reset View and Filters (Z)")),
                [&model] { model.resetViewToDefault(); }),
            command(QStringLiteral("view.frameAll"),
                L(QStringLiteral("Cadrer toutes les routes (Shift+Z)"),
                    QStringLiteral("Frame All Routes (Shift+Z)")),
                [&model] { model.zoomToFitAll(); }),
            separator(),
            paneToggle(
                QStringLiteral("view.sidebar"), model.showSidebar(),
                L(QStringLiteral("Masquer la barre latérale"), QStringLiteral("Hide Sidebar")),
                L(QStringLiteral("Afficher la barre latérale"), QStringLiteral("Show Sidebar")),
                [&model] { model.setShowSidebar(!model.showSidebar()); },
                QStringLiteral("Ctrl+Alt+S")),
            paneToggle(
                QStringLiteral("view.inspector"), model.showInspector(),
                L(QStringLiteral("Masquer l'explorateur OSCQuery"),
                    QStringLiteral("Hide OSCQuery Inspector")),
                L(QStringLiteral("Afficher l'explorateur OSCQuery"),
                    QStringLiteral("Show OSCQuery Inspector")),
                [&model] { model.setShowInspector(!model.showInspector()); },
                QStringLiteral("Ctrl+Alt+I")),
            paneToggle(
                QStringLiteral("view.monitor"), model.showConsoleDrawer(),
                L(QStringLiteral("Masquer le moniteur MIDI & OSC"),
                    QStringLiteral("Hide MIDI & OSC Monitor")),
                L(QStringLiteral("Afficher le moniteur MIDI & OSC"),
                    QStringLiteral("Show MIDI & OSC Monitor")),
                [&model] { model.setShowConsoleDrawer(!model.showConsoleDrawer()); },
                QStringLiteral("Ctrl+Alt+L")),
            separator(),
            command(QStringLiteral("view.oscGuide"),
                L(QStringLiteral("Commandes OSC, OSCQuery, HTTP & MCP…"),
                    QStringLiteral("OSC, OSCQuery, HTTP & MCP Guide…")),
                [&model] { model.setShowOSCGuide(true); }),
        } };
}

// The OSC guide is offered here and in the View menu under two ids, view.oscGuide and
// help.oscGuide, both opening the same panel. Ids therefore stay distinct even where the actions
// are equal.
Menu helpMenu(AppModel &model)
{
    // Decoded once, then used for both the title and the link, so the address shown is the one
    // opened. The action captures its own copy, since this local ends with the function.
    const QString address = QString::fromUtf8(BuildInfo::website);
    return { QStringLiteral("help"), L(QStringLiteral("Aide"), QStringLiteral("Help")),
        {
            command(QStringLiteral("help.manual"),
                L(QStringLiteral("Aide Wirloom"), QStringLiteral("Wirloom Help")),
                [&model] { model.setShowHelp(true); }, { QStringLiteral("Ctrl+?") }),
            separator(),
            command(QStringLiteral("help.shortcuts"),
                L(QStringLiteral("Raccourcis clavier"), QStringLiteral("Keyboard Shortcuts")),
                [&model] { model.setShowShortcuts(true); }, { QStringLiteral("Ctrl+/") }),
            command(QStringLiteral("help.oscGuide"),
                L(QStringLiteral("Guide OSC, OSCQuery & MCP"),
                    QStringLiteral("OSC, OSCQuery & MCP Guide")),
                [&model] { model.setShowOSCGuide(true); }),
            separator(),
            command(QStringLiteral("help.website"),
                L(QStringLiteral("Site web Tamsel Apps"), QStringLiteral("Tamsel Apps Website"))
                    + QStringLiteral(" (") + address + QLatin1Char(')'),
                [&model, address] {
                    // The address is stored without a scheme, which is added here. Strict mode
                    // makes a malformed address an invalid URL, where Qt's default tolerant mode
                    // would try to repair it.
                    const QUrl url(QStringLiteral("https://") + address, QUrl::StrictMode);
                    // An address that gives no usable host makes the entry do nothing, with no
                    // message, instead of passing a broken URL to the desktop.
                    if (!address.isEmpty() && url.isValid() && !url.host().isEmpty())
                        model.shellServices().openURL(url);
                }),
        } };
}
} // namespace

// The order of this list is the order the menus are handed over in, with View before Routing
// although their builders stand the other way round above. The hooks go to the application menu
// alone.
QList<Menu> appCommands(AppModel &model, const AppCommandHooks &hooks)
{
    return { applicationMenu(model, hooks), fileMenu(model), editMenu(model), viewMenu(model),
        routingMenu(model), helpMenu(model) };
}
