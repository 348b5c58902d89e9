#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppModel;
class QKeyEvent;
class QWidget;

// The application's key commands, seen before any widget or menu shortcut: the view model's
// keys (z, f, Shift+Z, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Alt+Tab, Ctrl+Shift+E) and the setlist and
// preset keys Ctrl+1…9 and Ctrl+Shift+1…9 by the position of the digit key, so that they work on
// layouts whose digits need Shift (AZERTY). A key the view model takes is claimed at
// ShortcutOverride, so no menu shortcut fires for it, and handled at the KeyPress.
//
// Nothing is taken while a modal window (a sheet, the alert, a prompt) is up: its keys are its
// own.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    // `triggerShortcut` runs the menu item carrying a portable key text ("Ctrl+2") and says
    // whether one did.
    KeyMonitor(AppModel &model, std::function<bool(const QString &)> triggerShortcut,
        QObject *parent = nullptr);

    // The digit 1…9 of the key's position on the keyboard's digit row, none for other keys. With
    // X keycodes (X11 and Wayland) it is read from the scan code, whatever the layout types
    // there; otherwise, or without a scan code (a synthesised event), from the key.
    static std::optional<int> digitPosition(int key, quint32 nativeScanCode, bool xKeycodes);
    // The menu key a Ctrl (or Ctrl+Shift) digit stands for: "Ctrl+2", "Ctrl+Shift+1".
    static std::optional<QString> digitShortcut(const QKeyEvent &event);
    // A text field or editor has the keyboard focus.
    static bool isFieldFocused(const QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppModel &m_model;
    std::function<bool(const QString &)> m_triggerShortcut;
};
