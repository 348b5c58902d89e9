/*
 * Turns the menu description from `appCommands` into Qt menus and reconciles them with each later
 * description. refresh() asks for a whole new description, indexes its commands by id, then
 * compares it with the entries kept from the last pass: a list with the same items is updated in
 * place, a different one is emptied and filled again. Actions carry an id instead of a command, so
 * a click looks up the latest one in m_commands. m_actions is indexed last, because the comparison
 * may replace actions.
 */
#include "AppMenuBar.h"

#include "shell/AppModel.h"
#include "views/kit/PlainText.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
QList<QKeySequence> keySequences(const QStringList &shortcuts)
{
    QList<QKeySequence> sequences;
    for (const QString &shortcut : shortcuts)
        sequences.append(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    return sequences;
}

// Flattens the item tree into one hash, submenus included. Items without a command are left out,
// and if two share an id the later one wins.
void collectCommands(const QList<MenuItem> &items, QHash<QString, std::function<void()>> &commands)
{
    for (const MenuItem &item : items) {
        if (item.action)
            commands.insert(item.id, item.action);
        collectCommands(item.children, commands);
    }
}
} // namespace

AppMenuBar::AppMenuBar(AppModel &model, QMenuBar &menuBar, AppCommandHooks hooks)
    : QObject(&menuBar)
    , m_model(model)
    , m_menuBar(menuBar)
    , m_hooks(std::move(hooks))
{
    // Builds the menus once before any signal arrives; the connections below then run the same
    // method for every change.
    refresh();
    for (auto signal : { &AppModel::recentURLsChanged, &AppModel::selectedRouteIDsChanged,
             &AppModel::visibleRoutesChanged, &AppModel::showSidebarChanged,
             &AppModel::showInspectorChanged, &AppModel::showConsoleDrawerChanged,
             &AppModel::languageChanged })
        connect(&model, signal, this, &AppMenuBar::refresh);
    ConnectionController &controller = model.controller();
    // The braced list needs one common type, so the signals grouped here must share a signature;
    // one with other parameters needs its own connect().
    for (auto signal :
        { &ConnectionController::setlistChanged, &ConnectionController::historyChanged,
            &ConnectionController::demoRigActiveChanged, &ConnectionController::learnStateChanged,
            &ConnectionController::energySaverModeChanged })
        connect(&controller, signal, this, &AppMenuBar::refresh);
}

void AppMenuBar::refresh()
{
    const QList<Menu> menus = appCommands(m_model, m_hooks);
    m_commands.clear();
    for (const Menu &menu : menus)
        collectCommands(menu.items, m_commands);
    // Top-level menus are made on the first pass alone and matched by position afterwards, so
    // `appCommands` must keep their order. The list of entries is appended before fill(), which
    // writes straight into it.
    if (m_menus.isEmpty()) {
        for (const Menu &menu : menus) {
            QMenu *shown = m_menuBar.addMenu(PlainText::escapeAmpersands(menu.title));
            shown->setObjectName(menu.id);
            m_menus.append(shown);
            m_entries.append(QList<Entry>());
            fill(*shown, menu.items, m_entries.last());
        }
    }
    for (qsizetype index = 0; index < menus.size() && index < m_menus.size(); ++index) {
        QMenu &shown = *m_menus.at(index);
        shown.setTitle(PlainText::escapeAmpersands(menus.at(index).title));
        update(shown, menus.at(index).items, m_entries[index]);
    }
    // Indexed anew on each pass: a rebuilt menu has new actions, and the old pointers would be
    // null or stale.
    m_actions.clear();
    for (const QList<Entry> &entries : std::as_const(m_entries))
        collectActions(entries);
}

