#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The menu bar as plain data: titles, keys, enabled states and actions are decided here, without
// a window, and a menu bar widget shows them.
struct MenuItem {
    enum class Kind { action, separator, submenu, note };

    Kind kind = Kind::action;
    // Stays the same across rebuilds while the entry means the same thing ("file.open", a slot's
    // id), so that a menu bar updates entries in place instead of rebuilding them.
    QString id;
    // As the user reads it: "&" is a plain character here.
    QString title;
    // Portable key texts such as "Ctrl+Shift+E"; the first one is shown.
    QStringList shortcuts;
    bool enabled = true;
    std::function<void()> action;
    QList<MenuItem> children;
};

struct Menu {
    QString id;
    QString title;
    QList<MenuItem> items;
};
