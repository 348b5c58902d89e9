#include "WindowViews.h"

#include "PanePlaceholder.h"
#include "views/chrome/ConsoleDrawer.h"
#include "views/chrome/ModularTriageBar.h"
#include "views/chrome/PresetAndSetlistBar.h"
#include "views/chrome/SidebarView.h"
#include "views/chrome/StatusBar.h"
#include "views/chrome/TopBar.h"
#include "views/kit/Theme.h"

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
} // namespace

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

QWidget *routesTable(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("RoutesTableView"), Theme::background(), QSize(), parent);
}

QWidget *welcome(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("WelcomeView"), Theme::background(), QSize(), parent);
}

QWidget *inspector(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("InspectorView"), Theme::panel(), QSize(), parent);
}

QWidget *consoleDrawer(AppModel &model, QWidget *parent)
{
    return new ConsoleDrawer(model, parent);
}

QWidget *statusBar(AppModel &model, QWidget *parent)
{
    return new StatusBar(model, parent);
}

QWidget *inputsConfigSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("InputsConfigSheet"), QSize(1040, 740), parent);
}

QWidget *addRouteSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("AddRouteSheet"), QSize(440, 480), parent);
}

QWidget *addTargetSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("AddTargetSheet"), QSize(420, 330), parent);
}

QWidget *addPresetSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("AddPresetSheet"), QSize(420, 240), parent);
}

QWidget *reassignDeviceSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("ReassignDeviceSheet"), QSize(460, 360), parent);
}

QWidget *exportSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("ExportSheet"), QSize(450, 300), parent);
}

QWidget *oscGuideSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("OSCGuideSheet"), QSize(760, 560), parent);
}

QWidget *shortcutsSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("ShortcutsSheet"), QSize(860, 420), parent);
}

QWidget *helpManualSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("HelpManualSheet"), QSize(760, 520), parent);
}

QWidget *aboutSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("AboutSheet"), QSize(650, 520), parent);
}

QWidget *updateSheet(const SheetContext &, QWidget *parent)
{
    return sheet(QStringLiteral("UpdateSheet"), QSize(440, 360), parent);
}

QWidget *preferences(AppModel &, QWidget *parent)
{
    return sheet(QStringLiteral("PreferencesView"), QSize(480, 470), parent);
}
} // namespace WindowViews
