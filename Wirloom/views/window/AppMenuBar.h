#pragma once

#include "shell/AppCommands.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class AppModel;
class QAction;
class QMenu;
class QMenuBar;

// Shows the view model's menus (`appCommands`) in a menu bar and keeps them current: titles,
// keys and enabled states are updated in place whenever something they read changes, so an open
// menu stays open; a menu whose entries come or go (recent files, the setlist, the presets) is
// rebuilt, so that Ctrl+1…9 and Ctrl+Shift+1…9 always reach the current slots and presets, menus
// closed. Names in titles are shown verbatim ("&" is not a mnemonic).
class AppMenuBar : public QObject {
    Q_OBJECT
public:
    AppMenuBar(AppModel &model, QMenuBar &menuBar, AppCommandHooks hooks);

    void refresh();
    // Runs the enabled item whose keys include `portableShortcut` ("Ctrl+2"); false when none.
    bool trigger(const QString &portableShortcut);
    // The item with this id, for tests: none when absent.
    QAction *action(const QString &id) const;
    QMenu *menu(const QString &id) const;

private:
    struct Entry {
        QString id;
        MenuItem::Kind kind = MenuItem::Kind::action;
        QPointer<QAction> action;
        QPointer<QMenu> submenu;
        QList<Entry> children;
    };

    void fill(QMenu &menu, const QList<MenuItem> &items, QList<Entry> &entries);
    bool update(QMenu &menu, const QList<MenuItem> &items, QList<Entry> &entries);
    void updateAction(QAction &action, const MenuItem &item);
    void collectActions(const QList<Entry> &entries);

    AppModel &m_model;
    QMenuBar &m_menuBar;
    AppCommandHooks m_hooks;
    QList<QPointer<QMenu>> m_menus;
    QList<QList<Entry>> m_entries;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, QPointer<QAction>> m_actions;
};
