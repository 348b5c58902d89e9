/*
 * Looks up a named view and hands back a recipe for the widget to picture. The helpers each pair a
 * factory lambda with a size, or with none when the size is left open, and the table files those
 * recipes under their names. Building the table makes no widget: a view is created only when the
 * caller runs the recipe that find() returned, with the context to show. Several names can lead to
 * the same kind of view, as "settings" and "preferences" do.
 */
#include "SnapshotViews.h"

#include "shell/AppModel.h"
#include "views/palette/PaletteView.h"
#include "views/window/EnergySaverStageView.h"

#include <QHash>

namespace {
using Context = WindowViews::SheetContext;

SnapshotView sheet(QWidget *(*make)(const Context &, QWidget *), std::optional<QSize> size)
{
    // The null parent leaves the new widget without an owner, so whoever runs the recipe has to
    // delete it.
    return { [make](const Context &context) { return make(context, nullptr); }, size };
}

SnapshotView inputs(InputTab tab)
{
    return { [tab](const Context &context) {
                // The context comes in const, so the tab is set on a copy and the caller's context
                // keeps its own initial tab.
                Context onTab = context;
                onTab.initialTab = tab;
                return WindowViews::inputsConfigSheet(onTab, nullptr);
            },
        QSize(1040, 740) };
}

SnapshotView preferences()
{
    return { [](const Context &context) {
                return WindowViews::preferences(context.model, nullptr);
            },
        QSize(480, 470) };
}

SnapshotView stage()
{
    return { [](const Context &context) { return new EnergySaverStageView(context.model); },
        QSize(680, 190) };
}

// The palette searching for a layer's opacity with two of Millumin's layers ticked.
SnapshotView palette()
{
    // release() takes the widget out of its smart pointer, which would otherwise delete it on
    // return; the caller owns it from then on.
    return { [](const Context &context) -> QWidget * {
                return PaletteView::makeDetached(context.model, QStringLiteral("layer opacity"),
                    { QStringLiteral("Millumin|/layer:vidéo/opacity"),
                        QStringLiteral("Millumin|/layer:cam iPhone/opacity") })
                    .release();
            },
        QSize(720, 540), true };
}

const QHash<QString, SnapshotView> &table()
{
    // Filled on the first call and kept until the program ends, so later lookups cost one hash
    // access.
    static const QHash<QString, SnapshotView> views {
        { QStringLiteral("about"), sheet(WindowViews::aboutSheet, std::nullopt) },
        { QStringLiteral("help"), sheet(WindowViews::helpManualSheet, QSize(760, 520)) },
        { QStringLiteral("shortcuts"), sheet(WindowViews::shortcutsSheet, std::nullopt) },
        { QStringLiteral("osc"), sheet(WindowViews::oscGuideSheet, std::nullopt) },
        { QStringLiteral("settings"), preferences() },
        { QStringLiteral("preferences"), preferences() },
        { QStringLiteral("inputs"), inputs(InputTab::audio) },
        { QStringLiteral("audio"), inputs(InputTab::audio) },
        { QStringLiteral("leap"), inputs(InputTab::leapMotion) },
        { QStringLiteral("beat"), inputs(InputTab::beatDetector) },
        { QStringLiteral("eco"), stage() },
        { QStringLiteral("learn"), palette() },
        { QStringLiteral("palette"), palette() },
        { QStringLiteral("oscquery-popup"), palette() },
    };
    return views;
}
} // namespace

namespace SnapshotViews {
std::optional<SnapshotView> find(const QString &name, bool fromCommandLine)
{
    const auto row = table().constFind(name);
    // The end test must come first, since an end iterator may not be dereferenced. A command-line
    // view asked for elsewhere gives the same empty result as an unknown name.
    if (row == table().cend() || (row->commandLineOnly && !fromCommandLine))
        return std::nullopt;
    return *row;
}
} // namespace SnapshotViews
