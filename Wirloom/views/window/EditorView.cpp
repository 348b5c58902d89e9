/*
 * Stacks the bars, the work area and the console drawer in one column, and binds the three sliding
 * panes to the model's show flags. Each pane is given a function that makes its content, a
 * thickness and an edge. The flags are read once at the end of construction and again on each
 * change signal, so the model stays the one place that says which panes are open.
 */
#include "EditorView.h"

#include "CentrePane.h"
#include "SlidingPane.h"
#include "WindowViews.h"
#include "shell/AppModel.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget *separatorLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedWidth(1);
    // A plain child widget does not paint its palette's background unless asked to; without this
    // the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::separator());
    line->setPalette(palette);
    return line;
}

// A side pane with its 1 px line towards the centre.
QWidget *besideLine(QWidget *parent, const std::function<QWidget *(QWidget *)> &makePane,
    int paneWidth, bool lineFirst)
{
    // The holder owns both the pane and the line, so they slide as one. `lineFirst` puts the line
    // on the left, for the inspector; the sidebar has it on the right.
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *pane = makePane(holder);
    pane->setFixedWidth(paneWidth);
    if (lineFirst)
        layout->addWidget(separatorLine(holder));
    layout->addWidget(pane);
    if (!lineFirst)
        layout->addWidget(separatorLine(holder));
    return holder;
}
} // namespace

EditorView::EditorView(AppModel &model, int animationMs, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WindowViews::topBar(model, this));
    layout->addWidget(WindowViews::presetAndSetlistBar(model, this));
    layout->addWidget(WindowViews::modularTriageBar(model, this));
    // The work area alone has a stretch factor, so it takes the height the bars and the drawer
    // leave.
    layout->addWidget(workArea(model, animationMs), 1);
    m_consoleDrawer = new SlidingPane(
        SlidingPane::Edge::bottom, 0,
        [&model](QWidget *parent) { return WindowViews::consoleDrawer(model, parent); },
        animationMs, this);
    layout->addWidget(m_consoleDrawer);
    layout->addWidget(WindowViews::statusBar(model, this));

    // Needs all three panes, two of which workArea() made. The lambdas here hold the model by
    // reference, so it must outlive this view.
    m_sidebar->setShown(model.showSidebar());
    m_inspector->setShown(model.showInspector());
    m_consoleDrawer->setShown(model.showConsoleDrawer());
    connect(&model, &AppModel::showSidebarChanged, this,
        [this, &model] { m_sidebar->setShown(model.showSidebar()); });
    connect(&model, &AppModel::showInspectorChanged, this,
        [this, &model] { m_inspector->setShown(model.showInspector()); });
    connect(&model, &AppModel::showConsoleDrawerChanged, this,
        [this, &model] { m_consoleDrawer->setShown(model.showConsoleDrawer()); });
}

QWidget *EditorView::workArea(AppModel &model, int animationMs)
{
    auto *area = new QWidget(this);
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The extra pixel is the separator line: 224 + 1 = 225 here and 326 + 1 = 327 for the
    // inspector. Without it the pane would be narrower than its content.
    m_sidebar = new SlidingPane(
        SlidingPane::Edge::leading, sidebarWidth + 1,
        [&model](QWidget *parent) {
            return besideLine(
                parent, [&model](QWidget *holder) { return WindowViews::sidebar(model, holder); },
                sidebarWidth, false);
        },
        animationMs, area);
    m_centrePane = new CentrePane(model, area);
    m_inspector = new SlidingPane(
        SlidingPane::Edge::trailing, inspectorWidth + 1,
        [&model](QWidget *parent) {
            return besideLine(
                parent, [&model](QWidget *holder) { return WindowViews::inspector(model, holder); },
                inspectorWidth, true);
        },
        animationMs, area);
    layout->addWidget(m_sidebar);
    // The centre takes all spare width, and so grows or shrinks as the side panes slide.
    layout->addWidget(m_centrePane, 1);
    layout->addWidget(m_inspector);
    return area;
}