void AppMenuBar::fill(QMenu &menu, const QList<MenuItem> &items, QList<Entry> &entries)
{
    for (const MenuItem &item : items) {
        Entry entry { item.id, item.kind, nullptr, nullptr, {} };
        switch (item.kind) {
        case MenuItem::Kind::separator:
            // A separator's entry keeps null pointers but is still appended, so entries and items
            // stay aligned index by index for update().
            menu.addSeparator();
            break;
        case MenuItem::Kind::submenu:
            entry.submenu = menu.addMenu(PlainText::escapeAmpersands(item.title));
            entry.submenu->setObjectName(item.id);
            // Keeping the submenu's own action lets collectActions() index it, which is how menu()
            // finds a submenu by id.
            entry.action = entry.submenu->menuAction();
            fill(*entry.submenu, item.children, entry.children);
            break;
        case MenuItem::Kind::action:
        case MenuItem::Kind::note:
            // Notes take the same path as actions; one without a command finds nothing in
            // m_commands and does nothing.
            entry.action = menu.addAction(PlainText::escapeAmpersands(item.title));
            entry.action->setObjectName(item.id);
            updateAction(*entry.action, item);
            connect(entry.action, &QAction::triggered, this, [this, id = item.id] {
                // The command of the newest build: actions outlive the state they were made in.
                const auto command = m_commands.constFind(id);
                if (command != m_commands.cend() && *command)
                    (*command)();
            });
            break;
        }
        entries.append(entry);
    }
}

// Updates the entries in place while the same items are listed, else rebuilds the menu.
bool AppMenuBar::update(QMenu &menu, const QList<MenuItem> &items, QList<Entry> &entries)
{
    // Ids and kinds must match in order. Going from three recent files to two fails on size at
    // once, and the loop then never indexes past the shorter list; a mere reordering fails on the
    // first id that differs.
    bool sameItems = items.size() == entries.size();
    for (qsizetype index = 0; sameItems && index < items.size(); ++index) {
        sameItems = items.at(index).id == entries.at(index).id
            && items.at(index).kind == entries.at(index).kind;
    }
    if (!sameItems) {
        // clear() deletes the actions the menu owns, but a submenu is a child widget that owns its
        // own action, so it would linger without this.
        for (const Entry &entry : std::as_const(entries)) {
            if (entry.submenu)
                entry.submenu->deleteLater();
        }
        menu.clear();
        entries.clear();
        fill(menu, items, entries);
        return false;
    }
    for (qsizetype index = 0; index < items.size(); ++index) {
        const MenuItem &item = items.at(index);
        Entry &entry = entries[index];
        // Tested before the action, because a submenu's entry has both pointers set.
        if (entry.submenu) {
            entry.submenu->setTitle(PlainText::escapeAmpersands(item.title));
            update(*entry.submenu, item.children, entry.children);
        } else if (entry.action) {
            updateAction(*entry.action, item);
        }
    }
    return true;
}

void AppMenuBar::updateAction(QAction &action, const MenuItem &item)
{
    action.setText(PlainText::escapeAmpersands(item.title));
    action.setEnabled(item.enabled);
    const QList<QKeySequence> shortcuts = keySequences(item.shortcuts);
    // Setting shortcuts registers the keys again, so unchanged ones are left alone.
    if (action.shortcuts() != shortcuts)
        action.setShortcuts(shortcuts);
}

void AppMenuBar::collectActions(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (entry.action && !entry.id.isEmpty())
            m_actions.insert(entry.id, entry.action);
        collectActions(entry.children);
    }
}

bool AppMenuBar::trigger(const QString &portableShortcut)
{
    const QKeySequence sequence
        = QKeySequence::fromString(portableShortcut, QKeySequence::PortableText);
    for (const QPointer<QAction> &action : std::as_const(m_actions)) {
        if (action && action->isEnabled() && action->shortcuts().contains(sequence)) {
            // Returns straight after triggering: the command may lead to refresh(), which empties
            // the hash this loop runs over.
            action->trigger();
            return true;
        }
    }
    return false;
}

QAction *AppMenuBar::action(const QString &id) const
{
    return m_actions.value(id);
}

QMenu *AppMenuBar::menu(const QString &id) const
{
    for (const QPointer<QMenu> &shown : m_menus) {
        if (shown && shown->objectName() == id)
            return shown;
    }
    // Not a top-level menu, so try the submenus through their actions; an ordinary action has no
    // menu and gives null.
    if (QAction *submenuAction = action(id))
        return submenuAction->menu<QMenu *>();
    return nullptr;
}
