#include "WindowViews.h"

#include "PanePlaceholder.h"
#include "shell/AppModel.h"
#include "views/inspector/InspectorView.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/routes/RoutesTableView.h"
#include "views/routes/WelcomeView.h"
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

namespace {
QWidget *pane(const QString &name, const QColor &fill, QSize size, QWidget *parent,
    int separatorEdges = PanePlaceholder::noEdge)
{
    return new PanePlaceholder(name, fill, size, separatorEdges, parent);
}

QWidget *sheet(const QString &name, QSize size, QWidget *parent)
{
    return new PanePlaceholder(name, Theme::panel(), size, PanePlaceholder::noEdge, parent);
}

// The triage strip is the header colour at 85 % over the window background.
QColor triageFill()
{
    const QColor header = Theme::header();
    const QColor background = Theme::background();
    return KitPaint::mix(background, header, 0.85);
}
} // namespace

namespace WindowViews {
QWidget *topBar(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("TopBar"), Theme::header(), QSize(0, 40), parent,
        PanePlaceholder::bottomEdge);
}

QWidget *presetAndSetlistBar(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("PresetAndSetlistBar"), Theme::panel(), QSize(0, 32), parent,
        PanePlaceholder::bottomEdge);
}

QWidget *modularTriageBar(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("ModularTriageBar"), triageFill(), QSize(0, 30), parent,
        PanePlaceholder::bottomEdge);
}

QWidget *sidebar(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("SidebarView"), Theme::panel(), QSize(), parent);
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

QWidget *consoleDrawer(AppModel &, QWidget *parent)
{
    // A line, a 25 px header, a line and the 132 px log.
    return pane(QStringLiteral("ConsoleDrawer"), Theme::background(), QSize(0, 159), parent,
        PanePlaceholder::topEdge);
}

QWidget *statusBar(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("StatusBar"), Theme::panel(), QSize(0, 24), parent,
        PanePlaceholder::topEdge);
}

QWidget *inputsConfigSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("InputsConfigSheet"), QSize(1040, 740), parent);
}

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

QWidget *shortcutsSheet(const SheetContext &context, QWidget *parent)
{
    return new ShortcutsSheet(context.close, parent);
}

QWidget *helpManualSheet(const SheetContext &context, QWidget *parent)
{
    return new HelpManualSheet(context.close, context.openShortcuts, parent);
}

QWidget *aboutSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("AboutSheet"), QSize(650, 520), parent);
}

QWidget *updateSheet(const SheetContext &context, QWidget *parent)
{
    return new UpdateSheet(context.model.updater(), context.close, parent);
}

QWidget *preferences(AppModel &model, QWidget *parent)
{
    return new PreferencesView(model, parent);
}
} // namespace WindowViews
