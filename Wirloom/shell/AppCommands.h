#pragma once

#include "MenuModel.h"

class AppModel;

// What the menus ask of the window run rather than of the view model.
struct AppCommandHooks {
    // Opens the settings window.
    std::function<void()> showSettings;
    // The application's one quit request (it may ask to save).
    std::function<void()> quit;
};

// The whole menu bar for the current state of `model`: "Wirloom", File, Edit, View, Routing &
// Presets and Help, with their live titles, enabled states, recent files, setlist and presets.
// Keys are Qt's portable texts (Ctrl for the command key, Alt for option). Rebuild it whenever
// something it reads changes; actions call the view model, its controller or `hooks`.
QList<Menu> appCommands(AppModel &model, const AppCommandHooks &hooks);
