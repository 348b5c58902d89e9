/*
 * Maps view names to recipes for building the widget to be drawn off screen. The small helpers
 * each make a row holding a builder and a picture size, table() keeps the rows for the whole run,
 * and find() looks one up. Nothing is built at lookup: the widget comes into being when the caller
 * runs the row's build function, and the caller then owns it.
 */
#include "SnapshotViews.h"

#include "shell/AppModel.h"
#include "views/palette/PaletteView.h"
#include "views/sheets/SheetSnapshotViews.h"
#include "views/window/EnergySaverStageView.h"

#include <QHash>

namespace {
using Context = WindowViews::SheetContext;

// Adapts a sheet function that takes a parent by passing none, which leaves the new widget to the
// caller. Without a size, the renderer uses the widget's fitting size.
SnapshotView sheet(QWidget *(*make)(const Context &, QWidget *), std::optional<QSize> size)
{
    return { [make](const Context &context) { return make(context, nullptr); }, size };
}

// The context arrives const and belongs to the caller, so the tab is set on a copy.
SnapshotView inputs(InputTab tab)
{
    return { [tab](const Context &context) {
                Context onTab = context;
                onTab.initialTab = tab;
                return WindowViews::inputsConfigSheet(onTab, nullptr);
            },
        QSize(1040, 740) };
}

// The reference sheets and the preferences, as their own snapshot factory lays them out.
SnapshotView reference(const QString &name, std::optional<QSize> size)
{
    // The name is captured by value: the row outlives this call, and a reference to the argument
    // would dangle by the time the view is built.
    return { [name](
                 const Context &context) { return SheetSnapshotViews::make(name, context.model); },
        size };
}

SnapshotView stage()
{
    return { [](const Context &context) { return new EnergySaverStageView(context.model); },
        QSize(680, 190) };
}

// The palette searching for a layer's opacity with two of Millumin's layers ticked.
SnapshotView palette()
{
    // release() gives up ownership, so the caller must delete the widget. The last value, true,
    // marks the row as command-line only.
    return { [](const Context &context) -> QWidget * {
                return PaletteView::makeDetached(context.model, QStringLiteral("layer opacity"),
                    { QStringLiteral("Millumin|/layer:vidéo/opacity"),
                        QStringLiteral("Millumin|/layer:cam iPhone/opacity") })
                    .release();
            },
        QSize(720, 540), true };
}

// Built on the first call and shared from then on. Several names may lead to the same picture:
// "inputs" and "audio" both open the audio tab, and "learn" and "oscquery-popup" both draw the
// palette.
const QHash<QString, SnapshotView> &table()
{
    static const QHash<QString, SnapshotView> views {
        { QStringLiteral("about"), sheet(WindowViews::aboutSheet, std::nullopt) },
        { QStringLiteral("help"), reference(QStringLiteral("help"), QSize(760, 520)) },
        { QStringLiteral("shortcuts"), reference(QStringLiteral("shortcuts"), std::nullopt) },
        { QStringLiteral("osc"), reference(QStringLiteral("osc"), std::nullopt) },
        { QStringLiteral("settings"), reference(QStringLiteral("settings"), QSize(480, 470)) },
        { QStringLiteral("preferences"),
            reference(QStringLiteral("preferences"), QSize(480, 470)) },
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
    // The end check must come first, as a missing row cannot be read. "palette" is found for the
    // command line but gives none otherwise, just as "Help" does, because case counts.
    if (row == table().cend() || (row->commandLineOnly && !fromCommandLine))
        return std::nullopt;
    return *row;
}
} // namespace SnapshotViews
