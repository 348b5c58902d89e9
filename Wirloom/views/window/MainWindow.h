#pragma once

#include "shell/QuitConfirmation.h"
#include "updater/Updater.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class AppMenuBar;
class AppModel;
class ContentView;
class KeyMonitor;

// The application's one main window: the content view, the menu bar, the title ("Wirloom — " and
// the subtitle, with the document's unsaved-edits mark), a minimum size that follows energy-
// saver mode and the panes shown, the key monitor and the settings sheet. It opens at 1380 × 820.
//
// Quitting has one path, `requestQuit()`: the close button, Quit in the menu (Ctrl+Q) and the
// updater's exit all go through it, and it asks to save unsaved edits first. The updater's exit
// answers the updater before quitting, so that the swap starts first, or the release is offered
// again when the operator stays. Termination signals quit without it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        // Ends the application once quitting is confirmed.
        std::function<void()> quitApplication;
        // Asks whether to save unsaved edits; a message box over the window by default.
        std::function<QuitChoice()> askToSave;
    };

    static constexpr QSize initialSize { 1380, 820 };
    // With the sidebar and the inspector shown; each hidden pane gives its width back.
    static constexpr QSize editorMinimumSize { 1380, 640 };
    static constexpr QSize energySaverMinimumSize { 620, 184 };

    explicit MainWindow(AppModel &model, Options options = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // True when the application is quitting; false when the operator stayed (Cancel, a cancelled
    // file chooser, a failed save) or a prompt is already up.
    bool requestQuit();
    void showSettings();
    // Brings the window to the front, for files handed over by a later launch.
    void bringForward();

    ContentView &contentView() const { return *m_content; }
    AppMenuBar &menus() const { return *m_menus; }
    QWidget *settingsWindow() const { return m_settings; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks about unsaved edits; false when the operator stays or a prompt is already up.
    bool confirmQuitting();
    void quitForUpdate(const Updater::QuitReply &reply);
    QuitChoice askToSave();
    void refreshTitle();
    void followEnergySaverMode();
    void buildSettings();
    QSize editorMinimum() const;

    AppModel &m_model;
    Options m_options;
    ContentView *m_content;
    AppMenuBar *m_menus;
    KeyMonitor *m_keyMonitor;
    QPointer<QDialog> m_settings;
    bool m_asking = false;
};
