/*
 * Builds the window's views behind plain functions that return QWidget, so callers of the header
 * need none of the views' own headers. Bars, panes and the preferences take the shared model
 * directly, while sheets take a SheetContext and are handed just the members they use. Nothing
 * here keeps the pointer it returns: each call makes a new view, and its deletion is left to Qt's
 * parent ownership or to the caller.
 */
#include "WindowViews.h"

#include "shell/AppModel.h"
#include "views/chrome/ConsoleDrawer.h"
#include "views/chrome/ModularTriageBar.h"
#include "views/chrome/PresetAndSetlistBar.h"
#include "views/chrome/SidebarView.h"
#include "views/chrome/StatusBar.h"
#include "views/chrome/TopBar.h"
#include "views/inputs/InputsConfigSheet.h"
#include "views/inspector/InspectorView.h"
#include "views/routes/RoutesTableView.h"
#include "views/routes/WelcomeView.h"
#include "views/sheets/AboutSheet.h"
#include "views/sheets/AddPresetSheet.h"
#include "views/sheets/AddRouteSheet.h"
#include "views/sheets/AddTargetSheet.h"
#include "views/sheets/ExportSheet.h"
#include "views/sheets/HelpManualSheet.h"
#include "views/sheets/OSCGuideSheet.h"
#include "views/sheets/PreferencesView.h"
#include "views/sheets/ReassignDeviceSheet.h"
#include "views/sheets/ShortcutsSheet.h"
#include "views/sheets/UpdateSheet.h"

namespace WindowViews {
QWidget *topBar(AppModel &model, QWidget *parent)
{
    return new TopBar(model, parent);
}

QWidget *presetAndSetlistBar(AppModel &model, QWidget *parent)
{
    return new PresetAndSetlistBar(model, parent);
}

QWidget *modularTriageBar(AppModel &model, QWidget *parent)
{
    return new ModularTriageBar(model, parent);
}

QWidget *sidebar(AppModel &model, QWidget *parent)
{
    return new SidebarView(model, parent);
}

QWidget *routesTable(AppModel &model, QWidget *parent)
{
    return new RoutesTableView(model, parent);
}

QWidget *welcome(AppModel &model, QWidget *parent)
{
    return new WelcomeView(model, parent);
}

QWidget *inspector(AppModel &model, QWidget *parent)
{
    return new InspectorView(model, parent);
}

QWidget *consoleDrawer(AppModel &model, QWidget *parent)
{
    return new ConsoleDrawer(model, parent);
}

QWidget *statusBar(AppModel &model, QWidget *parent)
{
    return new StatusBar(model, parent);
}

// The tab is read from the context as the sheet is built, so changing initialTab afterwards does
// not reach this call.
QWidget *inputsConfigSheet(const SheetContext &context, QWidget *parent)
{
    return new InputsConfigSheet(context.model, context.initialTab, context.close, parent);
}

// This sheet and the others that take the model and `close` get the members rather than the
// context itself. A new sheet that keeps a reference to the context must not outlive the presented
// sheet.
QWidget *addRouteSheet(const SheetContext &context, QWidget *parent)
{
    return new AddRouteSheet(context.model, context.close, parent);
}

QWidget *addTargetSheet(const SheetContext &context, QWidget *parent)
{
    return new AddTargetSheet(context.model, context.close, parent);
}

QWidget *addPresetSheet(const SheetContext &context, QWidget *parent)
{
    return new AddPresetSheet(context.model, context.close, parent);
}

QWidget *reassignDeviceSheet(const SheetContext &context, QWidget *parent)
{
    return new ReassignDeviceSheet(context.model, context.close, parent);
}

QWidget *exportSheet(const SheetContext &context, QWidget *parent)
{
    return new ExportSheet(context.model, context.close, parent);
}

QWidget *oscGuideSheet(const SheetContext &context, QWidget *parent)
{
    return new OSCGuideSheet(context.model, context.close, parent);
}

// Takes no model: closing is all this sheet is given to act on the window.
QWidget *shortcutsSheet(const SheetContext &context, QWidget *parent)
{
    return new ShortcutsSheet(context.close, parent);
}

// Takes no model either, but a second callback that leads on to the shortcuts sheet. Both
// callbacks have the same type, so the compiler would not notice them swapped.
QWidget *helpManualSheet(const SheetContext &context, QWidget *parent)
{
    return new HelpManualSheet(context.close, context.openShortcuts, parent);
}

// Here `openHelp` comes before `close`, the reverse of the help sheet, where `close` comes first.
// Swapping them would still compile and make each control do the other's work.
QWidget *aboutSheet(const SheetContext &context, QWidget *parent)
{
    return new AboutSheet(context.model, context.openHelp, context.close, parent);
}

// Gets the model's updater instead of the model. Calling updater() needs the full AppModel type,
// hence the include above; the header only declares the class.
QWidget *updateSheet(const SheetContext &context, QWidget *parent)
{
    return new UpdateSheet(context.model.updater(), context.close, parent);
}

// Takes the model rather than a SheetContext, so it has no callback for closing the window around
// it.
QWidget *preferences(AppModel &model, QWidget *parent)
{
    return new PreferencesView(model, parent);
}
} // namespace WindowViews
