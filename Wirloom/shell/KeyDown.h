#pragma once

#include <QString>
#include <Qt>

// One key press as the window's key monitor hands it to the view model: a plain value, so that
// the key commands are decided and tested without a window.
struct KeyDown {
    // A `Qt::Key`.
    int key = 0;
    // The text the key types, as the platform reports it.
    QString text;
    Qt::KeyboardModifiers modifiers;
    // A text field or editor of the window is being edited.
    bool isFieldFocused = false;
};
