/*
 * Maps a view name to a newly built sheet and brings it to its final size without showing it. The
 * caller gets a null pointer for an unknown name.
 */
#include "SheetSnapshotViews.h"

#include "HelpManualSheet.h"
#include "OSCGuideSheet.h"
#include "PreferencesView.h"
#include "ShortcutsSheet.h"

#include <QLayout>

namespace SheetSnapshotViews {
QWidget *make(const QString &viewName, AppModel &model, QWidget *parent)
{
    const auto nothing = [] {};
    QWidget *view = nullptr;
    if (viewName == QLatin1String("osc"))
        view = new OSCGuideSheet(model, nothing, parent);
    else if (viewName == QLatin1String("help"))
        view = new HelpManualSheet(nothing, nothing, parent);
    else if (viewName == QLatin1String("shortcuts"))
        view = new ShortcutsSheet(nothing, parent);
    else if (viewName == QLatin1String("settings") || viewName == QLatin1String("preferences"))
        view = new PreferencesView(model, parent);
    if (view) {
        // Styles are applied first because they can change fonts and size hints; the layout is
        // then activated so that adjustSize works from current figures.
        view->ensurePolished();
        if (QLayout *layout = view->layout())
            layout->activate();
        view->adjustSize();
    }
    return view;
}
} // namespace SheetSnapshotViews
