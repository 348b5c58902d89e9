#include "WindowViews.h"

#include "PanePlaceholder.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/routes/RoutesTableView.h"
#include "views/routes/WelcomeView.h"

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

QWidget *inspector(AppModel &, QWidget *parent)
{
    return pane(QStringLiteral("InspectorView"), Theme::panel(), QSize(), parent);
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
