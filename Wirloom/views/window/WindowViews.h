#pragma once

#include "shell/InputTab.h"

#include <functional>

class AppModel;
class QWidget;

// Where the main window gets the views that later parts of the interface bring. Each function
// makes one view for the shared view model; until that view exists it returns a placeholder of
// the view's colour and size. Plugging a view in changes one line: its function's body.
namespace WindowViews {
// The editor's bars, top to bottom, each as wide as the window and as high as it makes itself.
QWidget *topBar(AppModel &model, QWidget *parent);
QWidget *presetAndSetlistBar(AppModel &model, QWidget *parent);
QWidget *modularTriageBar(AppModel &model, QWidget *parent);
// The work area: the window gives the sidebar 224 px and the inspector 326 px, each beside a
// 1 px line, and the centre pane the rest.
QWidget *sidebar(AppModel &model, QWidget *parent);
QWidget *routesTable(AppModel &model, QWidget *parent);
QWidget *welcome(AppModel &model, QWidget *parent);
QWidget *inspector(AppModel &model, QWidget *parent);
// Under the work area, as high as they make themselves.
QWidget *consoleDrawer(AppModel &model, QWidget *parent);
QWidget *statusBar(AppModel &model, QWidget *parent);

// What a sheet's content gets from the window, which shows it in a window-modal dialog. The
// context lives as long as the presented sheet; copy what you keep.
struct SheetContext {
    AppModel &model;
    // Clears the model's sheet, which closes it.
    std::function<void()> close;
    // Show another sheet on the next turn of the event loop, after this one has closed.
    std::function<void()> openHelp;
    std::function<void()> openShortcuts;
    // The inputs sheet's first tab, read when it is presented.
    InputTab initialTab = InputTab::audio;
};

QWidget *inputsConfigSheet(const SheetContext &context, QWidget *parent);
QWidget *addRouteSheet(const SheetContext &context, QWidget *parent);
QWidget *addTargetSheet(const SheetContext &context, QWidget *parent);
QWidget *addPresetSheet(const SheetContext &context, QWidget *parent);
QWidget *reassignDeviceSheet(const SheetContext &context, QWidget *parent);
QWidget *exportSheet(const SheetContext &context, QWidget *parent);
QWidget *oscGuideSheet(const SheetContext &context, QWidget *parent);
QWidget *shortcutsSheet(const SheetContext &context, QWidget *parent);
QWidget *helpManualSheet(const SheetContext &context, QWidget *parent);
QWidget *aboutSheet(const SheetContext &context, QWidget *parent);
QWidget *updateSheet(const SheetContext &context, QWidget *parent);

// The content of the settings window.
QWidget *preferences(AppModel &model, QWidget *parent);
} // namespace WindowViews
