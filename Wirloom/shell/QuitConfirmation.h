#pragma once

#include <functional>

class AppModel;

// The operator's answer when quitting would lose unsaved edits.
enum class QuitChoice { save, discard, cancel };

// Whether the application may quit now. Without unsaved edits it may at once, without asking.
// Otherwise `ask` decides: saving writes every modified slot (set-aside ones included) to its
// file, and a cancelled file chooser or a failed save keeps the application running; discarding
// quits; cancelling stays.
bool confirmQuit(AppModel &model, const std::function<QuitChoice()> &ask);
